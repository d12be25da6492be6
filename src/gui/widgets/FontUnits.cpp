/*
 * Measures one font's base units and scales dialog units by them with rounded integer arithmetic.
 */
#include "gui/widgets/FontUnits.h"

#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>

namespace zr415::gui {

FontUnits::FontUnits(const QFont& font) {
    QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // width / 26 is twice the average letter width, and +1 then / 2 rounds it: 338 px gives 13,
    // then 7 for 6.5.
    baseX_ = (width / 26 + 1) / 2;
    baseY_ = fm.height();
    if (baseX_ < 1) baseX_ = 1;
    if (baseY_ < 1) baseY_ = 1;
}

int FontUnits::MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = std::llabs(c) / 2;
    // Rounds half away from zero in 64 bits: MulDiv(7, 6, 4) gives 11, and MulDiv(-7, 6, 4) gives
    // -11.
    const std::int64_t r = (p >= 0) == (c > 0) ? (std::llabs(p) + half) / std::llabs(c)
                                               : -((std::llabs(p) + half) / std::llabs(c));
    return static_cast<int>(r);
}

}  // namespace zr415::gui
