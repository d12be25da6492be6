// zr415-ozevez: the desktop tool. It reads no command line: Qt gets only the program name.
#include <QApplication>

#include "core/settings/SettingsPortResolver.h"
#include "core/unit/UnitLink.h"
#include "gui/app/LoaderApp.h"
#include "gui/services/AppShellSettings.h"
#include "gui/services/QtFileDialogs.h"
#include "gui/unit/UnitShellLink.h"
#include "gui/widgets/GuiResources.h"

int main(int, char** argv) {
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
    return loader.InitInstance();
}
