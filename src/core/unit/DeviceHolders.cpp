/*
 * Finds the processes that hold a serial device by reading a lock folder and a proc tree; it never
 * opens the device. FindDeviceHolders resolves the device path and checks the UUCP lock file named
 * after it. It then walks every numeric process folder and compares each descriptor's link target
 * with the resolved path, leaving out the process on a pseudo-terminal's master side. Add keeps
 * one entry per pid, so when the lock-file owner also holds the device, its first entry keeps
 * byLockFile set. HolderText turns an entry into text from the string table.
 */
#include "core/unit/DeviceHolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::unit {
namespace {

// Reads at most 63 bytes. A process whose comm cannot be read gives an empty name, which
// HolderText shows as a bare process number.
std::string CommandName(const std::string& procDir, long pid) {
    const std::string path = procDir + "/" + std::to_string(pid) + "/comm";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char name[64] = {};
    const ssize_t n = ::read(fd, name, sizeof name - 1);
    ::close(fd);
    std::string out(name, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\0')) out.pop_back();
    return out;
}

// The pid in a lock file: ten ASCII digits and a newline, or (very old ones) a binary int.
long LockFilePid(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    // A missing or empty lock file gives 0, which Alive treats as no owner.
    if (n <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    // Leading decimal digits win, even after spaces, which strtol skips. Only when no number
    // parses and exactly sizeof(int) bytes were read is the content taken as a raw int in host
    // byte order.
    if (end != text) return pid;
    if (n == static_cast<ssize_t>(sizeof(int))) {
        int binary;
        std::memcpy(&binary, text, sizeof binary);
        return binary;
    }
    return 0;
}

// The pseudo-terminal number of a master descriptor, from its "tty-index:" line.
std::string MasterIndex(const std::string& fdinfo) {
    const int fd = ::open(fdinfo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char text[512] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return {};
    const char* at = std::strstr(text, "tty-index:");
    if (at == nullptr) return {};
    // Skips the ten characters of the label.
    at += 10;
    while (*at == ' ' || *at == '\t') ++at;
    std::string index;
    while (*at >= '0' && *at <= '9') index += *at++;
    return index;
}

bool Alive(long pid) {
    // Zero, negative values and values above INT_MAX are refused before the cast to pid_t.
    if (pid <= 0 || pid > INT_MAX) return false;
    // Signal 0 only checks that the process exists; EPERM means it exists but cannot be signalled
    // by this process.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool AllDigits(const char* s) {
    if (*s == '\0') return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// A linear check by pid, where the first entry for a pid wins.
void Add(std::vector<DeviceHolder>* out, const DeviceHolder& h) {
    for (const auto& o : *out)
        if (o.pid == h.pid) return;
    out->push_back(h);
}

}  // namespace

std::vector<DeviceHolder> FindDeviceHolders(const std::string& device, const HolderSearch& where) {
    std::vector<DeviceHolder> out;
    char realBuf[PATH_MAX];
    // Any symlink in the device name is resolved, so the name can compare equal with the
    // descriptor links read below.
    if (device.empty() || ::realpath(device.c_str(), realBuf) == nullptr) return out;
    const std::string real = realBuf;
    // A nonzero selfPid replaces getpid() as the process to skip.
    const long self = where.selfPid != 0 ? where.selfPid : static_cast<long>(::getpid());

    std::string name = real;
    // /dev/ttyUSB0 gives LCK..ttyUSB0, and /dev/pts/3 gives LCK..pts_3.
    if (name.rfind("/dev/", 0) == 0) name.erase(0, 5);
    for (char& c : name)
        if (c == '/') c = '_';
    // A lock whose pid is dead, or one naming the process to skip, adds nothing.
    if (const long pid = LockFilePid(where.lockDir + "/LCK.." + name); pid != self && Alive(pid))
        Add(&out, {pid, CommandName(where.procDir, pid), true});

    // A pseudo-terminal's number, to know its master side.
    std::string ptyIndex;
    // Only /dev/pts/N with nothing but digits after the prefix gets an index, for example 3 for
    // /dev/pts/3.
    if (real.rfind("/dev/pts/", 0) == 0 && AllDigits(real.c_str() + 9)) ptyIndex = real.substr(9);

    DIR* proc = ::opendir(where.procDir.c_str());
    if (proc == nullptr) return out;
    while (const dirent* p = ::readdir(proc)) {
        // Entries with names that are not all digits are not processes.
        if (!AllDigits(p->d_name)) continue;
        const long pid = std::strtol(p->d_name, nullptr, 10);
        if (pid == self) continue;
        const std::string fdDir = where.procDir + "/" + p->d_name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (fds == nullptr) continue;  // gone, or another user's
        bool holds = false, masterSide = false;
        while (const dirent* f = ::readdir(fds)) {
            if (!AllDigits(f->d_name)) continue;
            char target[PATH_MAX];
            // readlink does not add a terminator, so exactly n bytes are copied out. A target long
            // enough to fill the buffer is cut short and so matches nothing.
            const ssize_t n =
                ::readlink((fdDir + "/" + f->d_name).c_str(), target, sizeof target - 1);
            if (n <= 0) continue;
            const std::string link(target, static_cast<std::size_t>(n));
            if (link == real) holds = true;
            // A descriptor on ptmx whose fdinfo tty-index equals the pts number is this
            // pseudo-terminal's master side.
            if (!ptyIndex.empty() && (link == "/dev/ptmx" || link == "/dev/pts/ptmx") &&
                MasterIndex(where.procDir + "/" + p->d_name + "/fdinfo/" + f->d_name) == ptyIndex)
                masterSide = true;
        }
        ::closedir(fds);
        // The process on the master side of a pseudo-terminal is its far end (a simulator, a
        // terminal window), not a program using it as a port.
        if (holds && !masterSide) Add(&out, {pid, CommandName(where.procDir, pid), false});
    }
    ::closedir(proc);
    return out;
}

std::string HolderText(const DeviceHolder& holder) {
    const std::string pid = std::to_string(holder.pid);
    if (holder.command.empty()) return res::Text(res::sid::kHolderProcessOnly, {pid});
    return res::Text(res::sid::kLinkHolderProcess, {holder.command, pid});
}

}  // namespace zr415::unit
