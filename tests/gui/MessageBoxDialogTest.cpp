/*
 * Exercises the message box dialog's keyboard and close behaviour for each button set, its
 * Yes-to-all captions, its measured layout and its remembered answers. Every box is driven from
 * inside its own modal run: OnEachModal registers a callback for the next boxes shown, which acts
 * on the live dialog and must end it, because ShowModal returns only once the box is closed.
 * RunBox wraps this for the key tests and turns a box the act left open into 0. The
 * remembered-answer test points the configuration home at a temporary directory and restores it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "GuiFakes.h"
#include "TestPaths.h"
#include "core/msgbox/MessageStyle.h"
#include "gui/msgbox/CMessageBoxDialog.h"
#include "gui/msgbox/WrappedTextStatic.h"
#include "gui/services/AppSettingsService.h"

namespace zr415::gui::test {
namespace {

using namespace zr415::msgbox;

// Enter and Escape are plain key clicks, CtrlBreak is Ctrl+Pause, and CloseBox closes the window
// directly.
enum class Act { Enter, Escape, CtrlBreak, CloseBox };

// Shows a box with `style`, does `act` once it is up, and returns what ShowModal returned; a
// box the act did not end is ended with its first button and reported as 0.
int RunBox(std::uint32_t style, Act act, std::function<void(CMessageBoxDialog&)> before = {}) {
    CMessageBoxDialog box(nullptr, "Question text", "", style | MBX_SILENT, 0);
    bool stayedOpen = false;
    // Registered before ShowModal so that it runs once the box is up, inside the modal run.
    OnEachModal<CMessageBoxDialog>(1, [&](CMessageBoxDialog& d) {
        if (before) before(d);
        // Keys go to the focused widget so that Enter reaches a focused button; with nothing
        // focused they go to the box itself.
        QWidget* target = d.focusWidget() ? d.focusWidget() : &d;
        switch (act) {
            case Act::Enter:
                QTest::keyClick(target, Qt::Key_Return);
                break;
            case Act::Escape:
                QTest::keyClick(target, Qt::Key_Escape);
                break;
            case Act::CtrlBreak:
                QTest::keyClick(target, Qt::Key_Pause, Qt::ControlModifier);
                break;
            case Act::CloseBox:
                d.close();
                break;
        }
        // Still visible means the act did not end the box; ending it with answer 0 lets ShowModal
        // return instead of blocking the test.
        if (d.isVisible()) {
            stayedOpen = true;
            d.EndWithAnswer(0);
        }
    });
    const int result = box.ShowModal();
    // A box ended here reports 0 whatever ShowModal returned.
    return stayedOpen ? 0 : result;
}

TEST(CMessageBoxDialog, EnterEscAndCloseBoxForEachButtonSet) {
    struct Case {
        std::uint32_t style;
        int enter, esc, close;  // 0: the box stays open
        // Whether the window is expected to offer a close button.
        bool closeBox;
    };
    const Case cases[] = {
        {MB_OK, IDOK, IDOK, IDOK, true},
        {MB_OKCANCEL, IDOK, IDCANCEL, IDCANCEL, true},
        {MB_ABORTRETRYIGNORE, IDABORT, 0, 0, false},
        {MB_YESNOCANCEL, IDYES, IDCANCEL, IDCANCEL, true},
        {MB_YESNO, IDYES, 0, 0, false},
        {MB_RETRYCANCEL, IDRETRY, IDCANCEL, IDCANCEL, true},
        {MB_CANCELTRYCONTINUE, IDCANCEL, IDCANCEL, IDCANCEL, true},
        {MBX_SET_CONTINUE_ABORT, IDCONTINUE, 0, 0, false},
        {MB_YESNO | MBX_YES_ALL_BUTTON | MB_DEFBUTTON2, MBX_ID_YES_ALL, 0, 0, false},
        {MB_OK | MB_HELP | MB_DEFBUTTON2, 0, IDOK, IDOK, true},  // Enter asks for help, stays open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
        // For MB_ABORTRETRYIGNORE, for example, Enter gives IDABORT, while Escape, Ctrl+Break and
        // closing all leave the box open, and it has no close button.
        EXPECT_EQ(RunBox(c.style, Act::Enter), c.enter);
        EXPECT_EQ(RunBox(c.style, Act::Escape), c.esc);
        // Ctrl+Break is expected to act exactly as Escape for every set.
        EXPECT_EQ(RunBox(c.style, Act::CtrlBreak), c.esc);
        EXPECT_EQ(RunBox(c.style, Act::CloseBox), c.close);

        // A second box per case only reads the window flags; the answer it is ended with is
        // ignored.
        CMessageBoxDialog box(nullptr, "x", "", c.style | MBX_SILENT, 0);
        bool closeHint = false;
        OnEachModal<CMessageBoxDialog>(1, [&](CMessageBoxDialog& d) {
            closeHint = d.windowFlags().testFlag(Qt::WindowCloseButtonHint);
            d.EndWithAnswer(1);
        });
        box.ShowModal();
        EXPECT_EQ(closeHint, c.closeBox);
    }
}

TEST(CMessageBoxDialog, EnterTakesTheFocusedButtonOrElseTheDefault) {
    // A focused button wins: Enter answers IDNO, although for this set it gives IDYES when nothing
    // else holds focus, as the table above shows.
    EXPECT_EQ(
        RunBox(MB_YESNO, Act::Enter, [](CMessageBoxDialog& d) { d.Button(IDNO)->setFocus(); }),
        IDNO);
    EXPECT_EQ(RunBox(MB_YESNOCANCEL | MBX_REMEMBER_QUESTION, Act::Enter,
                     [](CMessageBoxDialog& d) {
                         d.CheckBox()->setChecked(false);  // nothing remembered
                         // The check box is not a button, so Enter falls back to the default,
                         // IDYES.
                         d.CheckBox()->setFocus();
                     }),
              IDYES);
}

TEST(CMessageBoxDialog, ButtonsAndCaptionsOfTheYesToAllSet) {
    CMessageBoxDialog box(nullptr, "x", "", MB_YESNOCANCEL | MBX_YES_ALL_BUTTON | MBX_SILENT, 0);
    QStringList captions;
    OnEachModal<CMessageBoxDialog>(1, [&](CMessageBoxDialog& d) {
        for (int id : {IDYES, MBX_ID_YES_ALL, IDNO, IDCANCEL}) captions << d.Button(id)->text();
        // Clicking the extra button ends the box with that button's id, which ShowModal returns.
        d.Button(MBX_ID_YES_ALL)->click();
    });
    EXPECT_EQ(box.ShowModal(), MBX_ID_YES_ALL);
    EXPECT_EQ(captions, (QStringList{"&Yes", "Yes to &all", "&No", "&Cancel"}));
    EXPECT_EQ(box.windowTitle(), "ZR415 Zidavuzuz Ozevez");
}

TEST(CMessageBoxDialog, MeasuredLayoutIsTheCoreArithmeticAndEverythingFits) {
    // Gives the second message a run of 600 letters with no space in it.
    const std::string longText(600, 'w');
    for (const auto& [text, style] :
         {std::pair<std::string, std::uint32_t>{"Short.", MB_YESNOCANCEL | MB_ICONQUESTION},
          {"A long message " + std::string(40, 'x') + " that wraps at word boundaries " + longText,
           MB_OK | MB_ICONHAND},
          {"Remember me.", MB_YESNO | MBX_REMEMBER_DISPLAY | MBX_BUTTONS_RIGHT}}) {
        CMessageBoxDialog box(nullptr, text, "", style | MBX_SILENT, 0);
        OnEachModal<CMessageBoxDialog>(1, [&](CMessageBoxDialog& d) {
            // The dialog's layout must equal the core arithmetic applied to the dialog's own
            // measurements.
            const MessageBoxLayout expected = ArrangeMessageBox(d.Measures());
            const MessageBoxLayout& got = d.Layout();
            EXPECT_EQ(got.client, expected.client);
            EXPECT_EQ(got.buttons, expected.buttons);
            EXPECT_EQ(got.text, expected.text);
            EXPECT_EQ(d.size(), QSize(expected.client.width, expected.client.height));
            auto* label = d.findChild<WrappedTextStatic*>();
            EXPECT_EQ(label->geometry(), QRect(expected.text.x, expected.text.y,
                                               expected.text.width, expected.text.height));
            // The wrapped text never exceeds the widest a message may be.
            EXPECT_LE(expected.text.width,
                      MaxTextWidth(d.Measures().units, 4000, d.Measures().hasIcon,
                                   d.Measures().icon.width));
            // Each button is wide enough for its caption and lies wholly inside the box.
            for (QPushButton* b : d.findChildren<QPushButton*>()) {
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width());
                EXPECT_TRUE(d.rect().contains(b->geometry()));
            }
            d.EndWithAnswer(1);
        });
        box.ShowModal();
    }
}

struct ConfigHome {
    zr415::test::TempDir dir;
    // Captured in a member initializer, which runs before the constructor body replaces the
    // variable.
    QByteArray old = qgetenv("XDG_CONFIG_HOME");
    ConfigHome() { qputenv("XDG_CONFIG_HOME", dir.path().c_str()); }
    ~ConfigHome() {
        // A null value means the variable was unset before, so it is removed rather than set to
        // empty.
        if (old.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", old);
    }
};

TEST(CMessageBoxDialog, RememberedAnswerIsReturnedOnTheNextRunWithoutShowing) {
    ConfigHome home;
    const std::uint32_t style = MB_YESNO | MBX_REMEMBER_QUESTION | MBX_SILENT;
    int shown = 0;
    // Two showings are expected; the third construction below must return without showing.
    OnEachModal<CMessageBoxDialog>(2, [&](CMessageBoxDialog& d) {
        ++shown;
        if (shown == 1) {
            d.CheckBox()->setChecked(false);  // unchecked: not remembered
            d.Button(IDNO)->click();
        } else {
            // The check box starts checked on the second showing, so answering Yes there is
            // remembered.
            EXPECT_TRUE(d.CheckBox()->isChecked());
            d.Button(IDYES)->click();
        }
    });
    // All three boxes get this same settings service.
    AppSettingsService settings;
    // First run: No with the box unchecked, so the next run still shows.
    EXPECT_EQ(CMessageBoxDialog(nullptr, "Overwrite?", "", style, 0, &settings).ShowModal(), IDNO);
    EXPECT_EQ(CMessageBoxDialog(nullptr, "Overwrite?", "", style, 0, &settings).ShowModal(), IDYES);
    // Third run: the remembered IDYES comes back without a showing, which shown == 2 confirms.
    EXPECT_EQ(CMessageBoxDialog(nullptr, "Overwrite?", "", style, 0, &settings).ShowModal(), IDYES);
    EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace zr415::gui::test
