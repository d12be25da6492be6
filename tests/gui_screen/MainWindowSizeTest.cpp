#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <map>
#include <set>

#include "ScreenFixture.h"
#include "gui/app/CommandIds.h"
#include "gui/widgets/ControlId.h"

namespace zr415::gui::test {
namespace {

struct Control {
    int id;
    int x, y, w, h;
};
const Control kTemplate[] = {
    {cmd::kBrowse, 10, 5, 50, 14},           {cmd::kLibraryList, 10, 23, 463, 92},
    {cmd::kUpload, 192, 130, 45, 14},        {cmd::kUploadList, 192, 149, 94, 84},
    {cmd::kMemoryFrame, 294, 128, 138, 105}, {cmd::kGauge, 380, 142, 12, 78},
    {cmd::kRefresh, 15, 252, 50, 14},        {cmd::kEraseAll, 68, 252, 50, 14},
    {cmd::kLoadedList, 15, 269, 452, 73},
};

QRect ControlRect(MainDialog& d, int id) {
    QWidget* w = FindControl<QWidget>(d.Client(), id);
    return w ? w->geometry() : QRect();
}

using Pairs = std::set<std::pair<QWidget*, QWidget*>>;

// Pairs of controls that overlap (a frame and what lies wholly inside it aside), and controls
// that reach outside the client area (as a pair with nullptr).
Pairs Overlaps(MainDialog& d) {
    Pairs out;
    const QList<QWidget*> children = d.Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QRect client(QPoint(0, 0), d.Client()->size());
    for (QWidget* a : children) {
        if (!client.contains(a->geometry())) out.insert({a, nullptr});
        for (QWidget* b : children) {
            if (a == b || !a->geometry().intersects(b->geometry())) continue;
            const bool framed =
                (qobject_cast<QGroupBox*>(a) && a->geometry().contains(b->geometry())) ||
                (qobject_cast<QGroupBox*>(b) && b->geometry().contains(a->geometry()));
            if (!framed) out.insert({a, b});
        }
    }
    return out;
}

// No overlap that the template itself does not have (its "Scanning" line runs into the logo,
// its separator is two units wider than the window).
void ExpectNoNewOverlap(MainDialog& d, const Pairs& atTemplate) {
    for (const auto& [a, b] : Overlaps(d)) {
        EXPECT_TRUE(atTemplate.count({a, b}))
            << ControlId(a) << " overlaps " << (b ? ControlId(b) : 0);
    }
}

TEST_F(ScreenFixture, AtTheTemplateSizeControlsKeepTheirRectangles) {
    auto d = Make();
    ShowOn(*d, "desktop");
    EXPECT_EQ(d->Client()->size(), d->units().Size(483, 367));
    for (const Control& c : kTemplate) {
        EXPECT_EQ(ControlRect(*d, c.id), d->units().Rect(c.x, c.y, c.w, c.h)) << c.id;
    }
    // A resizable window with a maximise box, and a status line under the client area.
    EXPECT_TRUE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(d->minimumSize(), d->maximumSize());
    const QPoint statusTop = d->UnitStatus()->mapTo(d.get(), QPoint(0, 0));
    EXPECT_GE(statusTop.y(), d->Client()->mapTo(d.get(), QPoint(0, d->Client()->height())).y());
    // The logo takes its bitmap's size at the template's place.
    EXPECT_EQ(ControlRect(*d, cmd::kLogo).topLeft(), d->units().Point(17, 124));
}

TEST_F(ScreenFixture, AtTwiceTheSizeTheListsGrowAndNothingOverlaps) {
    auto d = Make();
    ShowOn(*d, "desktop");
    const Pairs atTemplate = Overlaps(*d);
    const QSize before = d->size();
    std::map<int, QRect> was;
    for (const Control& c : kTemplate) was[c.id] = ControlRect(*d, c.id);
    was[cmd::kLogo] = ControlRect(*d, cmd::kLogo);
    d->resize(std::min(before.width() * 2, 1280), std::min(before.height() * 2, 1024) - 10);
    QApplication::processEvents();

    for (int list : {cmd::kLibraryList, cmd::kUploadList, cmd::kLoadedList}) {
        const QRect now = ControlRect(*d, list);
        EXPECT_GT(now.height(), was[list].height()) << list;
        EXPECT_GE(now.width(), was[list].width()) << list;
    }
    EXPECT_GT(ControlRect(*d, cmd::kLibraryList).width(), was[cmd::kLibraryList].width());
    // Buttons, logo and gauge keep their size.
    for (int fixed : {cmd::kBrowse, cmd::kLogo, cmd::kGauge, cmd::kRefresh}) {
        EXPECT_EQ(ControlRect(*d, fixed).size(), was[fixed].size()) << fixed;
    }
    EXPECT_EQ(ControlRect(*d, cmd::kBrowse), was[cmd::kBrowse]);
    ExpectNoNewOverlap(*d, atTemplate);

    // Smaller than the template: the two large lists give the room, down to the minimum, which
    // the window keeps on a screen that has room for it.
    d->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(d->size(), d->minimumSize());
    EXPECT_EQ(d->Client()->size(), d->MinimumClient());
    EXPECT_LT(ControlRect(*d, cmd::kLibraryList).height(), was[cmd::kLibraryList].height());
    EXPECT_LT(ControlRect(*d, cmd::kLoadedList).height(), was[cmd::kLoadedList].height());
    ExpectNoNewOverlap(*d, atTemplate);
}

TEST_F(ScreenFixture, OnAScreenSmallerThanTheDefaultTheWindowFitsIt) {
    auto d = Make();
    const Pairs atTemplate = Overlaps(*d);
    ShowOn(*d, "small");
    const QRect area = Screen("small")->availableGeometry();
    EXPECT_TRUE(area.contains(d->frameGeometry()))
        << d->frameGeometry().x() << "," << d->frameGeometry().y() << " " << d->width() << "x"
        << d->height();
    EXPECT_LE(d->minimumWidth(), area.width());
    EXPECT_LE(d->minimumHeight(), area.height());
    // Every control is still there to scroll to.
    EXPECT_EQ(d->Client()->size(), d->MinimumClient());
    auto* scroll = d->findChild<QScrollArea*>();
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    ExpectNoNewOverlap(*d, atTemplate);
}

// A 1920 x 1080 screen at 200 % leaves 960 x 540 pixels: the window opens on it without
// scrolling, the lists having given up room while the middle row keeps its size; and its
// minimum leaves room for a desktop's panel and the window's title bar.
TEST_F(ScreenFixture, AtTwoHundredPercentOnFullHdTheWindowOpensWithoutScrolling) {
    std::map<int, QRect> atTemplate;
    {
        auto d = Make();
        ShowOn(*d, "desktop");
        for (int id : {cmd::kLibraryList, cmd::kLoadedList, cmd::kUploadList, cmd::kGauge,
                       cmd::kLogo, cmd::kBrowse})
            atTemplate[id] = ControlRect(*d, id);
    }
    auto d = Make();
    ShowOn(*d, "fullhd200");
    ASSERT_DOUBLE_EQ(d->devicePixelRatioF(), 2.0);
    const QRect area = Screen("fullhd200")->availableGeometry();
    EXPECT_TRUE(area.contains(d->frameGeometry()));
    auto* scroll = d->findChild<QScrollArea*>();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(d->Client()->size(), scroll->viewport()->size());
    for (int list : {cmd::kLibraryList, cmd::kLoadedList}) {
        EXPECT_LT(ControlRect(*d, list).height(), atTemplate[list].height()) << list;
    }
    for (int fixed : {cmd::kUploadList, cmd::kGauge, cmd::kLogo, cmd::kBrowse}) {
        EXPECT_EQ(ControlRect(*d, fixed).size(), atTemplate[fixed].size()) << fixed;
    }
    const int panelAndTitleBar = 64;
    EXPECT_LE(d->minimumHeight() + panelAndTitleBar, area.height());

    // At the minimum every list still shows its header and a row.
    d->resize(d->minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(d->Client()->size(), d->MinimumClient());
    for (int list : {cmd::kLibraryList, cmd::kLoadedList, cmd::kUploadList}) {
        auto* view = FindControl<QAbstractScrollArea>(d->Client(), list);
        ASSERT_NE(view, nullptr) << list;
        EXPECT_GE(view->viewport()->height(), view->fontMetrics().height() + 4) << list;
    }
}

TEST_F(ScreenFixture, TheSizeIsRememberedAcrossRuns) {
    {
        auto d = Make();
        ShowOn(*d, "desktop");
        d->resize(1100, 900);
        QApplication::processEvents();
    }
    EXPECT_EQ(settings.width, 1100);
    EXPECT_EQ(settings.height, 900);
    auto again = Make();
    ShowOn(*again, "desktop");
    EXPECT_EQ(again->size(), QSize(1100, 900));

    // A kept size too large for the screen it opens on is cut to that screen.
    settings.width = 5000;
    settings.height = 5000;
    auto huge = Make();
    ShowOn(*huge, "desktop");
    EXPECT_TRUE(Screen("desktop")->availableGeometry().contains(huge->frameGeometry()));
}

}  // namespace
}  // namespace zr415::gui::test
