/*
 * Turns a QTreeView list into the bitstream list. Mouse presses record where and on which row a
 * drag starts, and startDrag reports those points through BeginDrag instead of starting a Qt drag.
 * A double-click on a row, an Insert with no modifier, and the context menu's entry each emit
 * QueueRequested; SelectedRows gives the rows, sorted.
 */
#include "gui/widgets/BitstreamListView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "gui/widgets/BitstreamListModel.h"

namespace zr415::gui {

BitstreamListView::BitstreamListView(QWidget* parent) : EmptyTextListView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);  // keeps a list of many thousand rows quick to lay out
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Dragging must be enabled for the base view to call startDrag at all; DragOnly keeps the list
    // from accepting drops.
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
    // selectedRows() follows the order rows were picked in, so sorting gives top to bottom:
    // picking row 7 then row 2 returns {2, 7}.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void BitstreamListView::mousePressEvent(QMouseEvent* event) {
    pressPos_ = event->position().toPoint();
    // row() is -1 when the press lands below the last row, and startDrag then reports nothing.
    pressedRow_ = indexAt(pressPos_).row();
    cursorPos_ = pressPos_;
    EmptyTextListView::mousePressEvent(event);
}

void BitstreamListView::mouseMoveEvent(QMouseEvent* event) {
    cursorPos_ = event->position().toPoint();
    EmptyTextListView::mouseMoveEvent(event);
}

void BitstreamListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The press before it has selected the row; a double-click beside the rows does nothing.
    EmptyTextListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit QueueRequested();
}

void BitstreamListView::keyPressEvent(QKeyEvent* event) {
    // Masking off KeypadModifier lets the keypad's Insert count; Insert with any other modifier,
    // such as Shift+Insert, goes to the base view.
    if (event->key() == Qt::Key_Insert && (event->modifiers() & ~Qt::KeypadModifier) == 0) {
        if (!SelectedRows().empty()) emit QueueRequested();
        // Accepted even with nothing selected, so the base view never sees this key.
        event->accept();
        return;
    }
    EmptyTextListView::keyPressEvent(event);
}

void BitstreamListView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // The tab-separated text only shows the shortcut beside the entry; the key itself is handled
    // in keyPressEvent.
    QAction* add = menu.addAction(QString::fromStdString(res::Text(res::sid::kAddToUploadList)) +
                                  QStringLiteral("\tInsert"));
    add->setEnabled(!SelectedRows().empty());
    if (menu.exec(event->globalPos()) == add) emit QueueRequested();
    event->accept();
}

void BitstreamListView::startDrag(Qt::DropActions) {
    // No QDrag is started; the drag is only reported, with the press point, the current cursor
    // point and the pressed row.
    if (pressedRow_ >= 0) emit BeginDrag(pressPos_, cursorPos_, pressedRow_);
}

}  // namespace zr415::gui
