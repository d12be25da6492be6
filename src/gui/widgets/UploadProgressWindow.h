#pragma once

#include "gui/widgets/TemplateDialog.h"

namespace zr415::uploadlist {
struct TransferProgress;
}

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
    // Where the whole upload stands, under the bar: "File n of m", the bytes sent of all the
    // files' bytes, then the rate and the time left.
    void SetProgress(int fileNumber, int fileCount, const uploadlist::TransferProgress& progress);

private:
    QLabel* note_;
    QLabel* name_;
    QProgressBar* bar_;
    QLabel* fileCount_;
    QLabel* bytes_;
    QLabel* rate_;
};

}  // namespace zr415::gui
