#include "gui/app/MainWindowLayout.h"

#include <QWidget>
#include <algorithm>

namespace zr415::gui {

namespace {
constexpr int kTemplateWidthUnits = 483;
constexpr int kTemplateHeightUnits = 367;
// The middle row ends at 439 units.
constexpr int kMinimumWidthUnits = 449;
// Template heights of the library and Loaded Bitstreams lists, and the least either keeps: its
// header, one row and a horizontal scroll bar, so both lists still show what they hold.
constexpr int kLibraryListUnits = 92;
constexpr int kLoadedListUnits = 73;
constexpr int kListMinimumUnits = 31;
// Below the Loaded Bitstreams frame the template leaves 20 units; once the lists are at their
// least, this band gives room down to 2.
constexpr int kBottomBandUnits = 20;
constexpr int kBottomBandMinimumUnits = 2;
}  // namespace

QSize MainWindowLayout::TemplateClient() const {
    return units_.Size(kTemplateWidthUnits, kTemplateHeightUnits);
}

int MainWindowLayout::LibraryListRoom() const {
    return units_.Y(kLibraryListUnits) - units_.Y(kListMinimumUnits);
}

int MainWindowLayout::LoadedListRoom() const {
    return units_.Y(kLoadedListUnits) - units_.Y(kListMinimumUnits);
}

QSize MainWindowLayout::MinimumClient() const {
    // A 1920 x 1080 screen at 200 % has 540 pixels of height: the window fits it without
    // scrolling, with a panel and a title bar beside it.
    const int bandRoom = units_.Y(kBottomBandUnits) - units_.Y(kBottomBandMinimumUnits);
    return QSize(units_.X(kMinimumWidthUnits),
                 TemplateClient().height() - LibraryListRoom() - LoadedListRoom() - bandRoom);
}

void MainWindowLayout::Add(QWidget* w, Role role) { items_.push_back({w, w->geometry(), role}); }

void MainWindowLayout::Apply(QSize client) const {
    const QSize base = TemplateClient();
    const QSize size = client.expandedTo(MinimumClient());
    const int dx = size.width() - base.width();
    const int dy = size.height() - base.height();
    // Extra height by row. A smaller window takes room from the two large lists first, half
    // from each while both can give; past their least only the band under the last frame
    // shrinks, which needs no control to move.
    int top = dy * 2 / 5, middle = dy / 5, bottom = dy - top - middle;
    if (dy < 0) {
        const int lists = std::min(-dy, LibraryListRoom() + LoadedListRoom());
        int loaded = std::min(LoadedListRoom(), lists / 2);
        int library = lists - loaded;
        if (library > LibraryListRoom()) {
            library = LibraryListRoom();
            loaded = lists - library;
        }
        top = -library;
        middle = 0;
        bottom = -loaded;
    }
    // The middle row's fixed parts set the minimum width, so it never gets narrower.
    const int middleWidth = std::max(dx, 0);

    for (const Item& item : items_) {
        QRect r = item.base;
        switch (item.role) {
            case Role::Fixed:
                break;
            case Role::TopWide:
                r.setWidth(r.width() + dx);
                break;
            case Role::TopList:
                r.setSize(r.size() + QSize(dx, top));
                break;
            case Role::Middle:
                r.translate(0, top);
                break;
            case Role::MiddleGrow:
                r.translate(0, top);
                r.setSize(r.size() + QSize(middleWidth, middle));
                break;
            case Role::MiddleRight:
                r.translate(middleWidth, top);
                break;
            case Role::Bottom:
                r.translate(0, top + middle);
                break;
            case Role::BottomGrow:
                r.translate(0, top + middle);
                r.setSize(r.size() + QSize(dx, bottom));
                break;
        }
        item.widget->setGeometry(r);
    }
}

}  // namespace zr415::gui
