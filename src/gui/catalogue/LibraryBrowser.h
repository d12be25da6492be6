#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <string>

#include "core/catalogue/LibraryIndex.h"
#include "core/catalogue/LibraryScanner.h"

class QLabel;
class QWidget;

namespace zr415::msgbox {
class MessageHook;
}

namespace zr415::gui {

class BitstreamListModel;
class FileDialogs;
class SettingsService;

// The current library folder (Browse, the folder scan into the library list) and the library
// root (Library Root..., the scanner thread that fills the library index, and its status line).
class LibraryBrowser : public QObject {
    Q_OBJECT
public:
    // Without `settings` no folder is stored or read, and there is no library root to walk.
    LibraryBrowser(BitstreamListModel& library, FileDialogs* fileDialogs, SettingsService* settings,
                   QWidget* window, QLabel* curPath, QLabel* scanning, QObject* parent = nullptr);
    ~LibraryBrowser() override;
    // Where a refused folder choice is reported; none: refused without a word.
    void SetMessages(msgbox::MessageHook* messages) { messages_ = messages; }

    // Shows `folder` as the current one and fills the library list from it.
    void ShowFolder(const QString& folder);
    // Fills the library list from `folder` under the progress window, which Escape stops.
    void ScanFolder(const QString& folder);
    void BrowseForLibraryFolder();
    void ChooseLibraryRoot();
    // Takes the root from the settings and starts the scanner with a walk requested; a stored
    // root that is not there is not walked, and the scan line says so.
    void StartScanner();
    // Tells the scanner to stop; StopScanner also waits for it.
    void StopScanning();
    void StopScanner();
    // Shows "Scanning library...found N files" while a walk is under way, else hides it.
    void OnStatusTimer();

    // Every bitstream file under the library root, as far as the scanner has come.
    const catalogue::LibraryIndex& Index() const { return index_; }
    catalogue::LibraryIndex& Index() { return index_; }
    catalogue::LibraryScanner& Scanner() { return scanner_; }
    // Escape polls made by the last ScanFolder.
    std::size_t LastScanPolls() const { return lastScanPolls_; }
    // The stored library root that was not found at start-up and is not walked; empty when the
    // root is walked.
    const std::string& MissingRoot() const { return missingRoot_; }

private:
    // True, after saying so, when `folder` or a bitstream path in it is longer than a record
    // holds; such a folder is not taken.
    bool RefuseLongFolder(const QString& folder);
    void ShowMissingRoot();

    BitstreamListModel& library_;
    msgbox::MessageHook* messages_ = nullptr;
    FileDialogs* fileDialogs_;
    SettingsService* settings_;
    QWidget* window_;
    QLabel* curPath_;
    QLabel* scanning_;
    // The index outlives the scanner thread that fills it.
    catalogue::LibraryIndex index_;
    catalogue::LibraryScanner scanner_{index_};
    std::size_t lastScanPolls_ = 0;
    std::string missingRoot_;
};

}  // namespace zr415::gui
