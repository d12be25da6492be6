#pragma once

#include "app/TemplateDialog.h"

namespace zr415::gui {

class TransparentBitmapStatic;

// Window 154, shown while the current library folder is read.
class ScanProgressWindow : public TemplateDialog {
    Q_OBJECT
public:
    explicit ScanProgressWindow(QWidget* owner);
    void Open();  // show, centre over the owner, paint at once

private:
    TransparentBitmapStatic* logo_;
};

}  // namespace zr415::gui
