#include "gui/widgets/BitstreamListView.h"

#include <QMouseEvent>
#include <algorithm>

#include "gui/widgets/BitstreamListModel.h"

namespace zr415::gui {

BitstreamListView::BitstreamListView(QWidget* parent) : EmptyTextListView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);  // keeps a list of many thousand rows quick to lay out
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

void BitstreamListView::SetBitstreamModel(BitstreamListModel* model) {
    model_ = model;
    setModel(model);
}

std::vector<int> BitstreamListView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void BitstreamListView::mousePressEvent(QMouseEvent* event) {
    pressPos_ = event->position().toPoint();
    pressedRow_ = indexAt(pressPos_).row();
    cursorPos_ = pressPos_;
    EmptyTextListView::mousePressEvent(event);
}

void BitstreamListView::mouseMoveEvent(QMouseEvent* event) {
    cursorPos_ = event->position().toPoint();
    EmptyTextListView::mouseMoveEvent(event);
}

void BitstreamListView::startDrag(Qt::DropActions) {
    if (pressedRow_ >= 0) emit BeginDrag(pressPos_, cursorPos_, pressedRow_);
}

}  // namespace zr415::gui
