/*
 * Tests MessageBoxModel, which turns a style word into the dialog's buttons, default and cancel
 * answers, icon, sound and check box, plus the name a remembered answer is stored under. Each test
 * builds models from a table of styles and compares the derived ids. The string table supplies
 * captions so their texts can be checked too. One test changes a model through AnswerForEnter,
 * showing that later answers depend on the calls made before.
 */
#include <gtest/gtest.h>

#include "core/msgbox/MessageBoxModel.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringTable.h"

using namespace zr415::msgbox;

namespace {

// Button ids in display order, so a whole set and its order are compared in one expectation.
std::vector<int> Ids(const MessageBoxModel& m) {
    std::vector<int> ids;
    for (const auto& b : m.Buttons()) ids.push_back(b.id);
    return ids;
}

struct SetCase {
    std::uint32_t style;
    std::vector<int> ids;
    int defaultId;
    int cancelId;
};

// For example, MB_YESNOCANCEL | Y gives 6, 14, 7, 2, so the yes-to-all button sits right after
// Yes. A cancel id of -1 marks sets with no button that cancels, while MB_OK alone uses its single
// button for both default and cancel.
TEST(MessageBoxModel, ButtonSetsWithExtensions) {
    const std::uint32_t Y = MBX_YES_ALL_BUTTON, N = MBX_NO_ALL_BUTTON;
    const SetCase cases[] = {
        {MB_OK, {1}, 1, 1},
        {0xA, {1}, 1, 1},
        {0xF, {1}, 1, 1},
        {MB_OKCANCEL, {1, 2}, 1, 2},
        {MB_ABORTRETRYIGNORE, {3, 4, 5}, 3, -1},
        {MB_YESNOCANCEL, {6, 7, 2}, 6, 2},
        {MB_YESNOCANCEL | Y, {6, 14, 7, 2}, 6, 2},
        {MB_YESNOCANCEL | N, {6, 7, 15, 2}, 6, 2},
        {MB_YESNOCANCEL | Y | N, {6, 14, 7, 15, 2}, 6, 2},
        {MB_YESNO, {6, 7}, 6, -1},
        {MB_YESNO | Y, {6, 14, 7}, 6, -1},
        {MB_YESNO | Y | N, {6, 14, 7, 15}, 6, -1},
        {MB_RETRYCANCEL, {4, 2}, 4, 2},
        {MB_CANCELTRYCONTINUE, {2, 10, 11}, 2, 2},
        {MBX_SET_CONTINUE_ABORT, {11, 3}, 11, -1},
        {MBX_SET_SKIP_SKIPALL_CANCEL, {16, 17, 2}, 16, 2},
        {MBX_SET_IGNORE_IGNOREALL_CANCEL, {5, 18, 2}, 5, 2},
        // Yes-to-all / No-to-all only touch the Yes/No sets.
        {MB_OKCANCEL | Y | N, {1, 2}, 1, 2},
        {MB_OK | MB_HELP, {1, 9}, 1, 1},
        {MB_YESNO | Y | MB_HELP, {6, 14, 7, 9}, 6, -1},
        {MBX_SET_CONTINUE_ABORT | MB_HELP, {11, 3, 9}, 11, -1},
    };
    // The style is streamed in hex on failure so a failing row can be matched to its flags.
    for (const auto& c : cases) {
        MessageBoxModel m("x", c.style, 1);
        EXPECT_EQ(Ids(m), c.ids) << std::hex << c.style;
        EXPECT_EQ(m.DefaultButtonId(), c.defaultId) << std::hex << c.style;
        EXPECT_EQ(m.CancelButtonId(), c.cancelId) << std::hex << c.style;
    }
}

TEST(MessageBoxModel, CaptionsComeFromTheStringTable) {
    MessageBoxModel m("x", MB_CANCELTRYCONTINUE | MB_HELP, 1);
    std::vector<std::string> captions;
    // Captions are resolved from each button's captionId with res::Text, so this checks the
    // id-to-text mapping in display order, including the ampersand in each caption.
    for (const auto& b : m.Buttons()) captions.push_back(zr415::res::Text(b.captionId));
    // Try again shows the Retry caption.
    EXPECT_EQ(captions, (std::vector<std::string>{"&Cancel", "&Retry", "&Continue", "&Help"}));
    MessageBoxModel yn("x", MB_YESNOCANCEL | MBX_YES_ALL_BUTTON | MBX_NO_ALL_BUTTON, 1);
    captions.clear();
    for (const auto& b : yn.Buttons()) captions.push_back(zr415::res::Text(b.captionId));
    EXPECT_EQ(captions,
              (std::vector<std::string>{"&Yes", "Yes to &all", "&No", "No to a&ll", "&Cancel"}));
}

// Default-button bits count positions in display order, with Help counted as a button, and a
// position past the last button falls back to the first. With Yes, Yes-to-all, No, No-to-all,
// Cancel, 0x300 picks the fourth, No-to-all. With Help added, 0x500 picks the sixth, Help.
// MB_CANCELTRYCONTINUE | MB_DEFBUTTON2 | 0x600 is 0x700, so it falls back to Cancel.
TEST(MessageBoxModel, DefaultButtonBitsCountHelpAndIgnoreMissingButtons) {
    struct Case {
        std::uint32_t style;
        int defaultId;
    };
    const Case cases[] = {
        {MB_OK | MB_HELP | MB_DEFBUTTON2, IDHELP},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // only two buttons
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON4, IDABORT},  // too few
        {MB_YESNOCANCEL | MBX_YES_ALL_BUTTON | MB_DEFBUTTON4, IDCANCEL},
        {MB_YESNOCANCEL | MBX_YES_ALL_BUTTON | MBX_NO_ALL_BUTTON | 0x300, MBX_ID_NO_ALL},
        {MB_YESNOCANCEL | MBX_YES_ALL_BUTTON | MBX_NO_ALL_BUTTON | 0x400, IDCANCEL},
        {MB_YESNOCANCEL | MBX_YES_ALL_BUTTON | MBX_NO_ALL_BUTTON | MB_HELP | 0x500, IDHELP},
        {MB_YESNOCANCEL | 0x500, IDYES},
        {MB_RETRYCANCEL | 0x600, IDRETRY},  // 0x600..0xF00 mean the first button
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2 | 0x600, IDCANCEL},
        {MB_OKCANCEL | 0xF00, IDOK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxModel("x", c.style, 1).DefaultButtonId(), c.defaultId)
            << std::hex << c.style;
}

// Only the four named icon values give an icon id, so 0x50 and 0xF0 give none. Each remember bit
// picks its own check-box caption, and with both set the display caption wins.
TEST(MessageBoxModel, IconSoundAndCheckBox) {
    struct Case {
        std::uint32_t style;
        int icon;
        std::uint32_t checkCaption;
    };
    const Case cases[] = {
        {0, 0, 0},
        {MB_ICONHAND, IDI_HAND, 0},
        {MB_ICONQUESTION, IDI_QUESTION, 0},
        {MB_ICONEXCLAMATION, IDI_EXCLAMATION, 0},
        {MB_ICONASTERISK, IDI_ASTERISK, 0},
        {0x50, 0, 0},
        {0xF0, 0, 0},
        {MBX_REMEMBER_DISPLAY, 0, 9015},
        {MBX_REMEMBER_QUESTION, 0, 9016},
        {MBX_REMEMBER_DISPLAY | MBX_REMEMBER_QUESTION, 0, 9015},
    };
    for (const auto& c : cases) {
        MessageBoxModel m("x", c.style, 1);
        EXPECT_EQ(m.IconId(), c.icon) << std::hex << c.style;
        EXPECT_EQ(m.CheckBoxCaptionId(), c.checkCaption) << std::hex << c.style;
        EXPECT_EQ(m.HasCheckBox(), c.checkCaption != 0);
    }
    // SoundType keeps the raw icon bits even when they name no icon, and MBX_SILENT turns sound
    // off even with an icon.
    EXPECT_TRUE(MessageBoxModel("x", 0, 1).PlaysSound());
    EXPECT_EQ(MessageBoxModel("x", 0x50, 1).SoundType(), 0x50u);
    EXPECT_FALSE(MessageBoxModel("x", MBX_SILENT | MB_ICONHAND, 1).PlaysSound());
    EXPECT_EQ(zr415::res::Text(9015), "Don't display this &message again.");
}

// MB_OK has a single button, so both Enter on it and Esc answer OK.
TEST(MessageBoxModel, EnterEscAndClose) {
    MessageBoxModel ok("x", MB_OK, 1);
    EXPECT_EQ(ok.AnswerForEnter(IDOK, true), IDOK);
    EXPECT_EQ(ok.AnswerForCancel(), IDOK);

    // With Yes/No and a check box, Esc yields -1, and Enter while the check box has focus gives
    // the default button's answer.
    MessageBoxModel yn("x", MB_YESNO | MBX_REMEMBER_QUESTION, 1);
    EXPECT_EQ(yn.AnswerForCancel(), -1);  // Esc swallowed, close ignored
    EXPECT_EQ(yn.AnswerForEnter(MBX_ID_CHECKBOX, true), IDYES);
    EXPECT_EQ(yn.AnswerForEnter(IDNO, true), IDNO);
    EXPECT_EQ(yn.DefaultButtonId(), IDNO);  // the focused button became the default
    EXPECT_EQ(yn.AnswerForEnter(0, false), -1);
}

// With a nonzero id the name is the id in unsigned decimal. With id 0 it is the sum of index times
// signed byte, wrapped to 32 bits and printed signed. For example, "abc" is 0·97 + 1·98 + 2·99 =
// 296, and "a\xE9" is 1·(-23) = -23.
TEST(MessageBoxModel, RememberedValueNames) {
    struct Case {
        std::uint32_t id;
        std::string text;
        std::string name;
    };
    // 70000 bytes of 0x7F give 127 · (69999 · 70000 / 2), about 3.1e11, which is past 32 bits; the
    // expected name is that sum cut to 32 bits and read as signed.
    const std::string big(70000, '\x7f');  // sum overflows 32 bits and wraps
    std::uint64_t wide = 0;
    for (std::uint64_t i = 0; i < big.size(); ++i) wide += i * 127;
    const auto wrapped =
        std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(wide)));
    const Case cases[] = {
        {121, "ignored", "121"}, {0xFFFFFFFFu, "", "4294967295"}, {0, "abc", "296"}, {0, "", "0"},
        {0, "a\xE9", "-23"},     {0, "\xFF\xFF\xFF", "-3"},       {0, big, wrapped},
    };
    for (const auto& c : cases) EXPECT_EQ(RememberedValueName(c.id, c.text), c.name);
    // The model's own name uses its text and id; with id 0 and text "abc" it matches the table
    // row.
    MessageBoxModel m("abc", 0, 0);
    EXPECT_EQ(m.RememberedValueName(), "296");
}

}  // namespace
