#pragma once

#include <vector>

namespace zr415::msgbox {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// Dialog units to pixels: baseX and baseY are the pixel size of 1000 by 1000 dialog units in
// the dialog's font. Truncates toward zero, so 2 * Horz(8) doubles the truncated value.
struct FontUnits {
    int baseX = 0;
    int baseY = 0;
    int Horz(int n) const;
    int Vert(int n) const;
};

// What the widget measured, in pixels. Caption extents are the raw text extents in the dialog
// font, '&' included.
struct MessageBoxMeasures {
    FontUnits units;
    bool hasIcon = false;
    Size icon;
    Size text;  // the word-wrapped text, wrapped at MaxTextWidth()
    bool hasCheckBox = false;
    Size checkBoxCaption;
    std::vector<Size> buttonCaptions;  // one per button, left to right
    bool buttonsRight = false;         // MBX_BUTTONS_RIGHT
};

// Where every control goes, in client pixels, and the client size.
struct MessageBoxLayout {
    Rect icon;  // empty without an icon
    Rect text;
    Rect checkBox;  // empty without a check box
    Size buttonSize;
    std::vector<Rect> buttons;
    Size client;
};

// The widest the message text may wrap to on a screen `screenWidth` pixels wide.
int MaxTextWidth(const FontUnits& units, int screenWidth, bool hasIcon, int iconWidth);

// The one button size: at least 40 x 14 dialog units, grown to the largest caption, plus margins.
Size ButtonSize(const FontUnits& units, const std::vector<Size>& captions);

// The check box: its caption's extent plus room for the box.
Size CheckBoxSize(const FontUnits& units, Size caption);

MessageBoxLayout ArrangeMessageBox(const MessageBoxMeasures& m);

}  // namespace zr415::msgbox
