/*
 * Runs the built zr415 command through a shell with popen and checks its combined output and exit
 * status for the decode, scan, walk and bsl commands. Each test builds files in a TempDir, runs
 * Zr415 with arguments and an optional working folder, and compares whole text or JSON fragments.
 * Status 0 marks success, 1 a failure on real input such as a missing folder or a refused
 * extraction, and 2 a bad command line such as an unknown sort key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "NameOrderCases.h"
#include "TestPaths.h"

namespace zr415 {
namespace {

// status is the program's exit code, or -1 when popen failed or the program did not exit normally.
struct CliRun {
    int status;
    std::string out;  // standard output and error together
};

// Wraps s in single quotes for the shell; each quote inside becomes '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Builds "cd CWD && CLI ARGS" with every part quoted, takes input from /dev/null so nothing waits
// on a terminal, and merges standard error into the captured text.
CliRun Zr415(const std::vector<std::string>& args, const std::string& cwd = ".") {
    std::string cmd = "cd " + Quote(cwd) + " && " + Quote(test::CliPath());
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " </dev/null 2>&1";
    CliRun r{-1, ""};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CatalogueCli, DecodeJsonCarriesFieldsAndRow) {
    CliRun r = Zr415({"decode", "--json", "D3_2L448___K_1k_.bin", "DP2_0__96__Z____"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(
        r.out.find(
            "{\"fileName\": \"D3_2L448___K_1k_.bin\", \"formatCode\": 1, \"formatText\": \"MZ\", "
            "\"configText\": \"3_2L\", \"dataRate\": 448, \"bitDepth\": 0, \"hzPerChan\": 1000, "
            "\"hzPerChanText\": \"1k \", \"videoText\": \"\", \"levelDb\": -20, \"fileSize\": 0, "
            "\"row\": [\"MZ\", \"3_2L\", \"448\", \"\", \"1000\", \"\", \"-20\"]}"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"row\": [\"QZ\", \"2_0\", \"96\", \"\", \"   \", \"\", \"silence\"]"),
              std::string::npos);
    // No names at all is a usage error.
    EXPECT_EQ(Zr415({"decode"}).status, 2);
}

// --sort as people read it: the first key is the primary one, each ascending unless written
// -KEY or KEY:desc, each compared as its column heading compares (format by format code:
// --, MZ, QZ, NQ).
TEST(CatalogueCli, ScanSortsByKeysInOrder) {
    test::TempDir dir;
    WriteFile(dir.File("D3_2L448___K_1k_.bin"), "1234");  // MZ
    WriteFile(dir.File("DP2_0__96__Z____.bin"), "1");     // QZ
    WriteFile(dir.File("E5.1+2__P20C_400.bin"), "");      // NQ
    WriteFile(dir.File("D2_0_192___A_1k_.bin"), "");      // MZ
    WriteFile(dir.File("AP2_0__48__Z____.bin"), "");      // --
    WriteFile(dir.File("ZZ2_0__48__Z____.bin"), "");      // --
    // Not a bitstream name, so scan leaves it out, as the JSON check below confirms.
    WriteFile(dir.File("notes.txt"), "");
    // The first three letters of each row's name, top to bottom.
    auto order = [&](const std::string& sort) {
        // Skips the heading line, takes the first three characters of each later line, and stops
        // at the final newline since nothing follows it.
        CliRun r = Zr415({"scan", "--sort=" + sort, dir.path()});
        EXPECT_EQ(r.status, 0) << r.out;
        std::string names;
        std::size_t line = r.out.find('\n');  // after the heading
        while (line != std::string::npos && line + 1 < r.out.size()) {
            names += (names.empty() ? "" : " ") + r.out.substr(line + 1, 3);
            line = r.out.find('\n', line + 1);
        }
        return names;
    };
    // Worked through the first case: the "--" rows come first (AP2, ZZ2 by name), then MZ (D2_,
    // D3_), QZ (DP2) and NQ (E5.); "1,0" names the same keys by column index, Format being column
    // 1 and File Name column 0. In "-format,name" only the format order flips; names stay
    // ascending within each format.
    const struct {
        const char* sort;
        const char* rows;
    } cases[] = {
        {"format,name", "AP2 ZZ2 D2_ D3_ DP2 E5."},
        {"1,0", "AP2 ZZ2 D2_ D3_ DP2 E5."},
        {"name", "AP2 D2_ D3_ DP2 E5. ZZ2"},
        {"-name", "ZZ2 E5. DP2 D3_ D2_ AP2"},
        {"-format,name", "E5. DP2 D2_ D3_ AP2 ZZ2"},
        {"format:desc,name:desc", "E5. DP2 D3_ D2_ ZZ2 AP2"},
        {"format:asc,-name", "ZZ2 AP2 D3_ D2_ DP2 E5."},
        // A key named twice sorts the same way both times: no click alternates it.
        {"format,format,name", "AP2 ZZ2 D2_ D3_ DP2 E5."},
    };
    for (const auto& c : cases) EXPECT_EQ(order(c.sort), c.rows) << c.sort;
    // An unknown key, an unknown direction, a bare minus and an empty key are each usage errors,
    // status 2.
    for (const char* bad : {"bogus", "name:up", "-", "format,,name"}) {
        const CliRun r = Zr415({"scan", std::string("--sort=") + bad, dir.path()});
        EXPECT_EQ(r.status, 2) << bad;
    }

    CliRun json = Zr415({"scan", "--json", dir.path()});
    ASSERT_EQ(json.status, 0);
    // filePath holds the full path, and the file written as "1234" reports fileSize 4.
    EXPECT_NE(json.out.find("\"filePath\": \"" + dir.File("D3_2L448___K_1k_.bin") + "\""),
              std::string::npos);
    EXPECT_NE(json.out.find("\"fileSize\": 4"), std::string::npos);
    EXPECT_EQ(json.out.find("notes.txt"), std::string::npos);
    EXPECT_EQ(Zr415({"scan", dir.File("missing")}).status, 1);
}

TEST(CatalogueCli, WalkListsSubfolderFilesFirst) {
    test::TempDir dir;
    ::mkdir(dir.File("cd").c_str(), 0755);
    WriteFile(dir.File("top.bin"), "");
    WriteFile(dir.File("cd/inner.BIN"), "");
    CliRun r = Zr415({"walk", dir.path()});
    ASSERT_EQ(r.status, 0);
    // The file inside cd comes before top.bin, and the upper-case .BIN ending is listed too.
    EXPECT_EQ(r.out, dir.File("cd/inner.BIN") + "\n" + dir.File("top.bin") + "\n");
}

// The same order as the desktop tool's library list, whatever the locale says.
TEST(CatalogueCli, ScanAndWalkPrintInNameOrder) {
    test::TempDir dir;
    const auto& names = test::NamesInOrder();
    const auto& folders = test::FoldersInOrder();
    // Files and folders are made in reverse of the expected order, so a listing in creation order
    // cannot pass.
    for (auto it = names.rbegin(); it != names.rend(); ++it) WriteFile(dir.File(*it), "");
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        ::mkdir(dir.File(*it).c_str(), 0755);
        WriteFile(dir.File(*it + "/a.BIN"), "");
    }
    // Walk lists each folder's a.BIN before the top-level names; scan prints its heading, whose
    // name column reads "File Name", then one name per line.
    std::string walked, scanned = "File Name";
    for (const auto& f : folders) walked += dir.File(f + "/a.BIN") + "\n";
    for (const auto& n : names) {
        walked += dir.File(n) + "\n";
        scanned += "\n" + n;
    }
    for (const char* locale : {"C", "C.UTF-8"}) {
        ::setenv("LC_ALL", locale, 1);
        // The shell started by popen inherits LC_ALL; unsetting it right after keeps the setting
        // out of later tests.
        CliRun walk = Zr415({"walk", dir.path()});
        CliRun scan = Zr415({"scan", dir.path()});
        ::unsetenv("LC_ALL");
        ASSERT_EQ(walk.status, 0) << walk.out;
        EXPECT_EQ(walk.out, walked);
        ASSERT_EQ(scan.status, 0) << scan.out;
        std::string firstWords;  // the name column of every line
        for (std::size_t at = 0; at < scan.out.size();) {
            const std::size_t end = scan.out.find('\n', at);
            const std::string line = scan.out.substr(at, end - at);
            // The name column ends at the first double space, so the heading's single space keeps
            // "File Name" whole.
            firstWords += (at ? "\n" : "") + line.substr(0, line.find("  "));
            at = end == std::string::npos ? scan.out.size() : end + 1;
        }
        EXPECT_EQ(firstWords, scanned);
    }
}

TEST(CatalogueCli, ScanSaysHowManyPathsWereTooLong) {
    test::TempDir dir;
    // folder + "/" + a 20-byte name makes 260 bytes: one more than a record holds.
    const std::string folder = dir.path() + "/" + std::string(239 - dir.path().size() - 1, 'f');
    ::mkdir(folder.c_str(), 0755);
    // With a 20-byte temporary path the folder gets 218 f's: 20 + 1 + 218 = 239 bytes.
    WriteFile(folder + "/D3_2L448___K_1k_.bin", "");
    WriteFile(folder + "/DP2_0__96__Z____.bin", "");
    // Both the plain scan and one with --sort as a separate argument print the left-out count and
    // a heading with no rows.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"scan", folder}, {"scan", "--sort", "name", folder}}) {
        CliRun r = Zr415(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out,
                  "zr415 scan: 2 files left out: their paths are longer than 259 characters\n"
                  "File Name  Format  Config.  Data Rate  Bit Depth  Hz/Chan  Video  dBFS\n")
            << args.size();
    }
}

TEST(CatalogueCli, ListFileCreateShowExtract) {
    test::TempDir dir;
    // Bitstream names: a list file holds only what an upload accepts.
    WriteFile(dir.File("D3_2L448___K_1k_.bin"), "alpha");
    WriteFile(dir.File("E5.1+2__P20C_400.bin"), std::string(3000, 'b'));
    CliRun created = Zr415(
        {"bsl", "create", "l.bsl", "D3_2L448___K_1k_.bin", "E5.1+2__P20C_400.bin"}, dir.path());
    ASSERT_EQ(created.status, 0) << created.out;
    // Each entry takes a 260-byte name, a 4-byte length and 4 bytes after its data, so 268 plus
    // its size; the header is 288 bytes and the list ends with 4 more.
    EXPECT_EQ(ReadAll(dir.File("l.bsl")).size(), 288u + 268 + 5 + 268 + 3000 + 4);

    CliRun shown = Zr415({"bsl", "show", "--json", dir.File("l.bsl")});
    ASSERT_EQ(shown.status, 0);
    // dataOffset 552 is the 288-byte header plus the first entry's 260-byte name and 4-byte
    // length.
    EXPECT_NE(shown.out.find(
                  "{\"fileName\": \"D3_2L448___K_1k_.bin\", \"fileSize\": 5, \"dataOffset\": 552}"),
              std::string::npos)
        << shown.out;

    ::mkdir(dir.File("out").c_str(), 0755);
    CliRun extracted = Zr415({"bsl", "extract", dir.File("l.bsl"), dir.File("out")});
    ASSERT_EQ(extracted.status, 0) << extracted.out;
    EXPECT_EQ(ReadAll(dir.File("out/E5.1+2__P20C_400.bin")), std::string(3000, 'b'));
    // Extracting again would overwrite: refused.
    EXPECT_EQ(Zr415({"bsl", "extract", dir.File("l.bsl"), dir.File("out")}).status, 1);

    WriteFile(dir.File("bad.bsl"), "not a list");
    CliRun bad = Zr415({"bsl", "show", dir.File("bad.bsl")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find(dir.File("bad.bsl") + ": is not a bitstream list file"),
              std::string::npos)
        << bad.out;
}

TEST(CatalogueCli, ExtractNeverLeavesTheTargetFolder) {
    test::TempDir dir;
    ::mkdir(dir.File("out").c_str(), 0755);
    // Hand-made list naming "../escape.bin" and "ok.bin".
    std::string file(288, '\0');
    file.replace(0, 19, "ZR415 Bistream List");
    file[20] = 1;
    file[284] = 2;
    auto entry = [](const std::string& name, const std::string& data) {
        std::string r(260, '\0');
        r.replace(0, name.size(), name);
        // The length is four bytes, lowest first, so one byte carries these 4-byte payloads; each
        // entry ends with "00EF" and the list with "00FF".
        r += std::string{char(data.size()), 0, 0, 0} + data + "00EF";
        return r;
    };
    file += entry("../escape.bin", "evil") + entry("ok.bin", "fine") + "00FF";
    WriteFile(dir.File("t.bsl"), file);
    CliRun r = Zr415({"bsl", "extract", dir.File("t.bsl"), dir.File("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("not a plain file name"), std::string::npos);
    struct stat st;
    // Nothing was written beside the out folder, and the entry after the refused one was still
    // extracted.
    EXPECT_NE(::stat(dir.File("escape.bin").c_str(), &st), 0);
    EXPECT_EQ(ReadAll(dir.File("out/ok.bin")), "fine");
}

}  // namespace
}  // namespace zr415
