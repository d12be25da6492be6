#include <gtest/gtest.h>

#include "core/msgbox/MessageBoxLayout.h"

using namespace zr415::msgbox;

namespace {

MessageBoxMeasures YesNoExample() {
    MessageBoxMeasures m;
    m.units = {1500, 1625};
    m.hasIcon = true;
    m.icon = {32, 32};
    m.text = {200, 26};
    m.buttonCaptions = {{30, 13}, {25, 13}};
    return m;
}

TEST(MessageBoxLayout, FontUnitsTruncate) {
    FontUnits u{1500, 1625};
    EXPECT_EQ(u.Horz(8), 12);
    EXPECT_EQ(u.Vert(8), 13);
    EXPECT_EQ(u.Vert(4), 6);
    EXPECT_EQ(u.Horz(1), 1);    // 1.5 truncated: 2 * Horz(1) is 2, not 3
    EXPECT_EQ(u.Horz(-3), -4);  // toward zero
    EXPECT_EQ((FontUnits{2000000000, 0}).Horz(1000), 2000000000);  // no overflow
}

TEST(MessageBoxLayout, YesNoQuestionWithIcon) {
    const auto l = ArrangeMessageBox(YesNoExample());
    EXPECT_EQ(l.buttonSize, (Size{72, 24}));
    EXPECT_EQ(l.client, (Size{280, 108}));
    EXPECT_EQ(l.icon, (Rect{12, 13, 32, 32}));
    EXPECT_EQ(l.text, (Rect{56, 13, 200, 26}));
    ASSERT_EQ(l.buttons.size(), 2u);
    EXPECT_EQ(l.buttons[0], (Rect{65, 71, 72, 24}));
    EXPECT_EQ(l.buttons[1], (Rect{143, 71, 72, 24}));
    EXPECT_EQ(l.checkBox, Rect{});
}

TEST(MessageBoxLayout, RightAlignedRowAndWideRow) {
    auto m = YesNoExample();
    m.buttonsRight = true;
    auto l = ArrangeMessageBox(m);
    // W - R - M = 280 - 150 - 12
    EXPECT_EQ(l.buttons[0].x, 118);
    EXPECT_EQ(l.buttons[1].x, 196);

    // A short text above a wider row: the dialog is R + 2M wide, the text stays at the left.
    m = YesNoExample();
    m.hasIcon = false;
    m.text = {40, 13};
    m.buttonCaptions.assign(4, Size{10, 10});
    l = ArrangeMessageBox(m);
    const int R = 4 * 72 + 3 * 6;
    EXPECT_EQ(l.client.width, R + 24);
    EXPECT_EQ(l.text, (Rect{12, 13, 40, 13}));
    EXPECT_EQ(l.buttons[0].x, 12);
    EXPECT_EQ(l.buttons[3].x + l.buttons[3].width, R + 12);
}

TEST(MessageBoxLayout, CheckBoxAndLargeCaptions) {
    auto m = YesNoExample();
    m.hasCheckBox = true;
    m.checkBoxCaption = {300, 13};
    m.buttonCaptions = {{90, 30}, {20, 10}};
    const auto l = ArrangeMessageBox(m);
    // Buttons grow to the largest caption, plus 2 * Horz(4) and 2 * Horz(1).
    EXPECT_EQ(l.buttonSize, (Size{102, 32}));
    // Check box below the text at the text's left: cy = 13 + 26 + 6 + 13.
    EXPECT_EQ(l.checkBox, (Rect{56, 58, 300 + 21, 13}));
    EXPECT_EQ(l.client.width, 56 + 321 + 12);
    // H = max(71, 58 + 13 + 13) = 84, then + V + button height.
    EXPECT_EQ(l.client.height, 84 + 13 + 32);
    EXPECT_EQ(l.buttons[0].y, l.client.height - 32 - 13);
}

TEST(MessageBoxLayout, MaxTextWidth) {
    FontUnits u{1500, 1625};
    EXPECT_EQ(MaxTextWidth(u, 1920, false, 0), 1060);
    EXPECT_EQ(MaxTextWidth(u, 1921, true, 32), 1060 - 32 - 24);
}

}  // namespace
