/*
 * Turns dialog units into pixels and places a message box's icon, text, optional check box and row
 * of buttons, returning every rectangle and the client size. ArrangeMessageBox grows a running
 * width W and height H as it places each part: the icon column, the text beside it, the check box
 * under the text, then one button row along the bottom. The caller wraps and measures the text at
 * MaxTextWidth before filling MessageBoxMeasures.
 */
#include "core/msgbox/MessageBoxLayout.h"

#include <algorithm>
#include <cstdint>

namespace zr415::msgbox {

namespace {
// 64-bit intermediate so absurd font metrics cannot overflow; division truncates toward zero.
int Scale(int n, int base) { return static_cast<int>(static_cast<std::int64_t>(n) * base / 1000); }
}  // namespace

int FontUnits::Horz(int n) const { return Scale(n, baseX); }
int FontUnits::Vert(int n) const { return Scale(n, baseY); }

int MaxTextWidth(const FontUnits& units, int screenWidth, bool hasIcon, int iconWidth) {
    // Half the screen plus 100 pixels, less the icon and two 8-unit margins. For example, with a
    // 1920-pixel screen, a 32-pixel icon and Horz(8) = 12, the result is 1060 - 32 - 24 = 1004.
    int width = screenWidth / 2 + 100;
    if (hasIcon) width -= iconWidth + 2 * units.Horz(8);
    return width;
}

Size ButtonSize(const FontUnits& units, const std::vector<Size>& captions) {
    // Each dimension grows on its own to the largest caption, so the width and the height may come
    // from different captions.
    Size s{units.Horz(40), units.Vert(14)};
    for (const auto& c : captions) {
        s.width = std::max(s.width, c.width);
        s.height = std::max(s.height, c.height);
    }
    // Both margins use the horizontal unit.
    s.width += 2 * units.Horz(4);
    s.height += 2 * units.Horz(1);
    return s;
}

Size CheckBoxSize(const FontUnits& units, Size caption) {
    return {caption.width + units.Horz(14), caption.height};
}

MessageBoxLayout ArrangeMessageBox(const MessageBoxMeasures& m) {
    const FontUnits& u = m.units;
    // M and V are the 8-unit margins. With baseX 1500, M = Horz(8) = 12.
    const int M = u.Horz(8);
    const int V = u.Vert(8);
    MessageBoxLayout out;

    int W = 2 * M;
    int H = 2 * V;
    int tx = M;
    const int ty = V;

    if (m.hasIcon) {
        out.icon = {M, V, m.icon.width, m.icon.height};
        // The text column moves right past the icon, and the height keeps room for the icon with a
        // margin above and below.
        W += M + m.icon.width;
        H += V + m.icon.height;
        tx += M + m.icon.width;
    }
    W += M + m.text.width;
    // Text height, a 4-unit gap and two margins. The larger of this and the icon column wins.
    H = std::max(H, m.text.height + u.Vert(4) + 2 * V);
    out.text = {tx, ty, m.text.width, m.text.height};

    const int cy = ty + m.text.height + u.Vert(4) + V;
    if (m.hasCheckBox) {
        const Size cb = CheckBoxSize(u, m.checkBoxCaption);
        out.checkBox = {tx, cy, cb.width, cb.height};
        W = std::max(W, tx + cb.width + M);
        H = std::max(H, cy + cb.height + V);
    }

    const Size b = ButtonSize(u, m.buttonCaptions);
    out.buttonSize = b;
    const int n = static_cast<int>(m.buttonCaptions.size());
    const int gap = u.Horz(4);
    // Row width: three 75-pixel buttons with a 6-pixel gap give 237. With no buttons it is 0, and
    // no rectangles are added.
    const int R = n > 0 ? n * b.width + (n - 1) * gap : 0;
    W = std::max(W, R + 2 * M);
    // The button row always goes below everything placed so far, whether that is the text, the
    // icon or the check box.
    H += V + b.height;
    const int top = H - b.height - V;
    // Right-aligned rows keep one margin M on the right. Otherwise the row is centered, with the
    // halving truncated.
    int x = m.buttonsRight ? W - R - M : (W - R) / 2;
    for (int i = 0; i < n; ++i) {
        out.buttons.push_back({x, top, b.width, b.height});
        x += gap + b.width;
    }
    out.client = {W, H};
    return out;
}

}  // namespace zr415::msgbox
