/*
 * Paints the empty text over the viewport after the normal tree painting whenever the model is
 * missing or has no top-level rows. The text can be set from a string resource or directly, and
 * each change repaints the view.
 */
#include "gui/widgets/EmptyTextListView.h"

#include <QHeaderView>
#include <QPainter>

#include "core/res/StringTable.h"

namespace zr415::gui {

EmptyTextListView::EmptyTextListView(QWidget* parent)
    : QTreeView(parent), emptyText_(QStringLiteral("No Items")) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void EmptyTextListView::SetEmptyText(std::uint32_t stringId) {
    SetEmptyTextValue(QString::fromStdString(res::Text(stringId)));
}

void EmptyTextListView::SetEmptyTextValue(const QString& text) {
    emptyText_ = text;
    // Only the viewport is repainted; the header stays as it is.
    viewport()->update();
}

void EmptyTextListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (model() && model()->rowCount(rootIndex()) > 0) return;
    // The viewport already starts below the header; leave the same 10 pixel gap under it.
    QRect area = viewport()->rect();
    area.setTop(area.top() + 10);
    QPainter p(viewport());
    // Filling with the Base colour first covers whatever the tree painted in the text area.
    p.fillRect(area, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Text));
    p.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyText_);
}

}  // namespace zr415::gui
