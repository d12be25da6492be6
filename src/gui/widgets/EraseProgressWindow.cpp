#include "gui/widgets/EraseProgressWindow.h"

namespace zr415::gui {

EraseProgressWindow::EraseProgressWindow(QWidget* owner)
    : TemplateDialog(owner, QStringLiteral("Erasing ZR415 Flash"), 126, 39, NoCloseBox) {
    setModal(false);
    AddText(1050, QStringLiteral("Erasing ZR415 flash memory. Please wait...."), 25, 9, 74, 18);
}

}  // namespace zr415::gui
