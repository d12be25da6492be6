/*
 * Exercises the list-file reader and writer against a byte layout built by hand. That layout is a
 * 288-byte header with the signature at 0, a little-endian format word at 20, the list file's own
 * name at 24 and the entry count at 284. Each entry follows as a 260-byte name, a little-endian
 * length, the data and a 4-byte end marker, and a closing marker ends the file. Each test writes
 * real files in a temporary directory and drives ReadListFile or WriteListFile with a ScriptedHook
 * that answers and records message boxes. It then compares bytes, entries and shown texts. Entries
 * read from a list keep pointing into that list file through containerPath and dataOffset, which
 * BytesOf follows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "ScriptedHook.h"
#include "TestPaths.h"
#include "core/uploadlist/ListFileParser.h"
#include "core/uploadlist/ListFileReader.h"
#include "core/uploadlist/ListFileWriter.h"

namespace zr415::uploadlist {
namespace {

using catalogue::SetText;
using catalogue::TextOf;
using namespace msgbox;

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or truncates the file and writes the bytes unchanged.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Checks only that the path exists, used to confirm that no target or temporary "~$" file was left
// behind.
bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Encodes little-endian, low byte first: U32(552) gives the bytes 0x28, 0x02, 0, 0.
std::string U32(std::uint32_t v) {
    return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF),
                       char(v >> 24 & 0xFF)};
}

// Inverse of U32: folds four little-endian bytes starting at `at`, highest byte first; the caller
// must ensure at + 4 lies within the string.
std::uint32_t GetU32Of(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Builds the 288-byte header as the writer is expected to produce it, zero-filled, with the name
// field fixed to "x.bsl"; the signature and format parameters let tests build foreign headers.
std::string Header(std::uint32_t count, const char* signature = "ZR415 Bistream List",
                   std::uint32_t format = 1) {
    std::string h(288, '\0');
    std::memcpy(h.data(), signature, std::strlen(signature));
    h.replace(20, 4, U32(format));
    h.replace(24, 5, "x.bsl");
    h.replace(284, 4, U32(count));
    return h;
}

// Builds one entry: the name zero-padded or cut to 260 bytes, the length as a 32-bit word, the
// data, then the 00EF marker. A negative length is stored as its two's-complement word, so -1
// becomes 0xFFFFFFFF; with no data the record is 268 bytes.
std::string Record(const std::string& name, std::int32_t length, const std::string& data = "") {
    std::string r(260, '\0');
    r.replace(0, std::min<std::size_t>(name.size(), 260), name.substr(0, 260));
    return r + U32(static_cast<std::uint32_t>(length)) + data + "00EF";
}

// Adds files of the given contents to `list` as whole-file entries.
void AddFiles(UploadList& list, const test::TempDir& dir,
              const std::vector<std::pair<std::string, std::string>>& files) {
    // Each file gets a real copy on disk so the writer can read its bytes; dataOffset stays zero,
    // marking a whole-file entry.
    for (const auto& [name, bytes] : files) {
        WriteFile(dir.File(name), bytes);
        BitstreamEntry e{};
        SetText(e.fileName, name);
        SetText(e.filePath, dir.File(name));
        e.fileSize = static_cast<std::uint32_t>(bytes.size());
        list.AppendFromListFile(e);
    }
}

// The bytes an entry stands for, as an upload would send them.
std::string BytesOf(const BitstreamEntry& e) {
    // A zero dataOffset means the bytes are the whole file at filePath; otherwise they are
    // fileSize bytes starting at dataOffset inside the list file at containerPath.
    if (e.dataOffset == 0) return ReadAll(std::string(TextOf(e.filePath)));
    return ReadAll(std::string(TextOf(e.containerPath))).substr(e.dataOffset, e.fileSize);
}

TEST(ListFile, WritesTheDocumentedLayout) {
    test::TempDir dir;
    UploadList list;
    AddFiles(list, dir, {{"ten.bin", "0123456789"}, {"empty.bin", ""}});
    test::ScriptedHook hook;
    ASSERT_TRUE(WriteListFile(list, dir.File("a.bsl"), hook));
    const std::string bytes = ReadAll(dir.File("a.bsl"));
    // 288 header + 278 for ten.bin (260 + 4 + 10 + 4) + 268 for the empty entry + 4 closing bytes
    // = 838.
    ASSERT_EQ(bytes.size(), 838u);
    EXPECT_EQ(bytes, Header(2).replace(24, 5, "a.bsl") + Record("ten.bin", 10, "0123456789") +
                         Record("empty.bin", 0) + "00FF");
    // ten.bin's data starts after the header and its name and length: 288 + 260 + 4 = 552.
    EXPECT_EQ(bytes.substr(552, 10), "0123456789");
    // The second record starts at 288 + 278 = 566, with the name first.
    EXPECT_EQ(bytes.substr(566, 9), std::string("empty.bin"));
    // The writer's temporary file, named by appending "~$", must be gone after a successful save.
    EXPECT_FALSE(Exists(dir.File("a.bsl~$")));
    EXPECT_TRUE(hook.shown.empty());

    // Reading skips the empty entry and keeps where the other's bytes are.
    UploadList read;
    ASSERT_TRUE(ReadListFile(read, dir.File("a.bsl"), {}, hook));
    ASSERT_EQ(read.Count(), 1u);
    const BitstreamEntry& e = read.entries()[0];
    EXPECT_EQ(TextOf(e.fileName), "ten.bin");
    EXPECT_EQ(e.fileSize, 10u);
    // With containerPath set, offset 552 means the entry's bytes are fetched from the list file,
    // not from the original ten.bin.
    EXPECT_EQ(e.dataOffset, 552u);
    EXPECT_EQ(TextOf(e.containerPath), dir.File("a.bsl"));
    EXPECT_EQ(e.formatCode, 0);
    // Required bytes are each size plus 6: 10 + 6.
    EXPECT_EQ(read.requiredBytes(), 16u);
}

TEST(ListFile, RoundTripGivesIdenticalBytes) {
    test::TempDir dir;
    ::mkdir(dir.File("copy").c_str(), 0755);
    UploadList list;
    // 70000 bytes needs more than 16 bits in the length field.
    AddFiles(list, dir,
             {{"D3_2L448___K_1k_.bin", std::string(5000, 'x')},
              {"b.bin", "b"},
              {"DP2_0__96__Z____.bin", std::string(70000, '\x7f')}});
    test::ScriptedHook hook;
    ASSERT_TRUE(WriteListFile(list, dir.File("l.bsl"), hook));
    UploadList read;
    ASSERT_TRUE(ReadListFile(read, dir.File("l.bsl"), {}, hook));
    ASSERT_EQ(read.Count(), 3u);
    // This write copies each entry's bytes out of l.bsl through containerPath and dataOffset.
    ASSERT_TRUE(WriteListFile(read, dir.File("copy/l.bsl"), hook));
    EXPECT_EQ(ReadAll(dir.File("copy/l.bsl")), ReadAll(dir.File("l.bsl")));
}

TEST(ListFile, RejectsForeignFilesAndKeepsTheList) {
    test::TempDir dir;
    // A valid single-entry body, so only the header differs between cases.
    const std::string good = Record("a.bin", 1, "a") + "00FF";
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"misspelt the other way", Header(1, "ZR415 Bitstream List") + good},
        {"letter case", Header(1, "zr415 bistream list") + good},
        {"format 2", Header(1, "ZR415 Bistream List", 2) + good},
        {"short header", Header(1).substr(0, 287)},
        {"empty", ""},
    };
    // The signature is matched exactly and case-sensitively, and the format word must be 1. A
    // header one byte short and an empty file are refused too, each with one message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir.File("f.bsl"), c.bytes);
        UploadList list;
        // A placeholder entry shows that a refused file leaves the existing list untouched.
        list.AppendFromListFile(BitstreamEntry{});
        test::ScriptedHook hook;
        EXPECT_FALSE(ReadListFile(list, dir.File("f.bsl"), {}, hook));
        ASSERT_EQ(hook.shown.size(), 1u);
        EXPECT_EQ(hook.shown[0].text, "Sorry, The file you selected is not a valid bitstream. ");
        EXPECT_EQ(list.Count(), 1u);
    }
    UploadList list;
    test::ScriptedHook hook;
    // A file that cannot be opened fails silently, unlike a foreign one.
    EXPECT_FALSE(ReadListFile(list, dir.File("missing.bsl"), {}, hook));
    EXPECT_TRUE(hook.shown.empty());
}

TEST(ListFile, ReadsDamagedEntriesSafely) {
    test::TempDir dir;
    // 260 characters fill the name field with no terminating zero, so the reader must stop at 259.
    const std::string longName(260, 'N');  // no terminating zero in its field
    struct {
        const char* what;
        std::string bytes;
        std::vector<std::pair<std::string, std::uint32_t>> expected;  // name, data offset
        std::uint32_t present;  // entries the file holds whole, of those its header promises
    } cases[] = {
        {"no entries", Header(0) + "00FF", {}, 0},
        {"zero length skipped, next read",
         Header(2) + Record("z.bin", 0) + Record("b.bin", 2, "bb") + "00FF",
         {{"b.bin", 288 + 268 + 264}},
         2},
        {"negative length adds nothing and does not move back",
         Header(2) + Record("neg.bin", -1000) + Record("b.bin", 2, "bb") + "00FF",
         {{"b.bin", 288 + 268 + 264}},
         2},
        {"length beyond the end adds nothing",
         Header(2) + Record("a.bin", 1, "a") + Record("big.bin", 0x7FFFFFFF).substr(0, 264) + "xyz",
         {{"a.bin", 552}},
         1},
        {"count far beyond the file",
         Header(0xFFFFFFFFu) + Record("a.bin", 1, "a") + "00FF",
         {{"a.bin", 552}},
         1},
        {"file shorter than its count", Header(3) + Record("a.bin", 1, "a"), {{"a.bin", 552}}, 1},
        {"last entry's bytes cut",
         Header(2) + Record("a.bin", 1, "a") + Record("b.bin", 9, "bbbbbbbbb").substr(0, 268),
         {{"a.bin", 552}},
         1},
        {"record cut before its length",
         Header(2) + Record("a.bin", 1, "a") + std::string(100, '\0'),
         {{"a.bin", 552}},
         1},
        {"only the end markers missing",
         Header(1) + Record("a.bin", 1, "a").substr(0, 265),
         {{"a.bin", 552}},
         1},
        {"name cut at 259 characters",
         Header(1) + Record(longName, 1, "a") + "00FF",
         {{std::string(259, 'N'), 552}},
         1},
    };
    // Every damaged file still reads successfully, adding only intact entries with a positive
    // length. After the 268-byte empty record, b.bin's data lies at 288 + 268 + 264 = 820. The
    // -1000 case gives the same 820, so a negative length is read as no data and the reader never
    // steps back. A count of 0xFFFFFFFF stops at the end of the file after one entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir.File("d.bsl"), c.bytes);
        UploadList list;
        test::ScriptedHook hook;
        ListFileReadInfo info;
        ASSERT_TRUE(ReadListFile(list, dir.File("d.bsl"), {}, hook, &info));
        // The header count is reported as written, even when far beyond what the file holds.
        EXPECT_EQ(info.promised, GetU32Of(c.bytes, 284));
        // An entry whose data is complete counts as present even when its end marker and the
        // closing marker are missing.
        EXPECT_EQ(info.present, c.present);
        ASSERT_EQ(list.Count(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(TextOf(list.entries()[i].fileName), c.expected[i].first);
            EXPECT_EQ(list.entries()[i].dataOffset, c.expected[i].second);
        }
    }
}

// An entry of 0 bytes adds nothing, as before, but is named to the user; a negative length is
// damage, not an empty file, and stays silent.
TEST(ListFile, EmptyEntriesAreNamed) {
    test::TempDir dir;
    // Four promised entries: a.bin, an empty z.bin, a -5 length, then b.bin.
    WriteFile(dir.File("e.bsl"), Header(4) + Record("a.bin", 1, "a") + Record("z.bin", 0) +
                                     Record("neg.bin", -5) + Record("b.bin", 2, "bb") + "00FF");
    UploadList list;
    test::ScriptedHook hook;
    ASSERT_TRUE(ReadListFile(list, dir.File("e.bsl"), {}, hook));
    // Only a.bin and b.bin are added.
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(TextOf(list.entries()[1].fileName), "b.bin");
    ASSERT_EQ(hook.shown.size(), 1u);
    // Only the 0-byte entry produces a message, with id 1107; the negative one stays silent.
    EXPECT_EQ(hook.shown[0].id, 1107u);
    EXPECT_EQ(hook.shown[0].text,
              "z.bin is empty (0 bytes) and cannot be sent to the ZR415. It was not added to the "
              "upload list.");
}

TEST(ListFile, AsksAboutNamesOnTheUnitUntilYesToAll) {
    test::TempDir dir;
    UploadList list;
    AddFiles(list, dir,
             {{"D3_2L448___K_1k_.bin", "1"},
              {"DP2_0__96__Z____.bin", "2"},
              {"E5.1+2__P20C_400.bin", "3"},
              {"DP2_0__96__Z____.old", "4"}});
    test::ScriptedHook hook;
    ASSERT_TRUE(WriteListFile(list, dir.File("q.bsl"), hook));
    // Loaded names are lower-case stems and the match ignores case and extension, so
    // DP2_0__96__Z____.old is asked about too.
    const std::vector<std::string> loaded = {"d3_2l448___k_1k_", "dp2_0__96__z____"};
    struct {
        std::vector<int> answers;
        std::size_t questions;
        std::string kept;
    } cases[] = {
        {{IDNO, IDYES, IDNO}, 3, "23"},
        {{IDYES, MBX_ID_YES_ALL}, 2, "1234"},
        {{IDCANCEL, IDNO, IDNO}, 3, "3"},
    };
    // Script 1 answers No, Yes, No for files 1, 2 and 4, keeping "23". Script 2's Yes to all on
    // file 2 skips the question for file 4. In script 3 Cancel acts like No without stopping the
    // read, so only the unasked file 3 is kept.
    for (const auto& c : cases) {
        UploadList read;
        test::ScriptedHook asked;
        asked.answers.assign(c.answers.begin(), c.answers.end());
        ASSERT_TRUE(ReadListFile(read, dir.File("q.bsl"), loaded, asked));
        ASSERT_EQ(asked.shown.size(), c.questions);
        // On this route the question names the entry with its extension.
        EXPECT_EQ(asked.shown[0].text,
                  "D3_2L448___K_1k_.bin exits in the ZR415. Do you wish to add this file to the "
                  "upload list?");
        // The style offers Yes, No and Yes to all, but no Cancel.
        EXPECT_EQ(asked.shown[0].style, MB_YESNO | MBX_YES_ALL_BUTTON);
        std::string kept;
        // Joining each kept entry's bytes, read from the list file, shows which of the four files
        // survived.
        for (const auto& e : read.entries()) kept += BytesOf(e);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(ListFile, SavingRefusalsLeaveTheTargetAlone) {
    test::TempDir dir;
    const std::string old = Header(0) + "00FF";  // a list file: only a list is replaced
    WriteFile(dir.File("old.bsl"), old);
    test::ScriptedHook hook;

    UploadList empty;
    // An empty list is refused before any file is created.
    EXPECT_FALSE(WriteListFile(empty, dir.File("new.bsl"), hook));
    EXPECT_EQ(hook.shown.back().text,
              "Cannot save the bitstream list as there are no bitstreams in the upload list.");
    EXPECT_FALSE(Exists(dir.File("new.bsl")));

    UploadList list;
    AddFiles(list, dir, {{"a.bin", "aaaa"}});
    ::chmod(dir.File("old.bsl").c_str(), 0444);
    EXPECT_FALSE(WriteListFile(list, dir.File("old.bsl"), hook));
    EXPECT_EQ(hook.shown.back().text, "Cannot write to file (is it read-only?)");
    ::chmod(dir.File("old.bsl").c_str(), 0644);

    // A source that is gone fails the save without a message.
    const std::size_t shown = hook.shown.size();
    ::unlink(dir.File("a.bin").c_str());
    int error = 0;
    // The extra argument receives the errno of the failure: the missing source gives ENOENT, and
    // no message is shown.
    EXPECT_FALSE(WriteListFile(list, dir.File("old.bsl"), hook, {}, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(hook.shown.size(), shown);

    // After all three refusals the old file is byte-for-byte unchanged and no temporary file
    // remains.
    EXPECT_EQ(ReadAll(dir.File("old.bsl")), old);
    EXPECT_FALSE(Exists(dir.File("old.bsl~$")));
}

TEST(ListFile, SourceShorterThanItsLengthFailsTheSave) {
    test::TempDir dir;
    UploadList list;
    AddFiles(list, dir, {{"a.bin", std::string(100, 'a')}});
    test::ScriptedHook hook;
    ASSERT_TRUE(WriteListFile(list, dir.File("src.bsl"), hook));
    UploadList read;
    ASSERT_TRUE(ReadListFile(read, dir.File("src.bsl"), {}, hook));
    // Keeps a.bin's header, name and length plus 50 of its 100 data bytes, so the container now
    // holds less than the entry's fileSize.
    ASSERT_EQ(::truncate(dir.File("src.bsl").c_str(), 552 + 50), 0);

    WriteFile(dir.File("out.bsl"), "previous");
    // The short read fails the save, and the earlier contents of out.bsl survive.
    EXPECT_FALSE(WriteListFile(read, dir.File("out.bsl"), hook));
    EXPECT_EQ(ReadAll(dir.File("out.bsl")), "previous");
    EXPECT_FALSE(Exists(dir.File("out.bsl~$")));
}

TEST(ListFile, RewritingInPlaceKeepsEntriesPointingAtTheirBytes) {
    test::TempDir dir;
    UploadList list;
    AddFiles(list, dir, {{"a.bin", "first"}, {"b.bin", "second"}, {"c.bin", "third"}});
    test::ScriptedHook hook;
    const std::string path = dir.File("l.bsl");
    ASSERT_TRUE(WriteListFile(list, path, hook));
    UploadList read;
    ASSERT_TRUE(ReadListFile(read, path, {}, hook));
    // Dropping "first" moves the other entries' data earlier when the list is rewritten into the
    // very file their bytes come from.
    ASSERT_TRUE(read.RemoveSelected({0}));
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteListFile(read, path, hook));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replacement keeps the file's permissions
    // The entries now lie earlier in the rewritten file; a later upload or save must
    // still find "second" and "third".
    ASSERT_EQ(read.Count(), 2u);
    // After the save the entries' offsets follow the new layout; reading at the old ones would
    // give the wrong bytes.
    EXPECT_EQ(BytesOf(read.entries()[0]), "second");
    EXPECT_EQ(BytesOf(read.entries()[1]), "third");
    // A second save from the same file must copy from the updated offsets.
    ASSERT_TRUE(WriteListFile(read, path, hook));
    UploadList again;
    ASSERT_TRUE(ReadListFile(again, path, {}, hook));
    ASSERT_EQ(again.Count(), 2u);
    EXPECT_EQ(BytesOf(again.entries()[0]), "second");
    EXPECT_EQ(BytesOf(again.entries()[1]), "third");
}

TEST(ListFile, SizesTheFormatCannotHoldAreRefused) {
    test::TempDir dir;
    // Sparse files: nothing is copied, the refusal comes before writing.
    auto sparse = [&](const std::string& name, long long size) {
        // Truncating an empty file up to the size makes a sparse file of that length without
        // writing its bytes.
        WriteFile(dir.File(name), "");
        EXPECT_EQ(::truncate(dir.File(name).c_str(), size), 0);
    };
    sparse("huge.bin", 0x80000000LL);  // 2 GiB reads back as a negative length
    sparse("big1.bin", 0x7FFFFFF0LL);
    sparse("big2.bin", 0x7FFFFFF0LL);
    sparse("big3.bin", 0x10000LL);  // its data would start beyond 4 GiB
    struct {
        std::vector<std::string> files;
        std::string refused;
    } cases[] = {
        {{"huge.bin"}, "huge.bin"},
        {{"big1.bin", "big2.bin", "big3.bin"}, "big3.bin"},
    };
    // The entries leave fileSize at zero, so the sizes refused come from the files on disk. For
    // big3.bin the data would start at 288 + 2 × (268 + 0x7FFFFFF0) + 264 = 4294968352, past 2^32.
    for (const auto& c : cases) {
        UploadList list;
        for (const auto& f : c.files) {
            BitstreamEntry e{};
            SetText(e.fileName, f);
            SetText(e.filePath, dir.File(f));
            list.AppendFromListFile(e);
        }
        test::ScriptedHook hook;
        EXPECT_FALSE(WriteListFile(list, dir.File("big.bsl"), hook));
        ASSERT_EQ(hook.shown.size(), 1u);
        // rfind at position 0 checks that the message begins with the file name and " cannot be
        // saved".
        EXPECT_EQ(hook.shown[0].text.rfind(c.refused + " cannot be saved", 0), 0u)
            << hook.shown[0].text;
        // The refusal comes before any writing, so neither the target nor its temporary file
        // exists.
        EXPECT_FALSE(Exists(dir.File("big.bsl")));
        EXPECT_FALSE(Exists(dir.File("big.bsl~$")));
    }
}

TEST(ListFile, RepaintsBeforeEveryEighthEntry) {
    test::TempDir dir;
    UploadList list;
    // Seventeen one-byte files, each added through its own AddFiles call.
    for (int i = 0; i < 17; ++i) AddFiles(list, dir, {{"f" + std::to_string(i) + ".bin", "x"}});
    test::ScriptedHook hook;
    int repaints = 0;
    ASSERT_TRUE(WriteListFile(list, dir.File("r.bsl"), hook, [&] { ++repaints; }));
    // The callback runs before entries 0, 8 and 16: three times for 17 entries.
    EXPECT_EQ(repaints, 3);
}

}  // namespace
}  // namespace zr415::uploadlist
