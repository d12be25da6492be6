/*
 * Shows a bitmap with its magenta pixels keyed out. When the bitmap has vector art, it paints a
 * rendering of that art instead, either at pixel ratios above 1 or when text on the window must
 * take the palette's colour. SetBitmapResource loads the bitmap through SetBitmap, which rebuilds
 * the masked copy and drops any vector art and cached rendering, and only then attaches the art.
 * paintEvent asks DrawnImage for the picture at the screen's ratio. DrawnImage keeps its last
 * rendering in sharp_, keyed on that ratio and the palette's window and text colours, so a palette
 * change needs only a repaint.
 */
#include "gui/widgets/TransparentBitmapStatic.h"

#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "gui/widgets/GuiResources.h"

namespace zr415::gui {

TransparentBitmapStatic::TransparentBitmapStatic(QWidget* parent) : QWidget(parent) {}

namespace {

// Relative luminance and contrast ratio as accessibility guides define them.
double Luminance(const QColor& c) {
    // Turns an sRGB channel in 0..1 into linear light: small values scale linearly, the rest
    // follow the 2.4 power curve.
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights sum to 1, so white gives 1 and black gives 0.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The ratio runs from 1 (same luminance) to 21. For example, white on black gives (1 + 0.05) /
    // (0 + 0.05) = 21, whichever colour is passed first.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Large bold lettering reads from 3:1 on.
constexpr double kReadableContrast = 3.0;

}  // namespace

void TransparentBitmapStatic::SetBitmapResource(int bitmapId) {
    SetBitmap(LoadBitmapResource(bitmapId));
    // SetBitmap has just cleared the path and the art, so they are set here after it. A failed
    // load leaves both empty.
    vectorPath_ = bitmap_.isNull() ? QString() : VectorResourcePath(bitmapId);
    // An empty path or a file that cannot be opened leaves vectorArt_ empty, and only the masked
    // bitmap is drawn.
    QFile art(vectorPath_);
    if (!vectorPath_.isEmpty() && art.open(QIODevice::ReadOnly)) vectorArt_ = art.readAll();
}

QByteArray TransparentBitmapStatic::ArtForPalette(const QByteArray& art, const QColor& window,
                                                  const QColor& text, bool* recoloured) {
    *recoloured = false;
    // Matches the whole opening tag of each text element carrying class="on-window". Only the
    // first six-digit hex fill attribute inside that tag is examined. Other colour forms, and
    // texts without the class, pass through unchanged.
    static const QRegularExpression onWindow(
        QStringLiteral(R"(<text\b[^>]*\bclass="on-window"[^>]*>)"));
    static const QRegularExpression fill(QStringLiteral(R"re(\bfill="(#[0-9A-Fa-f]{6})")re"));
    const QString svg = QString::fromUtf8(art);
    QString out;
    qsizetype from = 0;
    for (auto it = onWindow.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString tag = m.captured(0);
        const QRegularExpressionMatch f = fill.match(tag);
        // A fill is replaced only when it reads below 3:1 against the window colour.
        if (f.hasMatch() && Contrast(QColor(f.captured(1)), window) < kReadableContrast) {
            // The colour is replaced inside the copied tag, so the offsets from the fill match on
            // that tag stay valid.
            tag.replace(f.capturedStart(1), f.capturedLength(1), text.name());
            *recoloured = true;
        }
        // Copies the unchanged text between the previous tag and this one. With no matches, the
        // loop is skipped and the tail copy below returns the whole document.
        out += QStringView(svg).mid(from, m.capturedStart(0) - from);
        out += tag;
        from = m.capturedEnd(0);
    }
    out += QStringView(svg).mid(from);
    return out.toUtf8();
}

void TransparentBitmapStatic::SetBitmap(const QImage& bitmap) {
    bitmap_ = bitmap;
    vectorPath_.clear();
    vectorArt_.clear();
    // Any cached rendering belonged to the previous art.
    sharp_ = QImage();
    if (!bitmap_.isNull()) {
        // The widget takes the bitmap's size. A null bitmap leaves whatever size it had.
        setFixedSize(bitmap_.size());
        masked_ = MaskedImage(bitmap_, bitmap_.size());
    } else {
        masked_ = QImage();
    }
    update();
}

QImage TransparentBitmapStatic::MaskedImage(const QImage& bitmap, QSize size) {
    // Canvas of magenta with the bitmap copied on unscaled, then every exactly-magenta pixel
    // becomes transparent: the pixels a one-bit mask and a masked copy give.
    QImage canvas(size, QImage::Format_ARGB32);
    const QRgb magenta = qRgb(255, 0, 255);
    canvas.fill(magenta);
    {
        QPainter p(&canvas);
        // Source mode, together with the conversion to opaque RGB32, makes each bitmap pixel
        // replace the magenta. Canvas area beyond the bitmap stays magenta and turns transparent;
        // a bitmap larger than the canvas is cropped.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, bitmap.convertToFormat(QImage::Format_RGB32));
    }
    for (int y = 0; y < canvas.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            // Compares only the colour bits and ignores alpha. A matching pixel becomes 0, fully
            // transparent black.
            if ((line[x] & 0x00FFFFFFu) == (magenta & 0x00FFFFFFu)) line[x] = 0;
        }
    }
    return canvas;
}

QImage TransparentBitmapStatic::DrawnImage(qreal pixelRatio) const {
    // Without vector art, or with no bitmap, the masked bitmap is the picture.
    if (vectorArt_.isEmpty() || masked_.isNull()) return masked_;
    const QColor window = palette().color(QPalette::Window);
    const QColor text = palette().color(QPalette::WindowText);
    // The cache is reused only for the same ratio and the same two palette colours.
    if (!sharp_.isNull() && sharp_.devicePixelRatio() == pixelRatio &&
        sharpWindow_ == window.rgba() && sharpText_ == text.rgba())
        return sharp_;
    bool recoloured = false;
    const QByteArray art = ArtForPalette(vectorArt_, window, text, &recoloured);
    // At ratio 1 or below with nothing recoloured, the bitmap is used as it is. This path stores
    // nothing in the cache, so the art is scanned again on each paint.
    if (pixelRatio <= 1.0 && !recoloured) return masked_;
    QSvgRenderer renderer(art);
    // Art that does not parse as SVG falls back to the masked bitmap.
    if (!renderer.isValid()) return masked_;
    const QSize logical = masked_.size();
    // The image has the device size, e.g. a 100 x 40 bitmap at ratio 1.5 gives 150 x 60 pixels.
    // The device pixel ratio set on it lets the renderer draw into the logical rectangle.
    QImage image((QSizeF(logical) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(pixelRatio);
    {
        QPainter p(&image);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(logical)));
    }
    sharp_ = image;
    sharpWindow_ = window.rgba();
    sharpText_ = text.rgba();
    return sharp_;
}

void TransparentBitmapStatic::changeEvent(QEvent* event) {
    // Only a repaint is needed, since DrawnImage compares the new colours against the cached ones.
    if (event->type() == QEvent::PaletteChange) update();
    QWidget::changeEvent(event);
}

void TransparentBitmapStatic::paintEvent(QPaintEvent*) {
    if (masked_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, DrawnImage(devicePixelRatioF()));
}
}  // namespace zr415::gui
