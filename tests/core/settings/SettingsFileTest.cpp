/*
 * Checks the REGEDIT4-style settings store on disk: how missing, damaged, oversized or non-regular
 * files are read and kept aside, that a failed write leaves the old file unchanged, how symbolic
 * links and lock or temporary-name obstacles are handled, and how the user file path is chosen.
 * Tests that risk blocking, or that need true concurrency, fork child processes. The children
 * report through their exit status, and the parent waits on them. The kept-aside notice hook is
 * process-wide, so a test that sets it in the parent clears it again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "TestPaths.h"
#include "core/io/FileLock.h"
#include "core/settings/SettingsFile.h"

using namespace zr415::settings;
using zr415::test::TempDir;

namespace {

// A key spelled this way is what the file text expectations below quote back.
const char* kKey = "HKEY_CURRENT_USER\\Software\\Test";

// Reads in binary so the exact bytes, newlines included, can be compared.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Collects every file in the folder whose name holds ".damaged-", which is how kept-aside copies
// are recognised.
std::vector<std::string> Damaged(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().find(".damaged-") != std::string::npos)
            found.push_back(e.path().string());
    return found;
}

TEST(SettingsFile, MissingFileReadsEmptyAndWritesCreateFolders) {
    TempDir dir;
    // The parent folders a/b do not exist yet; the first write must create them.
    SettingsFile store(dir.File("a/b/registry.reg"));
    EXPECT_FALSE(store.KeyExists(kKey));
    std::uint32_t v;
    EXPECT_FALSE(store.ReadDword(kKey, "x", &v));
    ASSERT_TRUE(store.WriteDword(kKey, "x", 5));
    // This key differs from kKey only in case, and the file text below shows both values under the
    // one key first spelled Software\Test.
    ASSERT_TRUE(store.WriteString("HKEY_CURRENT_USER\\SOFTWARE\\TEST", "s", "text"));
    EXPECT_TRUE(store.ReadDword(kKey, "X", &v));
    EXPECT_EQ(v, 5u);
    EXPECT_EQ(Slurp(store.FilePath()),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Test]\n\"x\"=dword:00000005\n"
              "\"s\"=\"text\"\n\n");
    struct stat st;
    ASSERT_EQ(::stat(store.FilePath().c_str(), &st), 0);
    // The file is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(store.DeleteValue(kKey, "x"));
    // Deleting a value that is already gone reports false.
    EXPECT_FALSE(store.DeleteValue(kKey, "x"));
}

TEST(SettingsFile, DamagedFileIsMovedAsideNotOverwritten) {
    TempDir dir;
    SettingsFile store(dir.File("registry.reg"));
    const std::string garbage = "REGEDIT4\n[K]\n\"v\"=\"cut in the midd";
    std::ofstream(store.FilePath()) << garbage;
    // A file cut off inside a quoted string reads as if missing, and it is moved aside, not left
    // in place.
    EXPECT_FALSE(store.KeyExists("K"));  // treated as missing
    auto aside = Damaged(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Slurp(aside[0]), garbage);

    // A write after damage found during the write also keeps the damaged copy.
    std::ofstream(store.FilePath()) << "not a registry file";
    // Damage first seen by a write is also kept aside as a second copy, and the write then
    // succeeds on a fresh file.
    ASSERT_TRUE(store.WriteDword(kKey, "x", 1));
    EXPECT_EQ(Damaged(dir).size(), 2u);
    std::uint32_t v = 0;
    EXPECT_TRUE(store.ReadDword(kKey, "x", &v));
}

TEST(SettingsFile, UnusableFilesAreKeptAsideWithOneNotice) {
    const std::string valid = "REGEDIT4\n\n[K]\n\"v\"=dword:00000001\n";
    struct {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string reason;
    } cases[] = {
        {"damaged", [](const std::string& p) { std::ofstream(p) << "REGEDIT4\n[K]\n\"v\"=\"cut"; },
         "not a valid settings file"},
        {"oversized",
         [&](const std::string& p) {
             std::ofstream out(p);
             out << valid;
             // Each comment line is 11 bytes while n grows by 10, so the file ends up past
             // kMaxFileBytes.
             for (std::size_t n = valid.size(); n <= SettingsFile::kMaxFileBytes; n += 10)
                 out << ";  comment\n";
         },
         "larger than 1 MB"},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SettingsFile store(dir.File("registry.reg"));
        c.make(store.FilePath());
        // In a child, so a read that blocks is told from a slow one by the guard.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The notice hook set here lives only in the child's memory, so it cannot leak into
            // the parent or later cases.
            std::vector<KeptAsideSettings> told;
            SettingsFile::SetKeptAsideNotice(
                [&](const KeptAsideSettings& a) { told.push_back(a); });
            std::uint32_t v = 0;
            const bool read = store.ReadDword("K", "v", &v);
            const bool written = store.WriteDword("K", "w", 2);
            store.ReadDword("K", "w", &v);
            // One read and two writes raise exactly one notice. The message names the path, the
            // reason and the kept-aside name.
            const bool ok = !read && written && v == 2 && told.size() == 1 &&
                            told[0].path == store.FilePath() && told[0].reason == c.reason &&
                            DescribeKeptAside(told[0]) ==
                                "The settings file " + store.FilePath() + " could not be used (" +
                                    c.reason + "); it was kept as " + told[0].keptAs +
                                    " and the defaults are in use.";
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The parent polls every 5 ms for up to 10 seconds, then checks once more before declaring
        // a hang.
        while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "reading the settings hung";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The FIFO and the folder are moved aside just like damaged text, leaving one copy each.
        EXPECT_EQ(Damaged(dir).size(), 1u);
    }
}

TEST(SettingsFile, FailedWriteLeavesTheOldFileWhole) {
    TempDir dir;
    SettingsFile store(dir.File("registry.reg"));
    ASSERT_TRUE(store.WriteString(kKey, "keep", "me"));
    const std::string before = Slurp(store.FilePath());
    // A limit of 0, 10, or the old file's exact size all fail to write the longer file, yet the
    // old file must stay byte-for-byte.
    for (std::size_t limit : {std::size_t{0}, std::size_t{10}, before.size()}) {
        store.SetWriteLimitForTesting(limit);
        EXPECT_FALSE(store.WriteString(kKey, "new", "value that makes the file longer"));
        EXPECT_EQ(Slurp(store.FilePath()), before) << limit;
    }
    // No temporary file or damaged copy is left behind by the failed writes.
    EXPECT_FALSE(std::filesystem::exists(store.FilePath() + ".tmp"));
    EXPECT_TRUE(Damaged(dir).empty());
}

TEST(SettingsFile, WritesThroughASymlink) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("dotfiles"));
    SettingsFile real(dir.File("dotfiles/registry.reg"));
    ASSERT_TRUE(real.WriteDword(kKey, "a", 1));
    std::filesystem::create_symlink("dotfiles/registry.reg", dir.File("registry.reg"));
    SettingsFile linked(dir.File("registry.reg"));
    ASSERT_TRUE(linked.WriteDword(kKey, "b", 2));
    // The write goes through the link to its target, and the link itself stays a link.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("registry.reg")));
    std::uint32_t v = 0;
    EXPECT_TRUE(real.ReadDword(kKey, "b", &v));
    EXPECT_EQ(v, 2u);
}

// Each reason a write can fail is named, and a write goes on where only locking is missing;
// nothing planted at a temporary file's name can block writes for good.
TEST(SettingsFile, EachWriteFailureNamesItsCause) {
    struct {
        const char* what;
        std::function<void(const TempDir&)> plant;
        // Locks are made to fail only around the write, and reset after it, so later cases lock
        // normally.
        int lockFault;        // errno every lock attempt fails with, 0 for none
        std::string failure;  // empty: the write succeeds; "%" stands for the settings path
    } cases[] = {
        {"a file system without locks", [](const TempDir&) {}, ENOLCK, ""},
        {"a folder at the old temporary name",
         [](const TempDir& d) { ::mkdir(d.File("registry.reg.tmp").c_str(), 0700); }, 0, ""},
        {"a link at the old temporary name",
         [](const TempDir& d) { ::symlink("elsewhere", d.File("registry.reg.tmp").c_str()); }, 0,
         ""},
        {"a folder at the lock file's name",
         [](const TempDir& d) { ::mkdir(d.File("registry.reg.lock").c_str(), 0700); }, 0,
         "cannot write %: a folder is in the way at %.lock, the lock file's name"},
        {"a link at the lock file's name",
         [](const TempDir& d) { ::symlink("elsewhere", d.File("registry.reg.lock").c_str()); }, 0,
         "cannot write %: a symbolic link is in the way at %.lock, the lock file's name"},
        {"a link that leads nowhere",
         [](const TempDir& d) { ::symlink("gone/registry.reg", d.File("registry.reg").c_str()); },
         0, "cannot write %: it is a symbolic link to gone/registry.reg, which does not exist"},
        {"a link that loops",
         [](const TempDir& d) {
             ::symlink("registry.reg", d.File("loop.reg").c_str());
             ::symlink("loop.reg", d.File("registry.reg").c_str());
         },
         0, "cannot write %: it is a symbolic link that leads round in a loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.plant(dir);
        SettingsFile store(dir.File("registry.reg"));
        zr415::io::FileLock::FailLocksForTesting(c.lockFault);
        const bool written = store.WriteDword(kKey, "v", 7);
        zr415::io::FileLock::FailLocksForTesting(0);
        std::string expected = c.failure;
        // Replaces each % with the settings path before comparing.
        for (std::size_t at; (at = expected.find('%')) != std::string::npos;)
            expected.replace(at, 1, store.FilePath());
        // ENOLCK lets the write go on without a lock. A folder or link at the .tmp name never
        // blocks it. Obstacles at the .lock name, or a dangling or looping settings link, fail
        // with the message given.
        EXPECT_EQ(written, c.failure.empty());
        EXPECT_EQ(store.LastFailure(), expected);
        if (written) {
            std::uint32_t v = 0;
            EXPECT_TRUE(store.ReadDword(kKey, "v", &v));
            EXPECT_EQ(v, 7u);
        }
    }
}

// A settings link that leads nowhere reads as the defaults, with the notice a damaged file
// gets (once), and stays as the user made it.
TEST(SettingsFile, ADanglingLinkReadsAsDefaultsWithANotice) {
    TempDir dir;
    ASSERT_EQ(::symlink("gone/registry.reg", dir.File("registry.reg").c_str()), 0);
    std::vector<KeptAsideSettings> told;
    SettingsFile::SetKeptAsideNotice([&](const KeptAsideSettings& a) { told.push_back(a); });
    SettingsFile store(dir.File("registry.reg"));
    std::uint32_t v = 0;
    // Two reads of the dangling link raise only one notice.
    EXPECT_FALSE(store.ReadDword(kKey, "v", &v));
    EXPECT_FALSE(store.ReadDword(kKey, "w", &v));
    // Clears the process-wide hook before `told`, which it captures by reference, goes out of
    // scope.
    SettingsFile::SetKeptAsideNotice({});
    ASSERT_EQ(told.size(), 1u);
    // Unlike a damaged file, this message has no "kept as" part, since nothing was moved.
    EXPECT_EQ(DescribeKeptAside(told[0]),
              "The settings file " + store.FilePath() +
                  " could not be used (it is a symbolic link to gone/registry.reg, which does not "
                  "exist); the defaults are in use.");
    // The link stays as the user made it, and no damaged copy is made.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("registry.reg")));
    EXPECT_TRUE(Damaged(dir).empty());
}

TEST(SettingsFile, ConcurrentWritersLoseNothing) {
    TempDir dir;
    const std::string path = dir.File("registry.reg");
    constexpr int kWriters = 3, kWrites = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SettingsFile store(path);
            bool ok = true;
            // The write is placed before `&& ok` so every write still runs after a failure.
            for (int i = 0; i < kWrites; ++i)
                ok = store.WriteDword(kKey, "w" + std::to_string(w) + "_" + std::to_string(i),
                                      static_cast<std::uint32_t>(i)) &&
                     ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Reads running alongside never see a broken file.
    SettingsFile reader(path);
    // These reads run while the children write. Any damage they saw would show up later as a
    // kept-aside copy, which the end of the test rules out.
    for (int i = 0; i < 50; ++i) reader.Read();
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    SettingsTree d = reader.Read();
    // All 3 × 40 = 120 distinct values must be present, so no writer's update was lost to
    // another's.
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kWrites; ++i) {
            std::uint32_t v = 999;
            const RegistryValue* val =
                d.Find(kKey, "w" + std::to_string(w) + "_" + std::to_string(i));
            ASSERT_TRUE(val && val->AsDword(&v)) << w << " " << i;
            EXPECT_EQ(v, static_cast<std::uint32_t>(i));
        }
    }
    EXPECT_TRUE(Damaged(dir).empty());
}

TEST(SettingsFile, UserFilePathFollowsXdg) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    // An absolute XDG_CONFIG_HOME is used as the config folder, with zr415/registry.reg under it.
    EXPECT_EQ(SettingsFile::UserFilePath(), "/x/conf/zr415/registry.reg");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored: must be absolute
    const char* home = std::getenv("HOME");
    // With a relative XDG value, the path falls back to HOME/.config. This is checked only when
    // HOME is itself absolute.
    if (home && home[0] == '/') {
        EXPECT_EQ(SettingsFile::UserFilePath(), std::string(home) + "/.config/zr415/registry.reg");
    }
    // Restores the variable to what it was, or unsets it if it was never set.
    if (oldXdg)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
