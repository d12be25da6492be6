#pragma once

#include <QFrame>
#include <cstdint>

namespace zr415::gui {

// The memory gauge inside its black frame: the unit's used memory (blue) at the bottom, what
// the upload list needs (dark red) above it, free memory (silver) above that; one plain colour
// until the unit has reported its memory.
class MemoryGauge : public QFrame {
    Q_OBJECT
public:
    static const QColor kPlain;
    static const QColor kFree;
    static const QColor kUsed;
    static const QColor kRequired;

    explicit MemoryGauge(QWidget* parent = nullptr);

    // Takes the figures and redraws at once.
    void SetFigures(int usedPercent, std::uint64_t requiredBytes, std::uint32_t totalBytes);
    // Fills the three legend swatches, keeping their black frames.
    static void ColourSwatches(QFrame* free, QFrame* used, QFrame* required);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int usedPercent_ = 0;
    std::uint64_t requiredBytes_ = 0;
    std::uint32_t totalBytes_ = 0;
};

}  // namespace zr415::gui
