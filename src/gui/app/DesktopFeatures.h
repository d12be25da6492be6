#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "core/catalogue/LibraryIndex.h"
#include "core/catalogue/LibraryScanner.h"
#include "core/catalogue/RowSort.h"
#include "core/uploadlist/UploadList.h"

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

namespace zr415::gui {

class BitstreamListModel;
class BitstreamListView;
class DocumentCommands;
class FileDialogs;
class LibraryBrowser;
class MemoryGauge;
class UnitOperations;
class UploadListPanel;

// The main window's controls that the features fill and read. The window owns them.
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
};

// The state the main window's features share (the two bitstream lists, the upload list and
// its document, the library index and its scanner, the sort direction) and the feature
// objects that act on it.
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

    const FeatureWidgets& widgets() const { return widgets_; }
    const FeatureServices& services() const { return services_; }
    BitstreamListModel& libraryModel() { return *libraryModel_; }
    BitstreamListModel& loadedModel() { return *loadedModel_; }
    uploadlist::UploadList& uploadList() { return uploadList_; }
    catalogue::LibraryIndex& libraryIndex() { return libraryIndex_; }
    catalogue::LibraryScanner& scanner() { return scanner_; }
    catalogue::SortState& sortState() { return sortState_; }
    std::string& documentPath() { return documentPath_; }

    LibraryBrowser& library() { return *library_; }
    UploadListPanel& panel() { return *panel_; }
    UnitOperations& unitOps() { return *unitOps_; }
    DocumentCommands& documents() { return *documents_; }

private:
    void OnColumnClick(BitstreamListView* list, int column);

    FeatureWidgets widgets_;
    FeatureServices services_;
    BitstreamListModel* libraryModel_;
    BitstreamListModel* loadedModel_;
    uploadlist::UploadList uploadList_;
    std::string documentPath_;
    catalogue::SortState sortState_;
    // The index outlives the scanner thread that fills it.
    catalogue::LibraryIndex libraryIndex_;
    catalogue::LibraryScanner scanner_{libraryIndex_};
    std::unique_ptr<LibraryBrowser> library_;
    std::unique_ptr<UploadListPanel> panel_;
    std::unique_ptr<UnitOperations> unitOps_;
    std::unique_ptr<DocumentCommands> documents_;
    bool shutDown_ = false;
};

}  // namespace zr415::gui
