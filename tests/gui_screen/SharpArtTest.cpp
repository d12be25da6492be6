#include <QImage>

#include "ScreenFixture.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/TransparentBitmapStatic.h"

namespace zr415::gui::test {
namespace {

// At 200 % the logo is drawn from its vector source at twice the pixels, not the 24-bit bitmap
// scaled up: edges are smooth and the magenta key is nowhere.
TEST(SharpArt, LogoOnA200PercentScreenIsRenderedAtItsPixelRatio) {
    TransparentBitmapStatic logo;
    logo.SetBitmapResource(kBitmapLargeLogo);
    logo.setScreen(Screen("hidpi"));
    logo.move(Screen("hidpi")->geometry().topLeft() + QPoint(10, 10));
    logo.show();
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(logo.devicePixelRatioF(), 2.0);
    EXPECT_EQ(logo.size(), QSize(235, 185));  // the layout keeps the bitmap's size

    const QImage sharp =
        logo.DrawnImage(logo.devicePixelRatioF()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(sharp.size(), QSize(470, 370));
    EXPECT_EQ(qAlpha(sharp.pixel(2, 2)), 0);                  // outside the drawing
    EXPECT_EQ(sharp.pixelColor(200, 270).name(), "#1d3557");  // the unit's body
    int edge = 0, magenta = 0;
    for (int y = 0; y < sharp.height(); ++y) {
        for (int x = 0; x < sharp.width(); ++x) {
            const QRgb p = sharp.pixel(x, y);
            if (qAlpha(p) > 0 && qAlpha(p) < 255) ++edge;
            if (qAlpha(p) == 255 && (p & 0xFFFFFF) == 0xFF00FF) ++magenta;
        }
    }
    EXPECT_GT(edge, 100);  // antialiased outlines, not doubled pixels
    EXPECT_EQ(magenta, 0);

    // At 100 % it is the bitmap itself, pixel for pixel.
    const QImage plain = logo.DrawnImage(1.0);
    EXPECT_EQ(plain.size(), QSize(235, 185));
    EXPECT_EQ(plain, TransparentBitmapStatic::MaskedImage(logo.Bitmap(), logo.Bitmap().size()));
}

}  // namespace
}  // namespace zr415::gui::test
