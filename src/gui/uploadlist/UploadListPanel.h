#pragma once

#include <QPoint>

namespace zr415::gui {

class BitstreamListView;
class DesktopFeatures;

// The upload list box and its buttons: adding from either bitstream list (drop or Enter),
// Remove and Delete, Ctrl+A, the Remove button following the selection, and the memory
// gauge, redrawn after every change.
class UploadListPanel {
public:
    explicit UploadListPanel(DesktopFeatures& features);

    // Connects the list box's selection notification.
    void Connect();

    void AddLibrarySelection();
    void AddLoadedSelection();
    void RemoveSelected();
    void SelectAll();
    void OnSelectionChange();
    // Tracks a drag that began in `source` and adds its selection when dropped on the list box.
    void OnBeginDrag(BitstreamListView* source, QPoint pressPos, QPoint cursorPos, int pressedRow);

    // Makes the list box show the upload list's entries (after a list file was read or
    // entries were appended or sent).
    void SyncBox();
    void RedrawGauge();

private:
    DesktopFeatures& f_;
};

}  // namespace zr415::gui
