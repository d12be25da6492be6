#include "core/unit/PosixSerialPort.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "core/io/ReplacementFile.h"
#include "core/io/WriteAll.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/unit/LineSettings.h"
#include "core/unit/ReadTiming.h"

namespace zr415::unit {

namespace {

constexpr long long kMs = kNsPerMs;

long long NowNs() { return MonotonicNs(); }

speed_t BaudToSpeed(int baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return 0;
    }
}

std::string GroupOf(const std::string& device) {
    struct stat st;
    if (stat(device.c_str(), &st) != 0) return std::string();
    struct group gr;
    struct group* found = nullptr;
    char buf[4096];
    if (getgrgid_r(st.st_gid, &gr, buf, sizeof buf, &found) == 0 && found != nullptr)
        return found->gr_name;
    return std::to_string(st.st_gid);
}

std::string CommandNameOf(long pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/comm";
    std::FILE* f = std::fopen(path.c_str(), "re");
    if (f == nullptr) return std::string();
    char name[64] = {};
    if (std::fgets(name, sizeof name, f) == nullptr) name[0] = '\0';
    std::fclose(f);
    std::size_t n = std::strlen(name);
    if (n > 0 && name[n - 1] == '\n') name[n - 1] = '\0';
    return name;
}

// Lock files hold the owner's pid as ten ASCII digits and a newline; very old ones hold it
// as a binary int.
long ReadLockPid(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {};
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    if (n == static_cast<ssize_t>(sizeof(int))) {
        bool printable = true;
        for (ssize_t i = 0; i < n; ++i)
            if (text[i] != ' ' && text[i] != '\n' && (text[i] < '0' || text[i] > '9'))
                printable = false;
        if (!printable) {
            int pid;
            std::memcpy(&pid, text, sizeof pid);
            return pid;
        }
    }
    char* end = nullptr;
    long pid = std::strtol(text, &end, 10);
    return end == text ? 0 : pid;
}

bool ProcessAlive(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// An empty or unreadable lock file this young is another program's, still being written.
constexpr int kYoungLockSeconds = 5;

bool YoungFile(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const long long age = static_cast<long long>(now.tv_sec) - st.st_mtim.tv_sec;
    return age < kYoungLockSeconds && age > -kYoungLockSeconds;
}

std::string InUseByAnother(const std::string& device) {
    return res::Text(res::sid::kPortInUseBy, {device, res::Text(res::sid::kLinkAnotherProgram)});
}

PosixSerialPort::LockSeam g_lockSeam;

// Puts a lock file holding `text` at `path`, never replacing one: 0, or the errno (EEXIST
// when one is there). Where the folder allows, the file is complete before it appears: written
// unnamed (or under a unique name) and then linked in place.
int PlaceLockFile(const std::string& path, const char* text, std::size_t length) {
    if (g_lockSeam.placement == PosixSerialPort::LockPlacement::Linked) {
        io::ReplacementFile file;
        if (file.Create(path, ".", 0644) >= 0) {
            fchmod(file.fd(), 0644);  // readable by every program that checks the lock
            if (g_lockSeam.beforePidWrite) g_lockSeam.beforePidWrite();
            int result = 0;
            if (!io::WriteAll(file.fd(), text, length)) {
                result = errno ? errno : EIO;
                file.Discard();
            } else if (!file.Commit(false)) {
                result = errno;
            }
            // A folder without links (some network and FAT file systems) takes the plain way.
            if (result != EPERM && result != EOPNOTSUPP && result != ENOENT) return result;
        }
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    if (g_lockSeam.beforePidWrite) g_lockSeam.beforePidWrite();
    const bool ok = io::WriteAll(fd, text, length);
    close(fd);
    if (ok) return 0;
    unlink(path.c_str());
    return EIO;
}

// What a signal handler needs to give back the ports of a process that is ending: fixed
// storage written before it is marked in use, read with async-signal-safe calls only.
struct PortSlot {
    std::atomic<int> inUse{0};
    std::atomic<int> fd{-1};
    std::atomic<bool> haveSettingsAtOpen{false};
    struct termios settingsAtOpen {};
    char lockPath[PATH_MAX] = {};
};
constexpr int kSlots = 16;
PortSlot g_slots[kSlots];

void ReleaseSlots() {
    for (PortSlot& slot : g_slots) {
        if (slot.inUse.load() == 0) continue;
        const int fd = slot.fd.load();
        if (fd >= 0 && slot.haveSettingsAtOpen.load()) tcsetattr(fd, TCSANOW, &slot.settingsAtOpen);
        if (slot.lockPath[0] != '\0') unlink(slot.lockPath);
    }
}

void OnEndingSignal(int signal) {
    ReleaseSlots();
    // End as the signal would have, so the parent sees the usual status.
    struct sigaction dflt {};
    dflt.sa_handler = SIG_DFL;
    sigaction(signal, &dflt, nullptr);
    raise(signal);
}

// TERM and HUP release the ports before the program ends; a signal the program already
// handles, or ignores, is left to it.
void InstallEndingHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : {SIGTERM, SIGHUP}) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
                (current.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction action {};
            action.sa_handler = OnEndingSignal;
            sigemptyset(&action.sa_mask);
            sigaddset(&action.sa_mask, SIGTERM);
            sigaddset(&action.sa_mask, SIGHUP);
            sigaction(signal, &action, nullptr);
        }
    });
}

}  // namespace

PosixSerialPort::PosixSerialPort() = default;

PosixSerialPort::~PosixSerialPort() { Close(); }

void PosixSerialPort::ReleaseAllForExit() { ReleaseSlots(); }

void PosixSerialPort::SetLockSeamForTesting(LockSeam seam) { g_lockSeam = seam; }

void PosixSerialPort::Register() {
    if (slot_ < 0) {
        for (int i = 0; i < kSlots && slot_ < 0; ++i) {
            int expected = 0;
            if (g_slots[i].inUse.compare_exchange_strong(expected, 2)) slot_ = i;  // claimed
        }
        if (slot_ < 0) return;  // more ports than slots: they close as usual
        InstallEndingHandlers();
    }
    PortSlot& slot = g_slots[slot_];
    slot.inUse.store(2);  // not read while it changes
    const std::size_t n = std::min(lockPath_.size(), sizeof slot.lockPath - 1);
    std::memcpy(slot.lockPath, lockPath_.data(), n);
    slot.lockPath[n] = '\0';
    if (haveSettingsAtOpen_) slot.settingsAtOpen = settingsAtOpen_;
    slot.haveSettingsAtOpen.store(haveSettingsAtOpen_);
    slot.fd.store(fd_);
    slot.inUse.store(1);
}

void PosixSerialPort::Unregister() {
    if (slot_ < 0) return;
    PortSlot& slot = g_slots[slot_];
    slot.inUse.store(2);
    slot.fd.store(-1);
    slot.haveSettingsAtOpen.store(false);
    slot.lockPath[0] = '\0';
    slot.inUse.store(0);
    slot_ = -1;
}

bool PosixSerialPort::Fail(OpenFailure reason, const std::string& text) {
    error_.reason = reason;
    error_.text = text;
    return false;
}

bool PosixSerialPort::TakeLockFile(const std::string& realDevice) {
    if (lockDir_.empty() || access(lockDir_.c_str(), W_OK) != 0) return true;
    std::string name = realDevice;
    if (name.rfind("/dev/", 0) == 0) name.erase(0, 5);
    for (char& c : name)
        if (c == '/') c = '_';
    std::string path = lockDir_ + "/LCK.." + name;
    char text[16];
    const int len = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(getpid()));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int placed = PlaceLockFile(path, text, static_cast<std::size_t>(len));
        if (placed == 0) {
            lockPath_ = path;
            Register();  // from now on a TERM or HUP removes it
            return true;
        }
        if (placed != EEXIST) return true;  // not permitted here: go on without a lock file
        long pid = ReadLockPid(path);
        if (ProcessAlive(pid)) {
            error_.ownerPid = pid;
            error_.owner = CommandNameOf(pid);
            const std::string who =
                error_.owner.empty() ? res::Text(res::sid::kLinkAnotherProgram) : error_.owner;
            const std::string holder =
                res::Text(res::sid::kLinkHolderProcess, {who, std::to_string(pid)});
            return Fail(OpenFailure::Busy,
                        res::Text(res::sid::kPortInUseBy, {error_.device, holder}));
        }
        // Empty or unreadable, and young: a program that is writing its id right now.
        if (pid <= 0 && YoungFile(path))
            return Fail(OpenFailure::Busy,
                        res::Text(res::sid::kPortLockNew, {error_.device, path}));
        // Stale: its owner is gone.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) return true;
    }
    return true;
}

void PosixSerialPort::ReleaseLockFile() {
    Unregister();
    if (!lockPath_.empty()) {
        unlink(lockPath_.c_str());
        lockPath_.clear();
    }
}

bool PosixSerialPort::Open(const std::string& device) {
    Close();
    error_ = OpenError();
    error_.device = device;
    if (device.empty()) return Fail(OpenFailure::Missing, res::Text(res::sid::kPortNoDevice));

    char real[PATH_MAX];
    if (realpath(device.c_str(), real) == nullptr) {
        if (errno == EACCES)
            return Fail(OpenFailure::Permission,
                        res::Text(res::sid::kPortNoPermissionToReach, {device}));
        return Fail(OpenFailure::Missing, res::Text(res::sid::kPortMissing, {device}));
    }
    if (!TakeLockFile(real)) return false;

    fd_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        int err = errno;
        ReleaseLockFile();
        switch (err) {
            case EACCES:
            case EPERM: {
                error_.group = GroupOf(device);
                struct stat st;
                // Joining the group helps only when the group may read and write the device.
                error_.groupWouldGrant = stat(device.c_str(), &st) != 0 ||
                                         (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
                std::uint32_t text = res::sid::kPortNoPermission;
                if (!error_.group.empty() && error_.groupWouldGrant)
                    text = res::sid::kPortNoPermissionGroup;
                else if (!error_.groupWouldGrant)
                    text = res::sid::kPortNoPermissionOwnerOnly;
                return Fail(OpenFailure::Permission, res::Text(text, {device, error_.group}));
            }
            case EBUSY:
                return Fail(OpenFailure::Busy, InUseByAnother(device));
            case ENOENT:
            case ENXIO:
            case ENODEV:
            case EIO:
                return Fail(OpenFailure::Missing,
                            res::Text(res::sid::kPortNothingBehind, {device}));
            default:
                return Fail(OpenFailure::Other,
                            res::Text(res::sid::kPortCannotOpen, {device, std::strerror(err)}));
        }
    }
    if (!isatty(fd_)) {
        close(fd_);
        fd_ = -1;
        ReleaseLockFile();
        return Fail(OpenFailure::NotSerial, res::Text(res::sid::kPortNotSerial, {device}));
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        close(fd_);
        fd_ = -1;
        ReleaseLockFile();
        return Fail(OpenFailure::Busy, InUseByAnother(device));
    }
    // Keeps other (unprivileged) programs out while we hold the port; some devices refuse it.
    ioctl(fd_, TIOCEXCL);
    haveSettingsAtOpen_ = tcgetattr(fd_, &settingsAtOpen_) == 0;
    Register();  // a TERM or HUP now restores these settings too
    return true;
}

bool PosixSerialPort::Configure(const std::string& lineSettings) {
    LineSettings ls;
    speed_t speed = 0;
    if (!ParseLineSettings(lineSettings, &ls) || (speed = BaudToSpeed(ls.baud)) == 0)
        return Fail(OpenFailure::BadSettings,
                    res::Text(res::sid::kPortBadLineSettings, {lineSettings}));
    if (fd_ < 0) return Fail(OpenFailure::Other, res::Text(res::sid::kPortNotOpen));

    struct termios t;
    if (haveSettingsAtOpen_)
        t = settingsAtOpen_;
    else
        std::memset(&t, 0, sizeof t);
    cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[ls.dataBits - 5] | CLOCAL | CREAD;
    if (ls.parity != 'N') t.c_cflag |= PARENB | (ls.parity == 'O' ? PARODD : 0);
    if (ls.stopBits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    // Not examined: pseudo-terminals refuse parts of this, and the line works regardless.
    tcsetattr(fd_, TCSANOW, &t);
    return true;
}

int PosixSerialPort::Wait(short events, long long ns) {
    if (ns < 0) ns = 0;
    struct pollfd p = {fd_, events, 0};
    struct timespec ts = {static_cast<time_t>(ns / 1000000000LL),
                          static_cast<long>(ns % 1000000000LL)};
    int r = ppoll(&p, 1, &ts, nullptr);
    if (r < 0 && errno == EINTR) return 0;  // the caller re-checks its deadline
    if (r < 0) return -1;
    return r == 0 ? 0 : p.revents;
}

std::ptrdiff_t PosixSerialPort::Read(std::uint8_t* buf, std::size_t n) {
    if (fd_ < 0) return -1;
    if (n == 0) return 0;
    ReadTiming timing(n, NowNs());
    std::size_t got = 0;
    while (got < n) {
        const long long deadline = timing.Deadline();
        long long now = NowNs();
        if (now >= deadline) break;
        int ev = Wait(POLLIN, deadline - now);
        if (ev < 0 || (ev & POLLNVAL)) return -1;
        if (ev == 0) continue;
        ssize_t k = read(fd_, buf + got, n - got);
        if (k > 0) {
            got += static_cast<std::size_t>(k);
            timing.ByteArrived(NowNs());
            continue;
        }
        if (k < 0 && (errno == EAGAIN || errno == EINTR) && !(ev & (POLLHUP | POLLERR))) continue;
        return -1;  // end of file, hang-up or I/O error: the device is gone
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t PosixSerialPort::ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs) {
    if (fd_ < 0) return -1;
    if (max == 0) return 0;
    // A signal must not pass for silence: wait out the rest of the time.
    const long long deadline = NowNs() + static_cast<long long>(waitMs) * kMs;
    int ev = 0;
    long long left;
    while (ev == 0 && (left = deadline - NowNs()) > 0) ev = Wait(POLLIN, left);
    if (ev < 0 || (ev & POLLNVAL)) return -1;
    if (ev == 0) return 0;
    ssize_t k = read(fd_, buf, max);
    if (k > 0) return k;
    if (k < 0 && (errno == EAGAIN || errno == EINTR) && !(ev & (POLLHUP | POLLERR))) return 0;
    return -1;
}

std::ptrdiff_t PosixSerialPort::Write(const std::uint8_t* buf, std::size_t n) {
    if (fd_ < 0) return -1;
    std::size_t done = 0;
    long long lastProgress = NowNs();
    while (done < n) {
        ssize_t k = write(fd_, buf + done, n - done);
        if (k > 0) {
            done += static_cast<std::size_t>(k);
            lastProgress = NowNs();
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && errno == EAGAIN) {
            long long left = lastProgress + kWriteStallMs * kMs - NowNs();
            if (left <= 0) break;
            int ev = Wait(POLLOUT, left);
            if (ev < 0 || (ev & (POLLERR | POLLHUP | POLLNVAL))) return -1;
            continue;
        }
        return -1;  // hang-up or I/O error: whatever was taken is lost with the device
    }
    return static_cast<std::ptrdiff_t>(done);
}

void PosixSerialPort::Close() {
    Unregister();
    if (fd_ >= 0) {
        if (haveSettingsAtOpen_) tcsetattr(fd_, TCSANOW, &settingsAtOpen_);
        ioctl(fd_, TIOCNXCL);
        close(fd_);  // also releases the flock
        fd_ = -1;
    }
    haveSettingsAtOpen_ = false;
    ReleaseLockFile();
}

}  // namespace zr415::unit
