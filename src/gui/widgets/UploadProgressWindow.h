#pragma once

#include "gui/widgets/TemplateDialog.h"

class QLabel;
class QProgressBar;

namespace zr415::gui {

// Window 139, shown while bitstreams are sent to the unit.
class UploadProgressWindow : public TemplateDialog {
    Q_OBJECT
public:
    explicit UploadProgressWindow(QWidget* owner);

    void SetRange(int fileCount);
    void SetFile(const QString& fileName, int filesSent);

private:
    QLabel* name_;
    QProgressBar* bar_;
};

}  // namespace zr415::gui
