/*
 * Ties the upload list box, the memory gauge and the Upload and Remove buttons to the shared
 * upload list. Edits made here go through SharedUploadList::Change. Its Changed signal reaches
 * OnListChanged, which resyncs the box and redraws the gauge, so the add and remove methods only
 * adjust the buttons. Additions come from the selected rows of the library or loaded list, either
 * directly or through OnBeginDrag. OnBeginDrag runs a DragTracker and adds the selection only when
 * the drop lands on the box's viewport. Buttons are enabled after additions or a list read, and
 * turned off once the list is empty.
 */
#include "gui/uploadlist/UploadListPanel.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "core/session/UnitSession.h"
#include "core/uploadlist/DragRect.h"
#include "gui/uploadlist/DragTracker.h"
#include "gui/uploadlist/MemoryGauge.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/BitstreamListView.h"
#include "gui/widgets/SharedUploadList.h"
#include "gui/widgets/WindowKeys.h"

namespace zr415::gui {

UploadListPanel::UploadListPanel(SharedUploadList& uploads, const catalogue::LibraryIndex& index,
                                 const session::UnitSession& unit, msgbox::MessageHook* messages,
                                 QWidget* window, BitstreamListView* libraryList,
                                 BitstreamListView* loadedList, QListWidget* box,
                                 MemoryGauge* gauge, QPushButton* upload, QPushButton* remove,
                                 QObject* parent)
    : QObject(parent),
      uploads_(uploads),
      index_(index),
      unit_(unit),
      messages_(messages),
      window_(window),
      libraryList_(libraryList),
      loadedList_(loadedList),
      box_(box),
      gauge_(gauge),
      upload_(upload),
      remove_(remove) {
    // Extended selection lets several rows be picked for RemoveSelected.
    box_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(box_, &QListWidget::itemSelectionChanged, this, &UploadListPanel::OnSelectionChange);
    // Listening to the current row as well enables Remove when the current item changes without a
    // selection change.
    connect(box_, &QListWidget::currentRowChanged, this, &UploadListPanel::OnSelectionChange);
    connect(&uploads_, &SharedUploadList::Changed, this, &UploadListPanel::OnListChanged);
}

void UploadListPanel::OnListChanged() {
    SyncBox();
    RedrawGauge();
}

void UploadListPanel::SyncBox() {
    const auto& entries = uploads_.list().entries();
    // Entries join at the end and leave from anywhere (sent from the front, removed, cleared),
    // so the items that match the entries in order stay, with their selection, the others go
    // and what is left of the entries is appended.
    std::size_t next = 0;
    // i advances only on a match, because takeItem shifts the following rows up. Example: a box of
    // A,B,C with entries B,C,D deletes A, keeps B and C, then appends D.
    for (int i = 0; i < box_->count();) {
        if (next < entries.size() &&
            box_->item(i)->text().toStdString() == catalogue::TextOf(entries[next].fileName)) {
            ++next;
            ++i;
        } else {
            delete box_->takeItem(i);
        }
    }
    for (; next < entries.size(); ++next) {
        box_->addItem(
            QString::fromStdString(std::string(catalogue::TextOf(entries[next].fileName))));
    }
}

void UploadListPanel::RedrawGauge() {
    const uploadlist::UploadList& list = uploads_.list();
    // The gauge is optional; without one only the box follows the list.
    if (gauge_)
        gauge_->SetFigures(list.usedPercent, list.requiredBytes(), list.totalBytes, list.freeBytes);
}

void UploadListPanel::AddLibrarySelection() {
    const BitstreamListModel& model = *libraryList_->BitstreamModel();
    std::vector<const catalogue::BitstreamEntry*> selected;
    for (int row : libraryList_->SelectedRows()) selected.push_back(&model.Entry(row));
    // With nothing selected, or no message hook to report through, the upload list is left
    // untouched.
    if (selected.empty() || !messages_) return;
    const std::vector<std::string>& onUnit = unit_.Snapshot().names;
    // Change hands back the lambda's result, the number of entries added; Upload is enabled only
    // when that is at least one.
    const std::size_t added = uploads_.Change([&](uploadlist::UploadList& list) {
        return list.AddLibrarySelection(selected, onUnit, *messages_);
    });
    if (added > 0 && upload_) upload_->setEnabled(true);
}

void UploadListPanel::AddLoadedSelection() {
    const BitstreamListModel& model = *loadedList_->BitstreamModel();
    std::vector<std::string> names;
    for (int row : loadedList_->SelectedRows()) names.push_back(model.Name(row));
    if (names.empty() || !messages_) return;
    // A wait cursor is shown while the names are looked up in the library index, and it is
    // restored once Change returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::size_t added = uploads_.Change([&](uploadlist::UploadList& list) {
        return list.AddLoadedSelection(names, index_, *messages_);
    });
    QApplication::restoreOverrideCursor();
    if (added > 0 && upload_) upload_->setEnabled(true);
}

void UploadListPanel::RemoveSelected() {
    std::vector<std::size_t> rows;
    for (QListWidgetItem* item : box_->selectedItems()) {
        rows.push_back(static_cast<std::size_t>(box_->row(item)));
    }
    // The rows are sorted ascending, since the order of selectedItems need not follow the rows.
    // Box rows serve as entry indices because SyncBox keeps the box in entry order.
    std::sort(rows.begin(), rows.end());
    uploads_.Change([&](uploadlist::UploadList& list) { list.RemoveSelected(rows); });
    // With items left, the first becomes current so Remove stays usable; an empty box turns both
    // buttons off.
    if (box_->count() > 0) {
        box_->setCurrentRow(0);
    } else {
        if (remove_) remove_->setEnabled(false);
        if (upload_) upload_->setEnabled(false);
    }
}

void UploadListPanel::SelectAll() {
    // Only the focused list is affected, and only the library list or the box; elsewhere Ctrl+A
    // does nothing here.
    if (HasFocus(libraryList_)) {
        libraryList_->selectAll();
    } else if (HasFocus(box_)) {
        box_->selectAll();
    }
}

void UploadListPanel::OnSelectionChange() {
    // This only ever enables Remove; turning it off is left to RemoveSelected and
    // OnUploadFinished.
    if (box_->currentItem() && remove_) remove_->setEnabled(true);
}

void UploadListPanel::OnListFileRead() {
    if (upload_) upload_->setEnabled(true);
}

void UploadListPanel::OnUploadFinished() {
    if (!uploads_.list().Empty()) return;
    // Nothing is left to send or to remove.
    if (upload_) upload_->setEnabled(false);
    if (remove_) remove_->setEnabled(false);
}

void UploadListPanel::OnBeginDrag(BitstreamListView* source, QPoint pressPos, QPoint cursorPos,
                                  int pressedRow) {
    // Without a given window, the source list's top-level window hosts the tracker.
    QWidget* window = window_ ? window_ : source->window();
    QWidget* viewport = source->viewport();
    const QRect item = source->visualRect(source->model()->index(pressedRow, 0));
    const int selected = static_cast<int>(source->SelectedRows().size());
    // The pressed item's rect is passed with exclusive right and bottom edges, hence the +1. The
    // drag box also depends on the cursor x, the first column's width, the row height and the
    // selected-row count, which counts as at least 1.
    const uploadlist::DragBox box = uploadlist::DragRect(
        {item.left(), item.top(), item.right() + 1, item.bottom() + 1}, cursorPos.x(),
        source->columnWidth(0), item.height(), std::max(selected, 1));
    bool dropped = false;
    QPoint drop;
    // A drag starts only when the press fell inside the drag box; otherwise nothing happens.
    if (box.Contains(pressPos.x(), pressPos.y())) {
        // The box is in viewport coordinates and is mapped to the window's, because the tracker
        // covers the window.
        const QRect rect(viewport->mapTo(window, QPoint(box.left, box.top)),
                         QSize(box.right - box.left, box.bottom - box.top));
        DragTracker tracker(window);
        dropped = tracker.Track(rect, viewport->mapTo(window, cursorPos), &drop);
    }
    if (!dropped) return;
    QWidget* target = box_->viewport();
    // The drop point is in window coordinates; mapped into the box's viewport, it must fall inside
    // it or nothing is added.
    if (!target->rect().contains(target->mapFrom(window, drop))) return;
    // Any source other than the library list is taken as the loaded list.
    if (source == libraryList_) {
        AddLibrarySelection();
    } else {
        AddLoadedSelection();
    }
}

}  // namespace zr415::gui
