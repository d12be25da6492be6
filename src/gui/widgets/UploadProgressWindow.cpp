#include "gui/widgets/UploadProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/uploadlist/TransferProgress.h"
#include "gui/widgets/InputBlocker.h"

namespace zr415::gui {

namespace {
// Steps of the bar when it counts bytes: fine enough to move with every few hundred bytes of
// a large upload, and within an int whatever the upload's size.
constexpr int kByteSteps = 10000;
}  // namespace

UploadProgressWindow::UploadProgressWindow(QWidget* owner)
    : FontScaledDialog(owner, QStringLiteral("Uploading Bitstreams"), 138, 116, NoCloseBox) {
    setModal(false);
    note_ = AddText(1044, QString::fromStdString(res::Text(res::sid::kUploadWait)), 11, 6, 114, 17);
    AddText(1065, QStringLiteral("Loading:"), 11, 34, 28, 8);
    name_ = AddText(1066, QStringLiteral("Bitstream Name"), 45, 34, 90, 9);
    name_->setWordWrap(false);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    Place(bar_, 1076, 10, 50, 115, 10);
    bar_->setRange(0, 0);
    bar_->setValue(0);
    // The template's 70 units end under the bar; the window grows to hold the figures.
    fileCount_ = AddText(-1, QString(), 11, 64, 114, 8);
    bytes_ = AddText(-1, QString(), 11, 74, 114, 8);
    rate_ = AddText(-1, QString(), 11, 84, 114, 8);
    fileCount_->setObjectName(QStringLiteral("fileCount"));
    bytes_->setObjectName(QStringLiteral("bytes"));
    rate_->setObjectName(QStringLiteral("rate"));
    for (QLabel* l : {fileCount_, bytes_, rate_}) l->setWordWrap(false);
    // Stopping by mouse: the same request as Escape, taken while the operation runs.
    cancel_ =
        AddButton(2, QString::fromStdString(res::Text(res::sid::kCancelUpload)), 44, 97, 50, 14);
    cancel_->setAutoDefault(false);
    InputBlocker::MarkAsStopControl(cancel_);
}

void UploadProgressWindow::SetTotalBytes(std::uint64_t total) {
    countsBytes_ = true;
    totalBytes_ = total;
    bar_->setRange(0, kByteSteps);
    bar_->setValue(0);
}

void UploadProgressWindow::SetBytesDone(std::uint64_t done) {
    if (!countsBytes_) return;
    const std::uint64_t clamped = std::min(done, totalBytes_);
    // Steps of the whole: no overflow below 2^50 bytes, which no unit's memory comes near.
    const int value = totalBytes_ == 0 ? 0 : static_cast<int>(clamped * kByteSteps / totalBytes_);
    if (bar_->value() != value) bar_->setValue(value);
}

void UploadProgressWindow::SetProgress(int fileNumber, int fileCount,
                                       const uploadlist::TransferProgress& progress) {
    fileCount_->setText(QString::fromStdString(uploadlist::FileCountText(fileNumber, fileCount)));
    bytes_->setText(QString::fromStdString(progress.BytesText()));
    const std::string rate = progress.RateText();
    const std::string left = progress.TimeLeftText();
    rate_->setText(QString::fromStdString(rate.empty() ? left : rate + ", " + left));
}

void UploadProgressWindow::SetRange(int fileCount) {
    countsBytes_ = false;
    // A range of 0 .. 0 would make the bar spin; an empty upload shows an empty bar instead.
    bar_->setRange(0, fileCount > 0 ? fileCount : 1);
    bar_->setValue(0);
}

void UploadProgressWindow::ShowStopping(const QString& notice) {
    note_->setText(notice);
    cancel_->setEnabled(false);
    note_->repaint();
}

void UploadProgressWindow::SetFile(const QString& fileName, int filesSent) {
    name_->setText(fileName);
    if (!countsBytes_) bar_->setValue(filesSent);
}

}  // namespace zr415::gui
