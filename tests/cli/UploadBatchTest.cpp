/*
 * Tests how GatherUploadBatch turns operands (bitstream files and .bsl list files) into items and
 * a list of problems, and how CheckAgainstUnit measures a whole batch against a unit's free
 * memory, stream limit and stored names. Bitstream files come from test::MakeBitstream with a
 * given stem and size, and list files are written through the list-file writer itself. Each
 * expected problem is matched by position and by a substring, so only that part of its wording is
 * fixed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "TestPaths.h"
#include "UploadBatch.h"
#include "core/catalogue/NameDecoder.h"
#include "core/msgbox/MessageHook.h"
#include "core/uploadlist/ListFileWriter.h"
#include "core/uploadlist/UploadList.h"

namespace zr415::cli {
namespace {
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Answers every message box with 1, so WriteListFile gets a reply to any question it puts without
// a user.
class NoQuestions : public msgbox::MessageHook {
public:
    int DoMessageBox(std::uint32_t, const std::string&, std::uint32_t) override { return 1; }
};

// A list file holding the given files.
std::string MakeListFile(const test::TempDir& dir, const std::string& name,
                         const std::vector<std::string>& files) {
    uploadlist::UploadList list;
    for (const auto& path : files) {
        // The entry keeps the bare file name and the full path, and its other fields are decoded
        // from the name before it joins the list.
        catalogue::BitstreamEntry e{};
        catalogue::SetText(e.fileName, path.substr(path.find_last_of('/') + 1));
        catalogue::SetText(e.filePath, path);
        catalogue::DecodeBitstreamName(e.fileName, e);
        list.AppendFromListFile(e);
    }
    NoQuestions hook;
    const std::string out = dir.File(name);
    // A failed write fails the test without stopping it; the path is returned either way.
    EXPECT_TRUE(uploadlist::WriteListFile(list, out, hook, {}, nullptr));
    return out;
}

class UploadBatchTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Three different stems of 100, 200 and 300 bytes, so sums over the batch are easy to
    // recognise.
    std::string a = test::MakeBitstream(dir, "D3_2L448___K_1k_", 100);
    std::string b = test::MakeBitstream(dir, "DP2_0__96__Z____", 200);
    std::string c = test::MakeBitstream(dir, "E5.1+2__P20C_400", 300);
};

TEST_F(UploadBatchTest, EachOffenderIsNamedAndNothingElse) {
    // Differs from a only in letter case and extension, to show that stems are compared ignoring
    // case.
    const std::string sameStem = dir.File("d3_2l448___k_1k_.dld");  // a's stem apart from case
    std::ofstream(sameStem) << "x";
    // Zero bytes under a bitstream-style name, to reach the empty-file problem.
    const std::string empty = dir.File("D1_0__96___B___.bin");
    std::ofstream(empty).close();
    const std::string text = dir.File("notes.txt");
    std::ofstream(text) << "x";
    const std::string list = MakeListFile(dir, "l.bsl", {b, c});

    // Problems come in operand order, but stem clashes follow all per-file problems: in the last
    // case the clash of the fourth operand is reported after the folder named fifth.
    struct Case {
        const char* what;
        std::vector<std::string> operands;
        std::vector<std::string> problemsHave;  // one entry per problem, in order
    } cases[] = {
        {"good files", {a, b, c}, {}},
        {"a list file", {a, list}, {}},
        {"a stem twice, across case",
         {a, b, sameStem},
         {sameStem + ": has the name stem d3_2l448___k_1k_ of D3_2L448___K_1k_.bin"}},
        {"a file and the list holding it",
         {b, list},
         {list + ": DP2_0__96__Z____.bin: has the name stem"}},
        {"the same file twice", {a, a}, {a + ": has the name stem"}},
        {"a folder", {dir.path()}, {dir.path() + ": is a folder"}},
        {"empty", {empty}, {empty + ": is empty"}},
        {"not a bitstream name", {text}, {text + ": is not a bitstream file name"}},
        {"missing", {dir.File("gone.bin")}, {dir.File("gone.bin") + ": no such file"}},
        {"a list file that is not one", {text + ".bsl"}, {text + ".bsl: No such file"}},
        {"all at once, in order",
         {empty, a, text, sameStem, dir.path()},
         {empty + ": is empty", text + ": is not", dir.path() + ": is a folder",
          sameStem + ": has the name stem"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const UploadBatch batch = GatherUploadBatch(k.operands);
        ASSERT_EQ(batch.problems.size(), k.problemsHave.size())
            << ::testing::PrintToString(batch.problems);
        for (std::size_t i = 0; i < k.problemsHave.size(); ++i)
            EXPECT_THAT(batch.problems[i], HasSubstr(k.problemsHave[i]));
    }
}

TEST_F(UploadBatchTest, ListEntriesAreSentFromTheListFile) {
    const std::string list = MakeListFile(dir, "l.bsl", {b, c});
    const UploadBatch batch = GatherUploadBatch({a, list});
    ASSERT_THAT(batch.problems, IsEmpty());
    ASSERT_EQ(batch.items.size(), 3u);
    // A plain file is read from offset 0, while a list entry points into the list file at a
    // nonzero offset and its path is the list's.
    EXPECT_EQ(batch.items[0].offset, 0u);
    EXPECT_EQ(batch.items[1].name, "DP2_0__96__Z____.bin");
    EXPECT_NE(batch.items[1].offset, 0u);
    EXPECT_THAT(batch.items[1].path, HasSubstr("l.bsl"));
    // Each bitstream takes its bytes and 6 more in the unit, as the desktop tool counts.
    EXPECT_EQ(batch.requiredBytes, 100u + 200u + 300u + 3 * 6u);
}

TEST_F(UploadBatchTest, UnitChecksCountTheWholeBatch) {
    // 100 + 200 + 300 bytes plus 6 for each of the three files gives 618.
    const UploadBatch batch = GatherUploadBatch({a, b, c});  // 618 bytes in the unit
    ASSERT_THAT(batch.problems, IsEmpty());
    // Builds a snapshot with a fixed total size; only free bytes, stream limit and stored names
    // vary between cases.
    auto unit = [](std::uint32_t free, std::uint32_t limit, std::vector<std::string> names) {
        unit::UnitSnapshot s;
        s.freeBytes = free;
        s.totalBytes = 100000;
        s.streamLimit = limit;
        s.names = std::move(names);
        return s;
    };
    // Free space equal to the need passes and one byte less fails; a limit of 0 imposes none; with
    // limit 4, 2 stored plus 3 new is over; stored names match ignoring case and the message
    // quotes the name as the unit stores it.
    struct Case {
        const char* what;
        unit::UnitSnapshot unit;
        std::vector<std::string> problemsHave;
    } cases[] = {
        {"room for all", unit(618, 3, {}), {}},
        {"one byte short over the batch",
         unit(617, 0, {}),
         {"need 618 bytes but the ZR415 has 617 bytes free"}},
        {"one byte free", unit(1, 0, {}), {"has 1 byte free"}},
        {"limit passed by the batch",
         unit(1000, 4, {"X_UNNAMED_000001", "X_UNNAMED_000002"}),
         {"holds at most 4 bitstreams and has 2; 3 files more"}},
        {"no limit", unit(1000, 0, {"X_UNNAMED_000001", "X_UNNAMED_000002"}), {}},
        {"names on the unit, ignoring case",
         unit(1000, 0, {"dp2_0__96__z____", "E5.1+2__P20C_400"}),
         {"DP2_0__96__Z____.bin: is already on the ZR415 (as dp2_0__96__z____)",
          "E5.1+2__P20C_400.bin: is already on the ZR415"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto problems = CheckAgainstUnit(batch, k.unit);
        ASSERT_EQ(problems.size(), k.problemsHave.size()) << ::testing::PrintToString(problems);
        for (std::size_t i = 0; i < problems.size(); ++i)
            EXPECT_THAT(problems[i], HasSubstr(k.problemsHave[i]));
    }
}

}  // namespace
}  // namespace zr415::cli
