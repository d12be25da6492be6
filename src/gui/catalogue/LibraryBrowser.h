#pragma once

#include <QString>
#include <cstddef>

namespace zr415::gui {

class DesktopFeatures;

// The current library folder (Browse, the folder scan into the library list) and the library
// root (Library Root..., the scanner thread and its status line).
class LibraryBrowser {
public:
    explicit LibraryBrowser(DesktopFeatures& features);

    // Fills the library list from `folder` under the progress window, which Escape stops.
    void ScanFolder(const QString& folder);
    void BrowseForLibraryFolder();
    void ChooseLibraryRoot();
    // Takes the root from the settings and starts the scanner with a walk requested.
    void StartScanner();
    // Shows "Scanning library...found N files" while a walk is under way, else hides it.
    void OnStatusTimer();

    // Escape polls made by the last ScanFolder.
    std::size_t LastScanPolls() const { return lastScanPolls_; }

private:
    // True, after saying so, when `folder` or a bitstream path in it is longer than a record
    // holds; such a folder is not taken.
    bool RefuseLongFolder(const QString& folder);

    DesktopFeatures& f_;
    std::size_t lastScanPolls_ = 0;
};

}  // namespace zr415::gui
