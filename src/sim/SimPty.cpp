/*
 * Creates a pseudo-terminal pair, opens its client side itself, sets it to raw bytes at 115200,
 * and watches that device node with inotify for closes. Open has to run before PlaceLink, because
 * the link points at the path Open records. CloseAll is reached from both HangUp and the
 * destructor. It closes the master, client-side and watch descriptors and removes only a link this
 * object placed.
 */
#include "SimPty.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zr415::sim {

SimPty::~SimPty() { CloseAll(); }

void SimPty::CloseAll() {
    // Each descriptor goes back to -1 after closing, so the second CloseAll (HangUp, then the
    // destructor) closes nothing twice.
    for (int* fd : {&master_, &slave_, &watch_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (!linkPath_.empty()) {
        struct stat st {};
        // The path is removed only while it is still a symbolic link, so a regular file put there
        // meanwhile is left alone.
        if (::lstat(linkPath_.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            ::unlink(linkPath_.c_str());
        linkPath_.clear();
    }
}

bool SimPty::Open(std::string* error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        *error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        *error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    slavePath_ = name;
    // Holding this open keeps the line alive while clients close and reopen the device.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        *error = "cannot open " + slavePath_ + ": " + std::strerror(errno);
        return false;
    }
    // Raw bytes both ways: no echo, no line editing, no character translation.
    termios t{};
    if (::tcgetattr(slave_, &t) != 0) {
        *error = std::string("cannot read terminal settings: ") + std::strerror(errno);
        return false;
    }
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B115200);
    ::cfsetospeed(&t, B115200);
    t.c_cflag |= CLOCAL | CREAD;
    // With HUPCL cleared, a close of the client side does not lower the modem lines; dropping the
    // line is left to HangUp.
    t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    if (::tcsetattr(slave_, TCSANOW, &t) != 0) {
        *error = std::string("cannot set terminal settings: ") + std::strerror(errno);
        return false;
    }
    // Reads and writes on the master then return at once instead of blocking the simulator.
    int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);

    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // A failed watch does not fail Open; WatchFd then returns -1 and no exclusive-use flag is ever
    // cleared.
    if (watch_ >= 0 && ::inotify_add_watch(watch_, name, IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        ::close(watch_);
        watch_ = -1;
    }
    return true;
}

void SimPty::OnWatchEvent() {
    alignas(inotify_event) char buf[4096];
    bool closed = false;
    // Drains every queued event. Any event counts as a close, because only close events are
    // watched; TIOCNXCL then clears exclusive use.
    for (;;) {
        ssize_t n = ::read(watch_, buf, sizeof buf);
        if (n <= 0) break;
        closed = true;
    }
    if (closed && slave_ >= 0) ::ioctl(slave_, TIOCNXCL);
}

bool SimPty::PlaceLink(const std::string& path, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            *error = path + " exists and is not a symbolic link; not replacing it";
            return false;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(slavePath_.c_str(), path.c_str()) != 0) {
        *error = "cannot create link " + path + ": " + std::strerror(errno);
        return false;
    }
    linkPath_ = path;
    return true;
}

void SimPty::HangUp() { CloseAll(); }

}  // namespace zr415::sim
