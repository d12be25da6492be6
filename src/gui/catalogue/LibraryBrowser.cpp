#include "gui/catalogue/LibraryBrowser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>

#include "core/catalogue/FolderPathLimit.h"
#include "core/catalogue/FolderScan.h"
#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "gui/services/FileDialogs.h"
#include "gui/services/SettingsService.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/InputBlocker.h"
#include "gui/widgets/ScanProgressWindow.h"

namespace zr415::gui {

namespace {

constexpr qint64 kRepaintMs = 250;
constexpr qint64 kEventsMs = 10;

QString Text(std::uint32_t id) { return QString::fromStdString(res::Text(id)); }

}  // namespace

LibraryBrowser::LibraryBrowser(BitstreamListModel& library, FileDialogs* fileDialogs,
                               SettingsService* settings, QWidget* window, QLabel* curPath,
                               QLabel* scanning, QObject* parent)
    : QObject(parent),
      library_(library),
      fileDialogs_(fileDialogs),
      settings_(settings),
      window_(window),
      curPath_(curPath),
      scanning_(scanning) {}

LibraryBrowser::~LibraryBrowser() {
    // Whichever way the window went, the scanner thread stops before the index it fills.
    StopScanner();
}

bool LibraryBrowser::RefuseLongFolder(const QString& folder) {
    const std::string path = folder.toStdString();
    if (catalogue::FolderFitsRecords(path)) return false;
    // Stored, it would be dropped or show files whose paths a record cannot hold.
    if (messages_) {
        messages_->DoMessageBox(res::sid::kFolderPathTooLong,
                                res::Text(res::sid::kFolderPathTooLong,
                                          {path, std::to_string(catalogue::kMaxRecordPathChars)}),
                                msgbox::MB_OK | msgbox::MB_ICONEXCLAMATION);
    }
    return true;
}

void LibraryBrowser::ShowFolder(const QString& folder) {
    if (curPath_) curPath_->setText(folder.left(260));
    ScanFolder(folder);
}

void LibraryBrowser::ScanFolder(const QString& folder) {
    QWidget* window = window_;
    ScanProgressWindow progress(window);
    progress.Open();
    library_.Clear();
    lastScanPolls_ = 0;
    // A folder that cannot be made current gives an empty list, without a message.
    if (!QDir::setCurrent(folder)) return;
    InputBlocker operation;
    QElapsedTimer sinceRepaint, sinceEvents;
    sinceRepaint.start();
    catalogue::FolderScanResult result = catalogue::ScanFolder(folder.toStdString(), [&] {
        ++lastScanPolls_;
        // Events are served at the first poll and then every few milliseconds at most: served
        // at every poll of a fast disk, they would cost more than the listing itself.
        if (sinceEvents.isValid() && sinceEvents.elapsed() < kEventsMs) return false;
        sinceEvents.start();
        const bool escape = operation.PollEscape();
        // Both windows stay drawn. Nothing in them changes during a scan and the events
        // served above repair what another window uncovers, so a full redraw, which costs a
        // fast scan more than its listing, is only a fallback a few times a second.
        if (sinceRepaint.elapsed() >= kRepaintMs) {
            sinceRepaint.restart();
            progress.repaint();
            if (window) window->repaint();
        }
        return escape;
    });
    library_.SetRows(std::move(result.entries));
}

void LibraryBrowser::BrowseForLibraryFolder() {
    if (!fileDialogs_) return;
    const std::string stored = settings_ ? settings_->CurrentLibraryDirectory() : std::string();
    const QString folder = fileDialogs_->BrowseForFolder(
        window_, Text(res::sid::kBrowseLibraryFolder), QString::fromStdString(stored));
    if (folder.isEmpty() || RefuseLongFolder(folder)) return;
    ShowFolder(folder);
    // Browsing the stored folder again, to list it afresh, leaves the settings file alone:
    // writing the same value would flush the file and its folder to disk for nothing.
    if (settings_ && settings_->CurrentLibraryDirectory() != folder.toStdString())
        settings_->StoreCurrentLibraryDirectory(folder.toStdString());
}

void LibraryBrowser::ChooseLibraryRoot() {
    scanner_.AbortWalk();
    if (fileDialogs_) {
        const std::string stored = settings_ ? settings_->LibraryRootDirectory() : std::string();
        const QString root = fileDialogs_->BrowseForFolder(
            window_, Text(res::sid::kBrowseLibraryRoot), QString::fromStdString(stored));
        if (!root.isEmpty() && !RefuseLongFolder(root)) {
            scanner_.SetRoot(root.toStdString());
            if (settings_) settings_->StoreLibraryRootDirectory(root.toStdString());
            missingRoot_.clear();
        } else if (!missingRoot_.empty() &&
                   QFileInfo(QString::fromStdString(missingRoot_)).isDir()) {
            scanner_.SetRoot(missingRoot_);  // the stored root is back
            missingRoot_.clear();
        }
    }
    if (!missingRoot_.empty()) return;  // still nothing to walk
    if (scanning_) scanning_->setToolTip(QString());
    // Chosen or cancelled, the walk starts again.
    scanner_.Start();
    scanner_.RequestWalk();
}

void LibraryBrowser::StartScanner() {
    missingRoot_.clear();
    if (!settings_) return;  // no root to walk
    for (const auto& f : settings_->FallBackMissingFolders(QDir::currentPath().toStdString()))
        if (f.replacement.empty()) missingRoot_ = f.missing;
    if (!missingRoot_.empty()) {
        // Typically the unit's disc not inserted: nothing to walk this run, and the stored root
        // stays for the next. Choosing a root, or cancelling once it is back, walks it.
        ShowMissingRoot();
        return;
    }
    scanner_.SetRoot(settings_->LibraryRootDirectory());
    scanner_.Start();
}

void LibraryBrowser::ShowMissingRoot() {
    if (!scanning_) return;
    scanning_->setText(QString::fromStdString(res::Text(res::sid::kLibraryRootMissing)));
    scanning_->setToolTip(
        QString::fromStdString(res::Text(res::sid::kLibraryRootMissingTip, {missingRoot_})));
    scanning_->show();
}

void LibraryBrowser::StopScanning() { scanner_.Stop(); }

void LibraryBrowser::StopScanner() {
    scanner_.Stop();
    scanner_.Join();
}

void LibraryBrowser::OnStatusTimer() {
    QLabel* line = scanning_;
    if (!line) return;
    if (!missingRoot_.empty()) return;  // the line says the root is missing
    if (scanner_.Walking()) {
        line->setText(QString::fromStdString(
            res::Text(res::sid::kScanningLibrary, {std::to_string(index_.Count())})));
        line->show();
    } else {
        line->hide();
    }
}

}  // namespace zr415::gui
