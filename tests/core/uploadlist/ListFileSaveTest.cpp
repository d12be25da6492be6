// Saving a list file against what else may be at or beside the target: links, devices,
// FIFOs, other savers, failing system calls.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "ScriptedHook.h"
#include "TestPaths.h"
#include "core/io/OpenInput.h"
#include "core/io/ReplacementFile.h"
#include "core/uploadlist/ListFileReader.h"
#include "core/uploadlist/ListFileWriter.h"

namespace zr415::uploadlist {
namespace {

using catalogue::SetText;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when this returns.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes a real source file and appends an entry naming it, with its full path and its size in
// bytes, as a list file read would.
void AddFile(UploadList& list, const test::TempDir& dir, const std::string& name,
             const std::string& bytes) {
    WriteFile(dir.File(name), bytes);
    BitstreamEntry e{};
    SetText(e.fileName, name);
    SetText(e.filePath, dir.File(name));
    e.fileSize = static_cast<std::uint32_t>(bytes.size());
    list.AppendFromListFile(e);
}

// A list file of no entries: what an older save left at a target (only a list is replaced).
std::string OldList(const std::string& tag = {}) {
    // A 288-byte header of zero bytes, with the format name at offset 0, the value 1 at offset 20
    // and an optional tag at 24, followed by the four closing bytes. This gives 292 bytes, the
    // size of a list with no entries.
    std::string file(288, '\0');
    file.replace(0, 19, "ZR415 Bistream List");
    file[20] = 1;
    file.replace(24, tag.size(), tag);  // the header's name field, never read back
    return file + "00FF";
}

// Runs `body` in a child process and gives its exit status, or nothing when it had not ended
// after `limit`: a hang is told from a slow machine without hanging the test run.
std::optional<int> ExitWithin(const std::function<int()>& body, std::chrono::seconds limit) {
    // The child runs body and leaves through _exit with its result, so the test framework's exit
    // handling does not run a second time in the child.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // The child is polled every 5 ms without blocking. When the deadline passes, it is killed and
    // reaped so that no zombie is left behind.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child that ended by a signal gives -1; an exit code is seen modulo 256.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A symbolic link is planted at the named temporary path the save might use. Writing through it
// would overwrite victim.
TEST(ListFileSave, APlantedLinkAtTheOldTempNameIsNotFollowed) {
    test::TempDir dir;
    WriteFile(dir.File("victim"), "keep me");
    ASSERT_EQ(::symlink(dir.File("victim").c_str(), dir.File("t.bsl~$").c_str()), 0);
    UploadList list;
    AddFile(list, dir, "a.bin", "aaaa");
    test::ScriptedHook hook;
    const auto result = SaveListFile(list, dir.File("t.bsl"), hook);
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(test::ReadFile(dir.File("victim")), "keep me");
    // One entry of 4 bytes gives 288 header bytes + 264 entry bytes + 4 data bytes + 4 bytes after
    // them + 4 closing bytes = 564.
    EXPECT_EQ(test::ReadFile(dir.File("t.bsl")).size(), 288u + 268u + 4u + 4u);
    EXPECT_EQ(zr415::test::TempFilesIn(dir.path()),
              std::vector<std::string>{"t.bsl~$"});  // only the planted link
}

// Each case makes a target of another kind, then checks that the save refuses it with one message.
// It also checks that the target keeps its kind.
TEST(ListFileSave, TargetsThatAreNotRegularFilesAreRefusedAtOnce) {
    test::TempDir dir;
    UploadList list;
    AddFile(list, dir, "a.bin", "aaaa");
    struct {
        const char* what;
        std::function<bool(const std::string&)> make;  // false: cannot be made here
        mode_t type;
    } cases[] = {
        {"FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, S_IFIFO},
        {"character device",
         [](const std::string& p) {
             // Creating a device node can fail for lack of rights; the case is then skipped with a
             // note rather than failed.
             return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
         },
         S_IFCHR},
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }, S_IFDIR},
        {"socket",
         [](const std::string& p) {
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             // The path must fit in sun_path with room left for the terminating zero, which the
             // zero-initialised address supplies.
             if (p.size() >= sizeof addr.sun_path) return false;
             p.copy(addr.sun_path, p.size());
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             // Binding creates the socket file at the path; closing the descriptor afterwards
             // leaves that file in place.
             const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
             ::close(s);
             return ok;
         },
         S_IFSOCK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file type's number goes into the name, so every case gets its own target.
        const std::string target = dir.File(std::string("target-") + std::to_string(c.type));
        if (!c.make(target)) {
            std::printf("[  NOTE    ] %s target not tested: cannot be made here (%s)\n", c.what,
                        std::strerror(errno));
            continue;
        }
        // The save runs in a child with a 10-second limit, because opening a FIFO for writing can
        // block until a reader appears.
        const auto status = ExitWithin(
            [&] {
                test::ScriptedHook hook;
                const auto r = SaveListFile(list, target, hook);
                const bool told =
                    hook.shown.size() == 1 &&
                    hook.shown[0].text == target +
                                              " is not a regular file (a device, FIFO, "
                                              "socket or folder): a bitstream list cannot "
                                              "replace it.";
                // The child reports success only if the save failed at the Target step with
                // exactly the expected message shown once.
                return !r.saved && r.failedAt == SaveStep::Target && r.messageShown && told ? 0 : 1;
            },
            std::chrono::seconds(10));
        ASSERT_TRUE(status.has_value()) << "the save hung";
        EXPECT_EQ(*status, 0);
        struct stat st;
        ASSERT_EQ(::lstat(target.c_str(), &st), 0);
        // The refused target must still be of its original kind, so nothing replaced it.
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    }
    EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
}

// Every save step is made to fail in turn with a chosen errno. The result must name the step, the
// errno and the file concerned, leave the old list unchanged and leave no temporary file behind.
TEST(ListFileSave, FailuresGiveTheirCauseAndLeaveNothingBehind) {
    test::TempDir dir;
    WriteFile(dir.File("old.bsl"), OldList());
    UploadList list;
    AddFile(list, dir, "a.bin", "aaaa");
    AddFile(list, dir, "b.bin", "");
    struct {
        SaveStep step;
        int error;
        std::string path;       // the file the failure is about
        std::string described;  // the line a front end shows
    } cases[] = {
        {SaveStep::CreateTemp, EACCES, dir.File("old.bsl"),
         "cannot create a file in the folder of " + dir.File("old.bsl") + ": Permission denied"},
        {SaveStep::WriteTemp, ENOSPC, dir.File("old.bsl"),
         "cannot write " + dir.File("old.bsl") + ": No space left on device"},
        {SaveStep::ReadSource, ENOENT, dir.File("a.bin"),
         "cannot read " + dir.File("a.bin") + ": No such file or directory"},
        {SaveStep::Replace, EXDEV, dir.File("old.bsl"),
         "cannot replace " + dir.File("old.bsl") + ": Invalid cross-device link"},
        {SaveStep::Lock, EWOULDBLOCK, dir.File("old.bsl"),
         dir.File("old.bsl") + " is being saved by another program; try again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.described);
        // The fault lasts for this iteration only; it ends when the object goes out of scope.
        ScopedSaveFault fault(c.step, c.error);
        test::ScriptedHook hook;
        std::vector<std::string> tempsSeen;
        ListFileSaveOptions options;
        // The callback gets each temporary path as it is made and null when it is gone, recorded
        // here as "".
        options.tempFile = [&](const char* p) { tempsSeen.push_back(p ? p : ""); };
        const auto r = SaveListFile(list, dir.File("old.bsl"), hook, options);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.failedAt, c.step);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.path, c.path);
        // SaveListFile shows no message for these failures; the caller gets its line from
        // DescribeSaveFailure.
        EXPECT_FALSE(r.messageShown);
        EXPECT_TRUE(hook.shown.empty());
        EXPECT_TRUE(r.emptyEntries.empty());  // nothing was saved, so nothing to warn about
        EXPECT_EQ(DescribeSaveFailure(r, dir.File("old.bsl")), c.described);
        // A temp file that was announced is also announced gone.
        if (!tempsSeen.empty()) {
            EXPECT_EQ(tempsSeen.back(), "");
        }
        EXPECT_EQ(test::ReadFile(dir.File("old.bsl")), OldList());
        EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
    }
    // Callers of the plain form see a failed rename as the read-only case.
    {
        ScopedSaveFault fault(SaveStep::Replace, EACCES);
        test::ScriptedHook hook;
        int error = -1;
        EXPECT_FALSE(WriteListFile(list, dir.File("old.bsl"), hook, {}, &error));
        // The plain form reports its error number as 0 here and shows one fixed message through
        // the hook.
        EXPECT_EQ(error, 0);
        ASSERT_EQ(hook.shown.size(), 1u);
        EXPECT_EQ(hook.shown[0].text, "Cannot write to file (is it read-only?)");
    }
    // The same list saves once the fault is gone, and its empty entry is pointed out.
    test::ScriptedHook hook;
    const auto r = SaveListFile(list, dir.File("old.bsl"), hook);
    EXPECT_TRUE(r.saved);
    // Index 1 is b.bin, added with no bytes, so it is the only entry reported as empty.
    EXPECT_EQ(r.emptyEntries, std::vector<std::size_t>{1});
    int error = -1;
    EXPECT_TRUE(WriteListFile(list, dir.File("old.bsl"), hook, {}, &error));
    EXPECT_EQ(error, 0);
}

// A FIFO as source must fail at ReadSource with io::kNotRegularFile, because opening it for
// reading would block until a writer appeared. The child and its time limit catch a hang.
TEST(ListFileSave, SourcesThatAreNotRegularFilesFailWithoutBlocking) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo.bin").c_str(), 0644), 0);
    UploadList list;
    BitstreamEntry e{};
    SetText(e.fileName, "fifo.bin");
    SetText(e.filePath, dir.File("fifo.bin"));
    list.AppendFromListFile(e);
    const auto status = ExitWithin(
        [&] {
            test::ScriptedHook hook;
            const auto r = SaveListFile(list, dir.File("out.bsl"), hook);
            return !r.saved && r.failedAt == SaveStep::ReadSource && r.error == io::kNotRegularFile
                       ? 0
                       : 1;
        },
        std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value()) << "the save hung";
    EXPECT_EQ(*status, 0);
    // The failed save must not create the target file.
    EXPECT_EQ(::access(dir.File("out.bsl").c_str(), F_OK), -1);
}

// Another descriptor holds an exclusive flock on the target for holdMs. The save waits at most
// lockWaitMs for it.
TEST(ListFileSave, ASecondSaverWaitsForTheLockOrGivesUp) {
    test::TempDir dir;
    WriteFile(dir.File("l.bsl"), OldList());
    UploadList list;
    AddFile(list, dir, "a.bin", "aaaa");
    struct {
        const char* what;
        int lockWaitMs;
        int holdMs;  // how long another program keeps the lock
        bool saved;
    } cases[] = {
        {"lock released during the wait", 5000, 100, true},
        {"lock kept past the wait", 100, 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is rewritten for every case, because a successful save in an earlier case
        // replaced it.
        WriteFile(dir.File("l.bsl"), OldList());
        const int held = ::open(dir.File("l.bsl").c_str(), O_RDONLY);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            ::close(held);
        });
        test::ScriptedHook hook;
        ListFileSaveOptions options;
        options.lockWaitMs = c.lockWaitMs;
        // With a 5000 ms wait against a 100 ms hold the save goes through; with 100 ms against 500
        // ms it gives up at the Lock step.
        const auto r = SaveListFile(list, dir.File("l.bsl"), hook, options);
        // The thread is joined before the checks, so the lock is surely released and held is no
        // longer used.
        release.join();
        EXPECT_EQ(r.saved, c.saved);
        if (c.saved) {
            EXPECT_EQ(test::ReadFile(dir.File("l.bsl")).size(), 288u + 268u + 4u + 4u);
        } else {
            EXPECT_EQ(r.failedAt, SaveStep::Lock);
            EXPECT_EQ(test::ReadFile(dir.File("l.bsl")), OldList());
        }
        EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
    }
}

// Whatever is at the target, a save replaces only a list file; a refusal names the target,
// writes nothing and leaves the file as it was.
TEST(ListFileSave, OnlyAListFileIsEverReplaced) {
    test::TempDir dir;
    UploadList list;
    AddFile(list, dir, "a.bin", "aaaa");
    const std::string refused =
        " is not a bitstream list file: a bitstream list never replaces another kind of file.";
    struct {
        const char* what;
        std::string content;
        bool replaceExisting;
        SaveStep failedAt;  // None: saved
    } cases[] = {
        {"a bitstream", "\x0b\x77 bitstream bytes", true, SaveStep::Target},
        {"an empty file", "", true, SaveStep::Target},
        {"a header of another format", OldList().replace(20, 1, "\x02"), true, SaveStep::Target},
        {"a list file", OldList(), true, SaveStep::None},
        {"a list file, replacing not allowed", OldList(), false, SaveStep::Exists},
        {"a bitstream, replacing not allowed", "bits", false, SaveStep::Target},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = dir.File("out.bin");
        WriteFile(target, c.content);
        test::ScriptedHook hook;
        ListFileSaveOptions options;
        options.replaceExisting = c.replaceExisting;
        const auto r = SaveListFile(list, target, hook, options);
        EXPECT_EQ(r.failedAt, c.failedAt);
        EXPECT_EQ(r.saved, c.failedAt == SaveStep::None);
        if (c.failedAt == SaveStep::Target) {
            ASSERT_EQ(hook.shown.size(), 1u);
            EXPECT_EQ(hook.shown[0].text, target + refused);
        } else {
            EXPECT_TRUE(hook.shown.empty());
        }
        if (c.failedAt == SaveStep::Exists) {
            // Exists shows nothing through the hook; the caller describes it as already existing.
            EXPECT_EQ(DescribeSaveFailure(r, target), target + " exists already");
        }
        // A refused save leaves the file at its old size and bytes; a saved one has the 564-byte
        // one-entry list.
        EXPECT_EQ(test::ReadFile(target).size(),
                  r.saved ? 288u + 268u + 4u + 4u : c.content.size());
        if (!r.saved) {
            EXPECT_EQ(test::ReadFile(target), c.content);
        }
        EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
    }
    // Without permission to replace, a new target is made as usual.
    ::unlink(dir.File("new.bsl").c_str());
    test::ScriptedHook hook;
    ListFileSaveOptions options;
    options.replaceExisting = false;
    EXPECT_TRUE(SaveListFile(list, dir.File("new.bsl"), hook, options).saved);
}

// A save through a symbolic link gives the link's target the new list and keeps the link; a
// link that leads nowhere, or round in a loop, is refused with a message and nothing made.
TEST(ListFileSave, ASaveThroughALinkUpdatesTheLinksTarget) {
    test::TempDir dir;
    ::mkdir(dir.File("real").c_str(), 0755);
    UploadList list;
    AddFile(list, dir, "a.bin", "aaaa");
    WriteFile(dir.File("real/list.bsl"), OldList());
    // The link's target is relative, so it resolves from the link's folder to real/list.bsl.
    ASSERT_EQ(::symlink("real/list.bsl", dir.File("link.bsl").c_str()), 0);
    {
        test::ScriptedHook hook;
        const auto r = SaveListFile(list, dir.File("link.bsl"), hook);
        ASSERT_TRUE(r.saved);
        struct stat st;
        ASSERT_EQ(::lstat(dir.File("link.bsl").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        // The list lands in the real file, and neither folder keeps a temporary file.
        EXPECT_EQ(test::ReadFile(dir.File("real/list.bsl")).size(), 288u + 268u + 4u + 4u);
        EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
        EXPECT_TRUE(zr415::test::TempFilesIn(dir.File("real")).empty());
    }
    // A save of the list read through the link keeps its entries pointing at their bytes.
    {
        UploadList read;
        test::ScriptedHook hook;
        ASSERT_TRUE(ReadListFile(read, dir.File("link.bsl"), {}, hook));
        ASSERT_TRUE(SaveListFile(read, dir.File("link.bsl"), hook).saved);
        // The entry data begins after the 288-byte header and the 264 entry bytes, at offset 552.
        EXPECT_EQ(test::ReadFile(dir.File("real/list.bsl")).substr(552, 4), "aaaa");
    }
    ASSERT_EQ(::symlink("nowhere/gone.bsl", dir.File("dangling.bsl").c_str()), 0);
    ASSERT_EQ(::symlink("loop2.bsl", dir.File("loop1.bsl").c_str()), 0);
    // Two links that point at each other make a loop that cannot be resolved.
    ASSERT_EQ(::symlink("loop1.bsl", dir.File("loop2.bsl").c_str()), 0);
    struct {
        std::string target;
        std::string message;
    } refusals[] = {
        {dir.File("dangling.bsl"),
         dir.File("dangling.bsl") +
             " is a symbolic link to nowhere/gone.bsl, which does not exist: the bitstream list "
             "was not saved."},
        {dir.File("loop1.bsl"),
         dir.File("loop1.bsl") +
             " is a symbolic link that cannot be followed (Too many levels of symbolic links): "
             "the bitstream list was not saved."},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.target);
        test::ScriptedHook hook;
        const auto r = SaveListFile(list, c.target, hook);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.failedAt, SaveStep::Target);
        ASSERT_EQ(hook.shown.size(), 1u);
        EXPECT_EQ(hook.shown[0].text, c.message);
        struct stat st;
        // A refused link is left as a link.
        ASSERT_EQ(::lstat(c.target.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    // A save through the dangling link must not create the folder the link names.
    EXPECT_NE(::access(dir.File("nowhere").c_str(), F_OK), 0);
}

// A save killed while it writes leaves no temporary file where the file system has unnamed
// files; where it has not (forced here), the named one still saves the same list.
TEST(ListFileSave, ASaveKilledWhileWritingLeavesNoTemporaryFile) {
    test::TempDir dir;
    UploadList list;
    for (int i = 0; i < 12; ++i)
        AddFile(list, dir, "f" + std::to_string(i) + ".bin", std::string(1000, char('a' + i)));
    WriteFile(dir.File("out.bsl"), OldList("before"));
    const pid_t child = ::fork();
    if (child == 0) {
        test::ScriptedHook hook;
        int repaints = 0;
        ListFileSaveOptions options;
        // The second repaint comes after eight entries are written: die there, as kill -9 would.
        options.repaint = [&] {
            // SIGKILL cannot be caught, so the save gets no chance to clean up, as with kill -9.
            if (++repaints == 2) ::raise(SIGKILL);
        };
        SaveListFile(list, dir.File("out.bsl"), hook, options);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
    // The old list must be intact byte for byte, its tag included.
    EXPECT_EQ(test::ReadFile(dir.File("out.bsl")), OldList("before"));

    // A named temporary file is forced here, so the same save path is tested where no unnamed file
    // is used.
    io::ReplacementFile::ForceNamedForTesting(true);
    test::ScriptedHook hook;
    std::vector<std::string> announced;
    ListFileSaveOptions options;
    options.tempFile = [&](const char* p) { announced.push_back(p ? p : ""); };
    const auto r = SaveListFile(list, dir.File("out.bsl"), hook, options);
    // The default is restored right after the save, before any fatal assertion, so later tests are
    // not left forced.
    io::ReplacementFile::ForceNamedForTesting(false);
    EXPECT_TRUE(r.saved);
    ASSERT_EQ(announced.size(), 2u);
    // The named temporary file's name begins with the target's name followed by "~$"; the second
    // announcement says it is gone.
    EXPECT_EQ(announced[0].rfind(dir.File("out.bsl~$"), 0), 0u);
    EXPECT_EQ(announced[1], "");
    // Twelve entries give 288 + 12 × (264 + 1000 + 4) + 4 = 15,508 bytes.
    EXPECT_EQ(test::ReadFile(dir.File("out.bsl")).size(), 288u + 12u * (264u + 1000u + 4u) + 4u);
    EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
}

}  // namespace
}  // namespace zr415::uploadlist
