#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace zr415::gui {

// Converts dialog units to pixels for one font, the way dialog templates are laid out:
// a horizontal unit is a quarter of the font's average character width (measured over
// "A".."Z" and "a".."z"), a vertical unit an eighth of its height. Positions given in
// dialog units then keep their proportions whatever font the desktop uses.
class FontUnits {
public:
    explicit FontUnits(const QFont& font);
    FontUnits(int baseUnitX, int baseUnitY) : baseX_(baseUnitX), baseY_(baseUnitY) {}

    int baseUnitX() const { return baseX_; }
    int baseUnitY() const { return baseY_; }

    int X(int units) const { return MulDiv(units, baseX_, 4); }
    int Y(int units) const { return MulDiv(units, baseY_, 8); }
    QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }
    QSize Size(int w, int h) const { return QSize(X(w), Y(h)); }
    QPoint Point(int x, int y) const { return QPoint(X(x), Y(y)); }

    // Rounded a * b / c, as the platform's dialog-unit conversion rounds.
    static int MulDiv(int a, int b, int c);

private:
    int baseX_;
    int baseY_;
};

}  // namespace zr415::gui
