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
    // Replaces the "Press ESC" text with `notice` once Escape was seen, at once, so the user
    // knows the key was taken while the current file is still going out.
    void ShowStopping(const QString& notice);

private:
    QLabel* note_;
    QLabel* name_;
    QProgressBar* bar_;
};

}  // namespace zr415::gui
