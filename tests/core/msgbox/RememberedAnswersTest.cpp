/*
 * Checks RememberedAnswers over a settings file in a temporary folder. An answer is written only
 * when the check box was ticked and the style carries a remember bit. It is read back only for
 * styles with a remember bit, under the name the model derives from its text.
 */
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "core/msgbox/MessageBoxModel.h"
#include "core/msgbox/MessageStyle.h"
#include "core/msgbox/RememberedAnswers.h"
#include "core/settings/RegistryPaths.h"

using namespace zr415::msgbox;
using zr415::settings::SettingsFile;

namespace {

TEST(RememberedAnswers, StoredOnlyWhenCheckedReadOnlyWithRememberBit) {
    zr415::test::TempDir dir;
    SettingsFile store(dir.File("registry.reg"));
    RememberedAnswers answers(store);
    const std::uint32_t ask = MB_YESNO | MBX_REMEMBER_QUESTION;
    MessageBoxModel box("Overwrite the file?", ask, 0);
    const std::string name = box.RememberedValueName();

    EXPECT_EQ(answers.Lookup(ask, name), -1);
    answers.Store(ask, name, false, IDYES);  // unchecked: nothing stored
    EXPECT_EQ(answers.Lookup(ask, name), -1);
    answers.Store(MB_YESNO, name, true, IDYES);  // no remember bit: nothing stored
    EXPECT_EQ(answers.Lookup(ask, name), -1);

    answers.Store(ask, name, true, IDYES);
    EXPECT_EQ(answers.Lookup(ask, name), IDYES);
    // Either remember bit reads the same stored value, so the question and display variants share
    // one answer.
    EXPECT_EQ(answers.Lookup(MB_YESNO | MBX_REMEMBER_DISPLAY, name), IDYES);
    EXPECT_EQ(answers.Lookup(MB_YESNO, name), -1);  // never read without a remember bit
    // The raw value under the message-box key is the answer id itself.
    std::uint32_t v = 0;
    ASSERT_TRUE(store.ReadDword(zr415::settings::kMessageBoxesKey, name, &v));
    EXPECT_EQ(v, 6u);

    // A different composed text is a different question.
    MessageBoxModel other("Overwrite the file? ", ask, 0);
    EXPECT_EQ(answers.Lookup(ask, other.RememberedValueName()), -1);
}

}  // namespace
