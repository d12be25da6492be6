/*
 * Checks that LookAt, which follows links, and LookAtLink, which reports on the path itself, sort
 * each kind of path correctly, and that OpenRegularFile opens only regular files. The kinds are a
 * regular file, folder, FIFO, Unix socket, character device, link and dangling link. One folder
 * gets one thing of each kind, and a single table then drives all three calls per path. Each row
 * gives the followed result, the result for the path itself and the expected open error side by
 * side.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "TestPaths.h"
#include "core/io/OpenInput.h"
#include "core/io/PathLook.h"

namespace zr415::io {
namespace {

// Each kind of thing a user can name is told apart without being opened, through links or of
// the link itself; OpenRegularFile takes only the regular file, and refuses the rest unopened.
TEST(PathLook, EachKindOfPathAndWhatOpensAsAFile) {
    test::TempDir dir;
    std::ofstream(dir.File("file")) << "x";
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("file", dir.File("link").c_str()), 0);
    ASSERT_EQ(::symlink("gone", dir.File("dangling").c_str()), 0);
    // Binding a Unix-domain socket is what leaves a socket node at sockPath; the size check before
    // strcpy keeps the path and its closing zero inside sun_path.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = dir.File("sock");
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct {
        std::string path;
        int error;  // of the look through links
        FileKind kind;
        FileKind linkKind;  // of the path itself
        int openError;
    } cases[] = {
        {dir.File("file"), 0, FileKind::Regular, FileKind::Regular, 0},
        {dir.path(), 0, FileKind::Folder, FileKind::Folder, kNotRegularFile},
        {dir.File("fifo"), 0, FileKind::Fifo, FileKind::Fifo, kNotRegularFile},
        {sockPath, 0, FileKind::Socket, FileKind::Socket, kNotRegularFile},
        {"/dev/null", 0, FileKind::CharDevice, FileKind::CharDevice, kNotRegularFile},
        {dir.File("link"), 0, FileKind::Regular, FileKind::SymbolicLink, 0},
        {dir.File("dangling"), ENOENT, FileKind::Regular, FileKind::SymbolicLink, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const PathLook look = LookAt(c.path);
        EXPECT_EQ(look.error, c.error);
        // When the followed look fails, kind is not compared, so the Regular in the dangling row
        // only fills the field.
        if (c.error == 0) {
            EXPECT_EQ(look.kind, c.kind);
        }
        EXPECT_TRUE(LookAtLink(c.path).Is(c.linkKind));
        // openError starts at 0, so a successful open passes only if OpenRegularFile reports no
        // error; the dangling link must fail with ENOENT, as its followed look does.
        int openError = 0;
        const int fd = OpenRegularFile(c.path, &openError);
        EXPECT_EQ(fd >= 0, c.openError == 0);
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(openError, c.openError);
    }
    ::close(sock);
    EXPECT_EQ(LookAt(dir.File("missing")).error, ENOENT);
}

}  // namespace
}  // namespace zr415::io
