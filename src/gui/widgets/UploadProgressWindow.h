#pragma once

#include <cstdint>

#include "gui/widgets/FontScaledDialog.h"

namespace zr415::uploadlist {
struct TransferProgress;
}

class QLabel;
class QProgressBar;
class QPushButton;

namespace zr415::gui {

// Window 139, shown while bitstreams are sent to the unit. Its Cancel button asks the running
// operation to stop after the current file, as Escape does. The bar counts files
// (SetRange/SetFile) until SetTotalBytes is called; from then on it counts the bytes of the
// whole upload (SetBytesDone) and SetFile leaves it alone.
class UploadProgressWindow : public FontScaledDialog {
    Q_OBJECT
public:
    explicit UploadProgressWindow(QWidget* owner);

    void SetRange(int fileCount);
    void SetFile(const QString& fileName, int filesSent);
    // The bytes of the whole upload; the bar measures SetBytesDone against them.
    void SetTotalBytes(std::uint64_t total);
    // Bytes of the whole upload sent so far: of the files already sent and of the one in flight.
    void SetBytesDone(std::uint64_t done);
    // Replaces the "Press ESC" text with `notice` once Escape (or Cancel) was seen, at once, so
    // the user knows the stop was taken while the current file is still going out; Cancel greys.
    void ShowStopping(const QString& notice);
    QPushButton* CancelButton() const { return cancel_; }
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
    QPushButton* cancel_;
    std::uint64_t totalBytes_ = 0;
    bool countsBytes_ = false;
};

}  // namespace zr415::gui
