#pragma once

#include <QObject>
#include <QPoint>

class QListWidget;
class QPushButton;
class QWidget;

namespace zr415::catalogue {
class LibraryIndex;
}
namespace zr415::msgbox {
class MessageHook;
}
namespace zr415::session {
class UnitSession;
}

namespace zr415::gui {

class BitstreamListView;
class MemoryGauge;
class SharedUploadList;

// The upload list box and its buttons: adding from either bitstream list (drop or Enter),
// Remove and Delete, Ctrl+A, the Remove button following the selection. The box and the memory
// gauge follow every announced change of the upload list.
class UploadListPanel : public QObject {
    Q_OBJECT
public:
    // `index` is the library index the unit's names are looked up in; `unit` the unit whose
    // names additions are checked against; the lists are read for their selections, the other
    // controls belong to the panel.
    UploadListPanel(SharedUploadList& uploads, const catalogue::LibraryIndex& index,
                    const session::UnitSession& unit, msgbox::MessageHook* messages,
                    QWidget* window, BitstreamListView* libraryList, BitstreamListView* loadedList,
                    QListWidget* box, MemoryGauge* gauge, QPushButton* upload, QPushButton* remove,
                    QObject* parent = nullptr);

    void AddLibrarySelection();
    void AddLoadedSelection();
    void RemoveSelected();
    void SelectAll();
    void OnSelectionChange();
    // Tracks a drag that began in `source` and adds its selection when dropped on the list box.
    void OnBeginDrag(BitstreamListView* source, QPoint pressPos, QPoint cursorPos, int pressedRow);

    // Makes the list box show the upload list's entries, keeping the items that stay.
    void SyncBox();
    void RedrawGauge();

    // A list file was read: its entries may be sent.
    void OnListFileRead();
    // An upload ended: with nothing left to send, Upload is off.
    void OnUploadFinished();

private:
    void OnListChanged();

    SharedUploadList& uploads_;
    const catalogue::LibraryIndex& index_;
    const session::UnitSession& unit_;
    msgbox::MessageHook* messages_;
    QWidget* window_;
    BitstreamListView* libraryList_;
    BitstreamListView* loadedList_;
    QListWidget* box_;
    MemoryGauge* gauge_;
    QPushButton* upload_;
    QPushButton* remove_;
};

}  // namespace zr415::gui
