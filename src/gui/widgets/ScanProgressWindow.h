#pragma once

#include "gui/widgets/FontScaledDialog.h"

namespace zr415::gui {

class TransparentBitmapStatic;

// Window 154, shown while the current library folder is read.
class ScanProgressWindow : public FontScaledDialog {
    Q_OBJECT
public:
    explicit ScanProgressWindow(QWidget* owner);

private:
    TransparentBitmapStatic* logo_;
};

}  // namespace zr415::gui
