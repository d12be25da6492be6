// zr415-ozevez: the desktop tool. Its command line is read before the toolkit starts, so
// --help and --version work without a display; the toolkit gets only its own options, and the
// one optional argument is a list file to open (a file manager passes one).
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app/DesktopCommandLine.h"
#include "core/settings/SettingsPortResolver.h"
#include "core/unit/UnitLink.h"
#include "core/version/ProgramVersion.h"
#include "gui/app/LoaderApp.h"
#include "gui/services/AppSettingsService.h"
#include "gui/services/QtFileDialogs.h"
#include "gui/unit/LinkPortService.h"
#include "gui/widgets/GuiResources.h"

namespace {
constexpr int kExitUsage = 2;
}

int main(int argc, char** argv) {
    using zr415::app::DesktopCommandLine;
    const DesktopCommandLine line =
        zr415::app::ParseDesktopCommandLine(std::vector<std::string>(argv, argv + argc));
    switch (line.action) {
        case DesktopCommandLine::Action::Help:
            std::fputs(zr415::app::DesktopUsage().c_str(), stdout);
            return 0;
        case DesktopCommandLine::Action::Version:
            std::printf("%s\n", zr415::version::ProgramVersionText("zr415-ozevez").c_str());
            return 0;
        case DesktopCommandLine::Action::Usage:
            std::fprintf(stderr, "zr415-ozevez: %s\n\n%s", line.error.c_str(),
                         zr415::app::DesktopUsage().c_str());
            return kExitUsage;
        case DesktopCommandLine::Action::Run:
            break;
    }

    // The toolkit may take words out of its arguments; they stay alive for the whole run.
    std::vector<std::string> toolkitWords = line.toolkitArgs;
    std::vector<char*> toolkitArgv;
    for (std::string& w : toolkitWords) toolkitArgv.push_back(w.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitWords.size());
    QApplication app(toolkitArgc, toolkitArgv.data());
    QApplication::setApplicationName(QStringLiteral("zr415-ozevez"));
    QApplication::setDesktopFileName(QStringLiteral("zr415-ozevez"));
    zr415::gui::InitGuiResources();
    QApplication::setWindowIcon(zr415::gui::ApplicationIcon());

    // The only link to the unit, closed until start-up chooses a port.
    static zr415::unit::UnitLink unitLink;
    zr415::gui::LinkPortService link(unitLink);
    link.SetPortResolver(zr415::settings::SettingsPortResolver());
    zr415::gui::AppSettingsService settings;
    zr415::gui::QtFileDialogs dialogs;
    zr415::gui::LoaderApp loader(link, settings, dialogs, &unitLink);
    if (!line.listFile.empty()) {
        // Made absolute now: start-up changes the current folder to the library's.
        loader.SetListFileToOpen(QFileInfo(QString::fromLocal8Bit(line.listFile.c_str()))
                                     .absoluteFilePath()
                                     .toStdString());
    }
    return loader.InitInstance();
}
