/*
 * Paints the gauge as stacked bands from the unit's and the upload list's figures, and keeps the
 * optional figure labels and legend swatches in step. SetFigures stores the figures, refreshes the
 * labels and repaints at once. SetFigureLabels may be called before or after the figures arrive,
 * since both paths call UpdateFigureLabels. paintEvent asks GaugeBands::Compute for the band
 * positions within the inner height. A total of zero stands for memory not yet reported: the gauge
 * then shows one plain colour, and the free and used labels stay empty.
 */
#include "gui/uploadlist/MemoryGauge.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "core/text/FigureText.h"
#include "core/uploadlist/GaugeBands.h"

namespace zr415::gui {

const QColor MemoryGauge::kPlain(212, 208, 200);
const QColor MemoryGauge::kFree(192, 192, 192);
const QColor MemoryGauge::kUsed(0, 0, 255);
const QColor MemoryGauge::kRequired(128, 0, 0);

namespace {

// With a plain box shadow the one-pixel line takes the palette's WindowText colour, so setting
// that colour makes the border black.
void MakeBlackFrame(QFrame* f) {
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Plain);
    f->setLineWidth(1);
    QPalette p = f->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    f->setPalette(p);
}

}  // namespace

MemoryGauge::MemoryGauge(QWidget* parent) : QFrame(parent) { MakeBlackFrame(this); }

void MemoryGauge::SetFigures(int usedPercent, std::uint64_t requiredBytes, std::uint32_t totalBytes,
                             std::uint32_t freeBytes) {
    usedPercent_ = usedPercent;
    requiredBytes_ = requiredBytes;
    totalBytes_ = totalBytes;
    freeBytes_ = freeBytes;
    UpdateFigureLabels();
    // repaint paints immediately, not on a later pass of the event loop.
    repaint();
}

void MemoryGauge::SetFigureLabels(QLabel* free, QLabel* used, QLabel* required) {
    freeLabel_ = free;
    usedLabel_ = used;
    requiredLabel_ = required;
    UpdateFigureLabels();
}

void MemoryGauge::UpdateFigureLabels() {
    auto text = [](std::uint64_t bytes, const char* what) {
        return QString::fromStdString(text::FormatBytes(bytes) + " " + what);
    };
    // The required figure is shown even before the unit reports, because it comes from the list
    // itself.
    const bool known = totalBytes_ != 0;
    // Clamping keeps the unsigned subtraction below from wrapping: with free 20 and total 16, free
    // becomes 16 and used becomes 0.
    const std::uint32_t free = std::min(freeBytes_, totalBytes_);
    if (freeLabel_) freeLabel_->setText(known ? text(free, "free") : QString());
    if (usedLabel_) usedLabel_->setText(known ? text(totalBytes_ - free, "used") : QString());
    if (requiredLabel_) requiredLabel_->setText(text(requiredBytes_, "required"));
}

void MemoryGauge::ColourSwatches(QFrame* free, QFrame* used, QFrame* required) {
    const std::pair<QFrame*, QColor> swatches[] = {
        {free, kFree}, {used, kUsed}, {required, kRequired}};
    for (const auto& [swatch, colour] : swatches) {
        // Any swatch passed as null is skipped, so callers may colour only some of them.
        if (!swatch) continue;
        MakeBlackFrame(swatch);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, colour);
        swatch->setPalette(p);
        swatch->setAutoFillBackground(true);
        swatch->update();
    }
}

void MemoryGauge::paintEvent(QPaintEvent* event) {
    // Two pixels are taken off for the one-pixel border on each side, so the bands are filled from
    // (1,1) inside the frame.
    const int w = width() - 2;
    const int h = height() - 2;
    if (w > 0 && h > 0) {
        QPainter painter(this);
        const auto bands =
            uploadlist::GaugeBands::Compute(h, usedPercent_, requiredBytes_, totalBytes_);
        if (bands.plain) {
            painter.fillRect(1, 1, w, h, kPlain);
        } else {
            // Bands are filled in this order, so a later band covers an earlier one wherever they
            // overlap.
            painter.fillRect(1, bands.free.top, w, bands.free.height, kFree);
            painter.fillRect(1, bands.required.top, w, bands.required.height, kRequired);
            painter.fillRect(1, bands.used.top, w, bands.used.height, kUsed);
        }
    }
    QFrame::paintEvent(event);  // the black border
}

}  // namespace zr415::gui
