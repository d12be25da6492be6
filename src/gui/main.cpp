// zr415-ozevez: the desktop tool. Its one optional argument is a list file to open (a file
// manager passes one); Qt gets only the program name.
#include <QApplication>
#include <QFileInfo>

#include "core/settings/SettingsPortResolver.h"
#include "core/unit/UnitLink.h"
#include "gui/app/LoaderApp.h"
#include "gui/services/AppShellSettings.h"
#include "gui/services/QtFileDialogs.h"
#include "gui/unit/UnitShellLink.h"
#include "gui/widgets/GuiResources.h"

int main(int argc, char** argv) {
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("zr415-ozevez"));
    QApplication::setDesktopFileName(QStringLiteral("zr415-ozevez"));
    zr415::gui::InitGuiResources();
    QApplication::setWindowIcon(zr415::gui::ApplicationIcon());

    // The only link to the unit, closed until start-up chooses a port.
    static zr415::unit::UnitLink unitLink;
    zr415::gui::UnitShellLink link(unitLink);
    link.SetPortResolver(zr415::settings::SettingsPortResolver());
    zr415::gui::AppShellSettings settings;
    zr415::gui::QtFileDialogs dialogs;
    zr415::gui::LoaderApp loader(link, settings, dialogs);
    if (argc >= 2 && argv[1][0] != '\0') {
        // Made absolute now: start-up changes the current folder to the library's.
        loader.SetListFileToOpen(
            QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toStdString());
    }
    return loader.InitInstance();
}
