#include "gui/widgets/TransparentBitmapStatic.h"

#include <QPainter>
#include <QSvgRenderer>

#include "gui/widgets/GuiResources.h"

namespace zr415::gui {

TransparentBitmapStatic::TransparentBitmapStatic(QWidget* parent) : QWidget(parent) {}

void TransparentBitmapStatic::SetBitmapResource(int bitmapId) {
    SetBitmap(LoadBitmapResource(bitmapId));
    vectorPath_ = bitmap_.isNull() ? QString() : VectorResourcePath(bitmapId);
}

void TransparentBitmapStatic::SetBitmap(const QImage& bitmap) {
    bitmap_ = bitmap;
    vectorPath_.clear();
    sharp_ = QImage();
    if (!bitmap_.isNull()) {
        setFixedSize(bitmap_.size());
        masked_ = MaskedImage(bitmap_, bitmap_.size());
    } else {
        masked_ = QImage();
    }
    update();
}

QImage TransparentBitmapStatic::MaskedImage(const QImage& bitmap, QSize size) {
    // Canvas of magenta with the bitmap copied on unscaled, then every exactly-magenta pixel
    // becomes transparent: the same result as the mask-and-copy of the original control.
    QImage canvas(size, QImage::Format_ARGB32);
    const QRgb magenta = qRgb(255, 0, 255);
    canvas.fill(magenta);
    {
        QPainter p(&canvas);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, bitmap.convertToFormat(QImage::Format_RGB32));
    }
    for (int y = 0; y < canvas.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == (magenta & 0x00FFFFFFu)) line[x] = 0;
        }
    }
    return canvas;
}

QImage TransparentBitmapStatic::DrawnImage(qreal pixelRatio) const {
    if (pixelRatio <= 1.0 || vectorPath_.isEmpty() || masked_.isNull()) return masked_;
    if (!sharp_.isNull() && sharp_.devicePixelRatio() == pixelRatio) return sharp_;
    QSvgRenderer renderer(vectorPath_);
    if (!renderer.isValid()) return masked_;
    const QSize logical = masked_.size();
    QImage image((QSizeF(logical) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(pixelRatio);
    {
        QPainter p(&image);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(logical)));
    }
    sharp_ = image;
    return sharp_;
}

void TransparentBitmapStatic::paintEvent(QPaintEvent*) {
    if (masked_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, DrawnImage(devicePixelRatioF()));
}
}  // namespace zr415::gui
