#include "gui/app/LoaderApp.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include "core/app/DesktopCommandLine.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/settings/SettingsFile.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/app/MainDialog.h"
#include "gui/msgbox/CMessageBoxDialog.h"
#include "gui/services/PortService.h"
#include "gui/services/SettingsService.h"
#include "gui/uploadlist/DocumentCommands.h"

namespace zr415::gui {

LoaderApp::LoaderApp(PortService& link, SettingsService& settings, FileDialogs& fileDialogs,
                     unit::UnitLink* unit)
    : link_(link),
      unit_(unit),
      settings_(settings),
      fileDialogs_(fileDialogs),
      ports_(link, settings, *this) {
    // Any use of the settings may find the file unusable; the user hears of it once, after
    // the use is over (it may be in the middle of building a window).
    settings::SettingsFile::SetKeptAsideNotice([this](const settings::KeptAsideSettings& aside) {
        const std::string text = settings::DescribeKeptAside(aside);
        QTimer::singleShot(0, &noticeContext_, [this, text] {
            DoMessageBox(0, text, msgbox::MB_OK | msgbox::MB_ICONEXCLAMATION);
        });
    });
}

LoaderApp::~LoaderApp() { settings::SettingsFile::SetKeptAsideNotice({}); }

MainDialog* LoaderApp::MainWindow() const { return mainWindow_.data(); }

int LoaderApp::InitInstance() {
    StartUp();
    if (listFileToOpen_.empty()) {
        RunMainWindow();
    } else {
        // After the start-up Refresh, so the names on the unit are known to the file's reader.
        RunMainWindow([this](MainDialog& d) {
            auto open = [this, &d] {
                // A file that cannot be read is named, not passed over in silence.
                const std::string problem = app::ListFileProblem(listFileToOpen_);
                if (!problem.empty()) {
                    DoMessageBox(
                        res::sid::kListFileNotOpened,
                        res::Text(res::sid::kListFileNotOpened, {listFileToOpen_, problem}),
                        msgbox::MB_OK | msgbox::MB_ICONEXCLAMATION);
                    return;
                }
                d.Features().documents().OpenPath(listFileToOpen_);
            };
            if (d.StartupWorkDone()) {
                open();
            } else {
                QObject::connect(&d, &MainDialog::StartupWorkFinished, &d, open,
                                 Qt::SingleShotConnection);
            }
        });
    }
    return 0;
}

void LoaderApp::StartUp() {
    ports_.State() = PortState{};
    if (settings_.LoadIsFirstRun()) {
        ports_.FirstRunPortSetup();
    } else {
        ports_.ValidatePortSelection();
    }
    // A folder that is gone (an unplugged drive, a disc not inserted) is replaced for this run
    // only, so it is there again once the drive is back; the user is told. The library root's
    // absence shows on the main window's scan line instead.
    const std::string start = QDir::currentPath().toStdString();
    std::string folder = settings_.CurrentLibraryDirectory();
    for (const auto& f : settings_.FallBackMissingFolders(start)) {
        if (f.replacement.empty()) continue;
        if (f.valueName == "Current Library Directory") folder = f.replacement;
        DoMessageBox(
            res::sid::kStoredFolderNotFound,
            res::Text(res::sid::kStoredFolderNotFound, {f.valueName, f.missing, f.replacement}),
            msgbox::MB_OK | msgbox::MB_ICONEXCLAMATION);
    }
    // A folder that cannot be made current leaves the start folder current.
    if (!folder.empty()) QDir::setCurrent(QString::fromStdString(folder));
}

int LoaderApp::RunMainWindow(const std::function<void(MainDialog&)>& onShown) {
    MainDialogContext context;
    context.messages = this;
    context.link = &link_;
    context.settings = &settings_;
    context.fileDialogs = &fileDialogs_;
    context.ports = &ports_;
    context.unit = unit_;
    MainDialog dialog(context);
    mainWindow_ = &dialog;
    if (onShown) {
        QTimer::singleShot(0, &dialog, [&dialog, onShown] { onShown(dialog); });
    }
    const int result = dialog.exec();
    mainWindow_ = nullptr;
    return result;
}

QWidget* LoaderApp::MessageOwner() const {
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return mainWindow_.data();
}

int LoaderApp::DoMessageBox(std::uint32_t messageId, const std::string& text, std::uint32_t style) {
    if (responder_) return responder_->DoMessageBox(messageId, text, style);
    CMessageBoxDialog box(MessageOwner(), text, std::string(), style, messageId, &settings_);
    return box.ShowModal();
}

}  // namespace zr415::gui
