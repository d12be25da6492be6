#pragma once

#include <QObject>
#include <QPoint>
#include <memory>

#include "core/catalogue/RowSort.h"

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace zr415::msgbox {
class MessageHook;
}
namespace zr415::unit {
class UnitLink;
}
namespace zr415::session {
class UnitSession;
}

namespace zr415::gui {

class BitstreamListModel;
class BitstreamListView;
class DocumentCommands;
class FileDialogs;
class LibraryBrowser;
class MemoryGauge;
class UnitOperations;
class SettingsService;
class SharedUploadList;
class UploadListPanel;

// The main window's controls that the features fill and read: the one list of them. The
// window creates the controls and owns them.
struct FeatureWidgets {
    QWidget* window = nullptr;
    BitstreamListView* libraryList = nullptr;
    BitstreamListView* loadedList = nullptr;
    QListWidget* uploadBox = nullptr;
    MemoryGauge* gauge = nullptr;
    QPushButton* upload = nullptr;
    QPushButton* remove = nullptr;
    QLabel* curPath = nullptr;
    QLabel* scanning = nullptr;
};

// How the features reach the user and the unit.
struct FeatureServices {
    msgbox::MessageHook* messages = nullptr;
    FileDialogs* fileDialogs = nullptr;
    unit::UnitLink* link = nullptr;
    // The folders and column widths; none: nothing is read or stored.
    SettingsService* settings = nullptr;
};

// The wiring of the main window's features. It makes the shared models (the two bitstream
// lists, the upload list), hands each feature what it uses, connects one feature's
// announcements to another's handlers, and dispatches the commands. No feature sees it.
class DesktopFeatures : public QObject {
    Q_OBJECT
public:
    DesktopFeatures(const FeatureWidgets& widgets, const FeatureServices& services,
                    QObject* parent = nullptr);
    ~DesktopFeatures() override;

    // Start-up: columns with their stored widths, the current folder scanned, the gauge, the
    // title and the library scanner. The quiet Refresh is the caller's, once the window shows.
    void Start();
    // Stops the scanner and waits for it, then stores the column widths. Safe to call twice.
    void Shutdown();

    // Runs the handler of a command or control id; false when it is not a feature command.
    bool OnCommand(int id);
    // Enter: adds the focused list's selection to the upload list.
    void OnDefaultAction();
    void OnStatusTimer();

    // The upload list and the features the window drives.
    SharedUploadList& uploadList() { return *uploads_; }
    LibraryBrowser& library() { return *library_; }
    UploadListPanel& panel() { return *panel_; }
    UnitOperations& unitOps() { return *unitOps_; }
    // The unit the window shows: its snapshot is what Loaded Bitstreams and the gauge show.
    session::UnitSession& unit() { return *unit_; }
    DocumentCommands& documents() { return *documents_; }

private:
    void OnColumnClick(BitstreamListView* list, int column);
    void ShowUploadBoxMenu(QPoint pos);

    FeatureWidgets widgets_;
    SettingsService* settings_;
    BitstreamListModel* libraryModel_;
    BitstreamListModel* loadedModel_;
    SharedUploadList* uploads_;
    // One sort direction for both lists and every column.
    catalogue::SortState sortState_;
    std::unique_ptr<session::UnitSession> unit_;
    std::unique_ptr<LibraryBrowser> library_;
    std::unique_ptr<UploadListPanel> panel_;
    std::unique_ptr<UnitOperations> unitOps_;
    std::unique_ptr<DocumentCommands> documents_;
    bool shutDown_ = false;
};

}  // namespace zr415::gui
