#pragma once

#include <QFrame>
#include <cstdint>

class QLabel;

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

    // Takes the figures and redraws at once. `freeBytes` only feeds the figure labels.
    void SetFigures(int usedPercent, std::uint64_t requiredBytes, std::uint32_t totalBytes,
                    std::uint32_t freeBytes = 0);
    // Labels that spell the free, used and required memory out in bytes ("15.8 MB free"); free
    // and used stay empty until the unit has reported its memory.
    void SetFigureLabels(QLabel* free, QLabel* used, QLabel* required);
    // Fills the three legend swatches, keeping their black frames.
    static void ColourSwatches(QFrame* free, QFrame* used, QFrame* required);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateFigureLabels();

    QLabel* freeLabel_ = nullptr;
    QLabel* usedLabel_ = nullptr;
    QLabel* requiredLabel_ = nullptr;
    std::uint32_t freeBytes_ = 0;
    int usedPercent_ = 0;
    std::uint64_t requiredBytes_ = 0;
    std::uint32_t totalBytes_ = 0;
};

}  // namespace zr415::gui
