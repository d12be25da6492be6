#include "gui/uploadlist/UploadListPanel.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "core/uploadlist/DragRect.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/app/DocumentCommands.h"
#include "gui/uploadlist/DragTracker.h"
#include "gui/uploadlist/MemoryGauge.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/BitstreamListView.h"

namespace zr415::gui {

namespace {

bool HasFocus(QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return w && f && (f == w || w->isAncestorOf(f));
}

}  // namespace

UploadListPanel::UploadListPanel(DesktopFeatures& features) : f_(features) {}

void UploadListPanel::Connect() {
    QListWidget* box = f_.widgets().uploadBox;
    box->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QObject::connect(box, &QListWidget::itemSelectionChanged, &f_, [this] { OnSelectionChange(); });
    QObject::connect(box, &QListWidget::currentRowChanged, &f_, [this] { OnSelectionChange(); });
}

void UploadListPanel::SyncBox() {
    QListWidget* box = f_.widgets().uploadBox;
    const auto& entries = f_.uploadList().entries();
    // Entries only ever leave from the front (sent) or anywhere (removed, cleared) and join
    // at the end, so a prefix match tells whether appending is enough.
    bool prefix = static_cast<std::size_t>(box->count()) <= entries.size();
    for (int i = 0; prefix && i < box->count(); ++i) {
        prefix = box->item(i)->text().toStdString() ==
                 catalogue::TextOf(entries[static_cast<std::size_t>(i)].fileName);
    }
    if (!prefix) box->clear();
    for (std::size_t i = static_cast<std::size_t>(box->count()); i < entries.size(); ++i) {
        box->addItem(QString::fromStdString(std::string(catalogue::TextOf(entries[i].fileName))));
    }
}

void UploadListPanel::RedrawGauge() {
    const uploadlist::UploadList& list = f_.uploadList();
    if (f_.widgets().gauge) {
        f_.widgets().gauge->SetFigures(list.usedPercent, list.requiredBytes(), list.totalBytes,
                                       list.freeBytes);
    }
}

void UploadListPanel::AddLibrarySelection() {
    BitstreamListModel& model = f_.libraryModel();
    std::vector<const catalogue::BitstreamEntry*> selected;
    for (int row : f_.widgets().libraryList->SelectedRows()) selected.push_back(&model.Entry(row));
    if (!selected.empty() && f_.services().messages) {
        const std::size_t added = f_.uploadList().AddLibrarySelection(
            selected, f_.loadedModel().Names(), *f_.services().messages);
        SyncBox();
        if (added > 0 && f_.widgets().upload) f_.widgets().upload->setEnabled(true);
    }
    f_.documents().UpdateTitle();
    RedrawGauge();
}

void UploadListPanel::AddLoadedSelection() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::string> names;
    for (int row : f_.widgets().loadedList->SelectedRows()) {
        names.push_back(f_.loadedModel().Name(row));
    }
    if (!names.empty() && f_.services().messages) {
        const std::size_t added =
            f_.uploadList().AddLoadedSelection(names, f_.libraryIndex(), *f_.services().messages);
        SyncBox();
        if (added > 0 && f_.widgets().upload) f_.widgets().upload->setEnabled(true);
    }
    QApplication::restoreOverrideCursor();
    f_.documents().UpdateTitle();
    RedrawGauge();
}

void UploadListPanel::RemoveSelected() {
    QListWidget* box = f_.widgets().uploadBox;
    std::vector<std::size_t> rows;
    for (QListWidgetItem* item : box->selectedItems()) {
        rows.push_back(static_cast<std::size_t>(box->row(item)));
    }
    std::sort(rows.begin(), rows.end());
    const bool removed = f_.uploadList().RemoveSelected(rows);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        delete box->takeItem(static_cast<int>(*it));
    }
    if (removed) f_.documents().UpdateTitle();
    if (box->count() > 0) {
        box->setCurrentRow(0);
    } else {
        if (f_.widgets().remove) f_.widgets().remove->setEnabled(false);
        if (f_.widgets().upload) f_.widgets().upload->setEnabled(false);
    }
    RedrawGauge();
}

void UploadListPanel::SelectAll() {
    if (HasFocus(f_.widgets().libraryList)) {
        f_.widgets().libraryList->selectAll();
    } else if (HasFocus(f_.widgets().uploadBox)) {
        f_.widgets().uploadBox->selectAll();
    }
}

void UploadListPanel::OnSelectionChange() {
    if (f_.widgets().uploadBox->currentItem() && f_.widgets().remove) {
        f_.widgets().remove->setEnabled(true);
    }
}

void UploadListPanel::OnBeginDrag(BitstreamListView* source, QPoint pressPos, QPoint cursorPos,
                                  int pressedRow) {
    QWidget* window = f_.widgets().window ? f_.widgets().window : source->window();
    QWidget* viewport = source->viewport();
    const QRect item = source->visualRect(source->model()->index(pressedRow, 0));
    const int selected = static_cast<int>(source->SelectedRows().size());
    const uploadlist::DragBox box = uploadlist::DragRect(
        {item.left(), item.top(), item.right() + 1, item.bottom() + 1}, cursorPos.x(),
        source->columnWidth(0), item.height(), std::max(selected, 1));
    bool dropped = false;
    QPoint drop;
    if (box.Contains(pressPos.x(), pressPos.y())) {
        const QRect rect(viewport->mapTo(window, QPoint(box.left, box.top)),
                         QSize(box.right - box.left, box.bottom - box.top));
        DragTracker tracker(window);
        dropped = tracker.Track(rect, viewport->mapTo(window, cursorPos), &drop);
    }
    if (dropped) {
        QWidget* target = f_.widgets().uploadBox->viewport();
        if (target->rect().contains(target->mapFrom(window, drop))) {
            if (source == f_.widgets().libraryList) {
                AddLibrarySelection();
            } else {
                AddLoadedSelection();
            }
            return;  // both already refresh the title and the gauge
        }
    }
    f_.documents().UpdateTitle();
    RedrawGauge();
}

}  // namespace zr415::gui
