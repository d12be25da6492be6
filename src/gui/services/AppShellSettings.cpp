/*
 * Answers the shell's settings questions, each by one short-lived AppSettings that is loaded for
 * reads and written through its setter for the port index.
 */
#include "gui/services/AppShellSettings.h"

#include "core/settings/AppSettings.h"

namespace zr415::gui {

bool AppShellSettings::LoadIsFirstRun() {
    settings::AppSettings s;
    // True on a first run.
    return s.Load();
}

int AppShellSettings::StoredPortIndex() {
    settings::AppSettings s;
    s.Load();
    return s.portIndex;
}

void AppShellSettings::StorePortIndex(int index) {
    settings::AppSettings s;
    s.SetPortIndex(index);
}

std::string AppShellSettings::CurrentLibraryDirectory() {
    settings::AppSettings s;
    s.Load();
    return s.currentLibraryDirectory;
}

}  // namespace zr415::gui
