#pragma once

#include <QImage>
#include <QWidget>

namespace zr415::gui {

// A bitmap picture whose magenta (FF00FF) pixels are transparent, so the window behind shows
// through. Without a bitmap it paints nothing, like an empty static control. It takes the size
// of its bitmap.
class TransparentBitmapStatic : public QWidget {
    Q_OBJECT
public:
    explicit TransparentBitmapStatic(QWidget* parent = nullptr);

    // Loads bitmap 144 or 151 from the embedded resources; any other id clears the picture.
    void SetBitmapResource(int bitmapId);
    void SetBitmap(const QImage& bitmap);
    const QImage& Bitmap() const { return bitmap_; }

    // The picture as drawn: the bitmap on a W x H canvas with magenta made fully transparent.
    static QImage MaskedImage(const QImage& bitmap, QSize size);
    // What is painted at a device pixel ratio: the masked bitmap at 1, the bitmap's vector
    // drawing rendered at that ratio above it (so 150 % and 200 % stay sharp).
    QImage DrawnImage(qreal pixelRatio) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage bitmap_;
    QImage masked_;
    QString vectorPath_;
    mutable QImage sharp_;  // the last rendering of the vector drawing
};

}  // namespace zr415::gui
