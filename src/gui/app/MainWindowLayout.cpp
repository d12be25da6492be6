#include "gui/app/MainWindowLayout.h"

#include <QWidget>
#include <algorithm>

namespace zr415::gui {

namespace {
constexpr int kTemplateWidthUnits = 483;
constexpr int kTemplateHeightUnits = 367;
// The middle row ends at 439 units; the lists keep a header and two rows at 293.
constexpr int kMinimumWidthUnits = 449;
constexpr int kMinimumHeightUnits = 293;
}  // namespace

QSize MainWindowLayout::TemplateClient() const {
    return units_.Size(kTemplateWidthUnits, kTemplateHeightUnits);
}

QSize MainWindowLayout::MinimumClient() const {
    return units_.Size(kMinimumWidthUnits, kMinimumHeightUnits);
}

void MainWindowLayout::Add(QWidget* w, Role role) { items_.push_back({w, w->geometry(), role}); }

void MainWindowLayout::Apply(QSize client) const {
    const QSize base = TemplateClient();
    const QSize size = client.expandedTo(MinimumClient());
    const int dx = size.width() - base.width();
    const int dy = size.height() - base.height();
    // Extra height by row; a smaller window shrinks only the two large lists.
    const int top = dy >= 0 ? dy * 2 / 5 : dy / 2;
    const int middle = dy >= 0 ? dy / 5 : 0;
    const int bottom = dy - top - middle;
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
