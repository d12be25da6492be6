#include <QImage>
#include <QPalette>

#include "ScreenFixture.h"
#include "gui/app/CommandIds.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/uploadlist/MemoryGauge.h"
#include "gui/uploadlist/UploadListPanel.h"
#include "gui/widgets/ControlId.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/SharedUploadList.h"
#include "gui/widgets/TransparentBitmapStatic.h"

namespace zr415::gui::test {
namespace {

// The dark palette desktops commonly pair with the Fusion style.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(Qt::white);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// Opaque pixels of `image` (in logical pixels `area`) and how many are close to `colour`.
struct Census {
    int opaque = 0, near = 0;
};
Census Count(const QImage& drawn, const QRect& area, const QColor& colour) {
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = drawn.devicePixelRatio();
    Census c;
    for (int y = int(area.top() * ratio); y <= int(area.bottom() * ratio); ++y) {
        for (int x = int(area.left() * ratio); x <= int(area.right() * ratio); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.alpha() < 128) continue;  // thin lettering is mostly edge
            ++c.opaque;
            if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                    std::abs(p.blue() - colour.blue()) <
                60)
                ++c.near;
        }
    }
    return c;
}

// The name under the main window's logo and the line above it stand on the window: under a
// dark palette they take its text colour, at 100 % and at 200 %; the lettering on the unit's
// body keeps its own. Under the light palette the logo is its bitmap, pixel for pixel.
TEST(DarkPalette, TheLogosTextsFollowThePaletteOnTheWindow) {
    const QColor navy("#1d3557"), teal("#1b7f79");
    const QRect name(44, 163, 150, 18), tagline(62, 9, 90, 13);
    const QRect body(100, 125, 60, 15), bodyLettering(22, 126, 50, 12);
    TransparentBitmapStatic logo;
    logo.SetBitmapResource(kBitmapLargeLogo);
    ASSERT_EQ(logo.size(), QSize(235, 185));
    EXPECT_EQ(logo.DrawnImage(1.0),
              TransparentBitmapStatic::MaskedImage(logo.Bitmap(), logo.Bitmap().size()));
    EXPECT_GT(Count(logo.DrawnImage(1.0), name, navy).near, 50);

    logo.setPalette(DarkPalette());
    for (qreal ratio : {1.0, 2.0}) {
        const QImage drawn = logo.DrawnImage(ratio);
        ASSERT_EQ(drawn.size(), QSize(235, 185) * ratio) << ratio;
        const Census nameInk = Count(drawn, name, Qt::white);
        EXPECT_GT(nameInk.near, 50 * ratio * ratio) << ratio;
        EXPECT_EQ(Count(drawn, name, navy).near, 0) << ratio;
        EXPECT_GT(Count(drawn, tagline, Qt::white).near, 20 * ratio * ratio) << ratio;
        EXPECT_EQ(Count(drawn, tagline, teal).near, 0) << ratio;
        // "ZR415" on the body: light lettering on the body's navy, as before.
        EXPECT_GT(Count(drawn, body, navy).near, 100 * ratio * ratio) << ratio;
        EXPECT_GT(Count(drawn, bodyLettering, QColor("#e8eef4")).near, 20 * ratio * ratio) << ratio;
    }
}

// Colours that read on the window stay; one that does not takes the palette's text colour.
TEST(DarkPalette, OnlyTextsThatWouldNotReadAreRecoloured) {
    const QByteArray art = R"(<svg><rect fill="#1d3557"/>)"
                           R"(<text class="on-window" x="1" fill="#1d3557">a</text>)"
                           R"(<text x="2" fill="#1d3557">b</text></svg>)";
    struct Case {
        const char *window, *text;
        bool recoloured;
        const char* expected;
    } cases[] = {
        {"#efefef", "#000000", false, R"(<text class="on-window" x="1" fill="#1d3557">)"},
        {"#353535", "#ffffff", true, R"(<text class="on-window" x="1" fill="#ffffff">)"},
        {"#1d3557", "#f0f0f0", true, R"(<text class="on-window" x="1" fill="#f0f0f0">)"},
        {"#ffffff", "#303030", false, R"(<text class="on-window" x="1" fill="#1d3557">)"},
    };
    for (const Case& c : cases) {
        bool recoloured = !c.recoloured;
        const QByteArray out = TransparentBitmapStatic::ArtForPalette(art, QColor(c.window),
                                                                      QColor(c.text), &recoloured);
        EXPECT_EQ(recoloured, c.recoloured) << c.window;
        EXPECT_TRUE(out.contains(c.expected)) << c.window << ": " << out.constData();
        // The unmarked text and the shape keep their fill.
        EXPECT_TRUE(out.contains(R"(<rect fill="#1d3557"/>)")) << c.window;
        EXPECT_TRUE(out.contains(R"(<text x="2" fill="#1d3557">)")) << c.window;
    }
}

// Under a dark palette the memory gauge and its swatches keep their own colours.
TEST_F(ScreenFixture, UnderADarkPaletteTheGaugeKeepsItsColours) {
    auto d = Make();
    d->setPalette(DarkPalette());
    ShowOn(*d, "desktop");
    // The start-up Refresh finds no unit and clears the figures: set them after it.
    for (int i = 0; i < 500 && !d->StartupWorkDone(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_TRUE(d->StartupWorkDone());
    d->Features().uploadList().Change(
        [](uploadlist::UploadList& l) { l.SetMemoryFigures(4000, 10000); });
    d->Features().panel().RedrawGauge();
    QApplication::processEvents();
    auto colourAt = [&](int id, QPoint offset) {
        QWidget* w = FindControl<QWidget>(d->Client(), id);
        return w ? w->grab().toImage().pixelColor(offset) : QColor();
    };
    auto* gauge = FindControl<QWidget>(d->Client(), cmd::kGauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(colourAt(cmd::kGauge, QPoint(0, 0)), QColor(Qt::black));  // its black frame
    EXPECT_EQ(colourAt(cmd::kGauge, QPoint(3, 3)), MemoryGauge::kFree);
    EXPECT_EQ(colourAt(cmd::kGauge, QPoint(3, gauge->height() - 3)), MemoryGauge::kUsed);
    EXPECT_EQ(colourAt(cmd::kFreeSwatch, QPoint(4, 4)), MemoryGauge::kFree);
    EXPECT_EQ(colourAt(cmd::kUsedSwatch, QPoint(4, 4)), MemoryGauge::kUsed);
    EXPECT_EQ(colourAt(cmd::kRequiredSwatch, QPoint(4, 4)), MemoryGauge::kRequired);
    EXPECT_EQ(colourAt(cmd::kFreeSwatch, QPoint(0, 0)), QColor(Qt::black));
}

}  // namespace
}  // namespace zr415::gui::test
