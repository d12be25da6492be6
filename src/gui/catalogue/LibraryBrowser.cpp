#include "gui/catalogue/LibraryBrowser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <cstdio>

#include "core/catalogue/FolderScan.h"
#include "core/res/StringTable.h"
#include "core/settings/AppSettings.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/services/FileDialogs.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/InlineOperation.h"
#include "gui/widgets/ScanProgressWindow.h"

namespace zr415::gui {

namespace {

constexpr std::uint32_t kBrowseTitle = 57605;
constexpr std::uint32_t kRootTitle = 57606;
constexpr qint64 kRepaintMs = 50;

QString Text(std::uint32_t id) { return QString::fromStdString(res::LoadString(id)); }

}  // namespace

LibraryBrowser::LibraryBrowser(DesktopFeatures& features) : f_(features) {}

void LibraryBrowser::ScanFolder(const QString& folder) {
    QWidget* window = f_.widgets().window;
    ScanProgressWindow progress(window);
    progress.Open();
    f_.libraryModel().Clear();
    lastScanPolls_ = 0;
    // A folder that cannot be made current gives an empty list, without a message.
    if (!QDir::setCurrent(folder)) return;
    InlineOperation operation;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    catalogue::FolderScanResult result = catalogue::ScanFolder(folder.toStdString(), [&] {
        ++lastScanPolls_;
        const bool escape = operation.PollEscape();
        // Both windows stay drawn; redrawing them at every poll of a fast disk would
        // cost more than the scan itself.
        if (sinceRepaint.elapsed() >= kRepaintMs) {
            sinceRepaint.restart();
            progress.repaint();
            if (window) window->repaint();
        }
        return escape;
    });
    f_.libraryModel().SetRows(std::move(result.entries));
}

void LibraryBrowser::BrowseForLibraryFolder() {
    if (!f_.services().fileDialogs) return;
    settings::AppSettings settings;
    settings.Load();
    const QString folder = f_.services().fileDialogs->BrowseForFolder(
        f_.widgets().window, Text(kBrowseTitle),
        QString::fromStdString(settings.currentLibraryDirectory));
    if (folder.isEmpty()) return;
    if (f_.widgets().curPath) f_.widgets().curPath->setText(folder.left(260));
    ScanFolder(folder);
    settings::AppSettings store;
    store.SetCurrentLibraryDirectory(folder.toStdString());
}

void LibraryBrowser::ChooseLibraryRoot() {
    catalogue::LibraryScanner& scanner = f_.scanner();
    scanner.AbortWalk();
    if (f_.services().fileDialogs) {
        settings::AppSettings settings;
        settings.Load();
        const QString root = f_.services().fileDialogs->BrowseForFolder(
            f_.widgets().window, Text(kRootTitle),
            QString::fromStdString(settings.libraryRootDirectory));
        if (!root.isEmpty()) {
            scanner.SetRoot(root.toStdString());
            settings::AppSettings store;
            store.SetLibraryRootDirectory(root.toStdString());
        }
    }
    // Chosen or cancelled, the walk starts again.
    scanner.RequestWalk();
}

void LibraryBrowser::StartScanner() {
    settings::AppSettings settings;
    settings.Load();
    f_.scanner().SetRoot(settings.libraryRootDirectory);
    f_.scanner().Start();
}

void LibraryBrowser::OnStatusTimer() {
    QLabel* line = f_.widgets().scanning;
    if (!line) return;
    if (f_.scanner().Walking()) {
        char text[64];
        std::snprintf(text, sizeof text, "Scanning library...found %d files",
                      static_cast<int>(f_.libraryIndex().Count()));
        line->setText(QString::fromLatin1(text));
        line->show();
    } else {
        line->hide();
    }
}

}  // namespace zr415::gui
