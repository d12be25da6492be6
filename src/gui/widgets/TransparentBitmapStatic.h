#pragma once

#include <QImage>
#include <QWidget>

namespace zr415::gui {

// A bitmap picture whose magenta (FF00FF) pixels are transparent, so the window behind shows
// through. Without a bitmap it paints nothing, like an empty static control. It takes the size
// of its bitmap. The art's texts that stand on the window itself follow the palette where their
// own colour would not read on the window's (a dark palette).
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
    // What is painted at a device pixel ratio under the widget's palette: the masked bitmap at
    // 1, the bitmap's vector drawing rendered at that ratio above it (so 150 % and 200 % stay
    // sharp), and the vector drawing at any ratio when a text had to take the palette's colour.
    QImage DrawnImage(qreal pixelRatio) const;

    // The vector art with each text marked class="on-window" drawn in `text` where its own fill
    // has a contrast below 3:1 against `window`; `recoloured` tells whether any was.
    static QByteArray ArtForPalette(const QByteArray& art, const QColor& window, const QColor& text,
                                    bool* recoloured);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QImage bitmap_;
    QImage masked_;
    QString vectorPath_;
    QByteArray vectorArt_;
    // The last rendering of the vector drawing, and the palette colours it was made for.
    mutable QImage sharp_;
    mutable QRgb sharpWindow_ = 0, sharpText_ = 0;
};

}  // namespace zr415::gui
