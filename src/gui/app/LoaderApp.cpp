#include "gui/app/LoaderApp.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include "core/app/DesktopCommandLine.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/settings/RegistryStore.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/app/MainDialog.h"
#include "gui/msgbox/CMessageBoxDialog.h"
#include "gui/services/ShellLink.h"
#include "gui/services/ShellSettings.h"
#include "gui/unit/PortSelection.h"
#include "gui/uploadlist/DocumentCommands.h"

namespace zr415::gui {

LoaderApp::LoaderApp(ShellLink& link, ShellSettings& settings, FileDialogs& fileDialogs)
    : link_(link), settings_(settings), fileDialogs_(fileDialogs) {
    // Any use of the settings may find the file unusable; the user hears of it once, after
    // the use is over (it may be in the middle of building a window).
    settings::RegistryStore::SetKeptAsideNotice([this](const settings::KeptAsideSettings& aside) {
        const std::string text = settings::DescribeKeptAside(aside);
        QTimer::singleShot(0, &noticeContext_, [this, text] {
            DoMessageBox(0, text, msgbox::MB_OK | msgbox::MB_ICONEXCLAMATION);
        });
    });
}

LoaderApp::~LoaderApp() { settings::RegistryStore::SetKeptAsideNotice({}); }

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
                    DoMessageBox(res::sid::kListFileNotOpened,
                                 res::FormatMessage(res::LoadString(res::sid::kListFileNotOpened),
                                                    {listFileToOpen_, problem}),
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
    ports_ = PortState{};
    PortSelection selection(ports_, link_, settings_, *this);
    if (settings_.LoadIsFirstRun()) {
        selection.FirstRunPortSetup();
    } else {
        selection.ValidatePortSelection();
    }
    // A folder that is gone (an unplugged drive) costs only its own value, and the user is told.
    for (const auto& f : settings_.FallBackMissingFolders()) {
        DoMessageBox(res::sid::kStoredFolderNotFound,
                     res::FormatMessage(res::LoadString(res::sid::kStoredFolderNotFound),
                                        {f.valueName, f.missing, f.replacement}),
                     msgbox::MB_OK | msgbox::MB_ICONEXCLAMATION);
    }
    const std::string folder = settings_.CurrentLibraryDirectory();
    // A folder that is gone leaves the start folder current.
    if (!folder.empty()) QDir::setCurrent(QString::fromStdString(folder));
}

int LoaderApp::RunMainWindow(const std::function<void(MainDialog&)>& onShown) {
    MainDialogContext context;
    context.messages = this;
    context.link = &link_;
    context.settings = &settings_;
    context.fileDialogs = &fileDialogs_;
    context.portAvailable = ports_.portAvailable;
    context.currentPortIndex = ports_.selectedPortIndex;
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
    CMessageBoxDialog box(MessageOwner(), text, std::string(), style, messageId);
    return box.ShowModal();
}

}  // namespace zr415::gui
