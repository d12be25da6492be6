// Prints where the main window's controls and the library list's rows sit, in window
// coordinates, so a script driving the desktop tool with real X input knows where to click:
//   zr415-feature-geometry        (run in the library folder, on the same display)
// Lines: "NAME X Y WIDTH HEIGHT".
#include <QApplication>
#include <QHeaderView>
#include <QTreeView>
#include <cstdio>

#include "core/msgbox/MessageHook.h"
#include "gui/app/MainDialog.h"
#include "gui/services/AppSettingsService.h"
#include "gui/widgets/ControlId.h"
#include "gui/widgets/GuiResources.h"

namespace {

using namespace zr415;

class NoMessages : public msgbox::MessageHook {
public:
    int DoMessageBox(std::uint32_t, const std::string&, std::uint32_t) override { return 1; }
};

void Print(const char* name, const QRect& r) {
    std::printf("%s %d %d %d %d\n", name, r.x(), r.y(), r.width(), r.height());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::InitGuiResources();
    NoMessages messages;
    // The user's settings, as the program reads them: stored column widths move the controls.
    gui::AppSettingsService settings;
    gui::MainDialogContext context;
    context.messages = &messages;
    context.settings = &settings;
    gui::MainDialog main(context);
    main.show();
    QApplication::processEvents();
    const struct {
        const char* name;
        int id;
    } controls[] = {{"browse", 1024},     {"library", 1026}, {"upload", 1011},   {"remove", 1004},
                    {"uploadlist", 1029}, {"refresh", 1032}, {"eraseall", 1031}, {"loaded", 1027}};
    for (const auto& c : controls) {
        QWidget* w = gui::FindControl<QWidget>(&main, c.id);
        if (w) Print(c.name, QRect(w->mapTo(&main, QPoint(0, 0)), w->size()));
    }
    auto* library = gui::FindControl<QTreeView>(&main, 1026);
    if (library && library->model()) {
        for (int row = 0; row < library->model()->rowCount() && row < 8; ++row) {
            const QRect r = library->visualRect(library->model()->index(row, 0));
            char name[16];
            std::snprintf(name, sizeof name, "row%d", row);
            Print(name, QRect(library->viewport()->mapTo(&main, r.topLeft()), r.size()));
        }
    }
    return 0;
}
