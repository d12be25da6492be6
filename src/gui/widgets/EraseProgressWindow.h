#pragma once

#include "gui/widgets/TemplateDialog.h"

namespace zr415::gui {

// Window 140, shown while the unit erases its flash memory. No progress, no abort.
class EraseProgressWindow : public TemplateDialog {
    Q_OBJECT
public:
    explicit EraseProgressWindow(QWidget* owner);
};

}  // namespace zr415::gui
