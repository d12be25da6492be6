#include "core/unit/PosixSerialPort.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/unit/LineSettings.h"

namespace zr415::unit {

namespace {

constexpr long long kMs = 1000000;  // nanoseconds

long long NowNs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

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

}  // namespace

PosixSerialPort::PosixSerialPort() = default;

PosixSerialPort::~PosixSerialPort() { Close(); }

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
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char text[16];
            int len = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(getpid()));
            bool ok = write(fd, text, static_cast<std::size_t>(len)) == len;
            close(fd);
            if (!ok) {
                unlink(path.c_str());
                return true;
            }
            lockPath_ = path;
            return true;
        }
        if (errno != EEXIST) return true;  // not permitted here: go on without a lock file
        long pid = ReadLockPid(path);
        if (ProcessAlive(pid)) {
            error_.ownerPid = pid;
            error_.owner = CommandNameOf(pid);
            std::string who = error_.owner.empty() ? "another program" : error_.owner;
            return Fail(OpenFailure::Busy, error_.device + " is in use by " + who + " (process " +
                                               std::to_string(pid) + ")");
        }
        // Stale: its owner is gone.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) return true;
    }
    return true;
}

void PosixSerialPort::ReleaseLockFile() {
    if (!lockPath_.empty()) {
        unlink(lockPath_.c_str());
        lockPath_.clear();
    }
}

bool PosixSerialPort::Open(const std::string& device) {
    Close();
    error_ = OpenError();
    error_.device = device;
    if (device.empty())
        return Fail(OpenFailure::Missing, "no serial device is assigned to this port");

    char real[PATH_MAX];
    if (realpath(device.c_str(), real) == nullptr) {
        if (errno == EACCES)
            return Fail(OpenFailure::Permission, "no permission to reach " + device);
        return Fail(OpenFailure::Missing, device + " does not exist");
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
                std::string text = "no permission to open " + device;
                if (!error_.group.empty())
                    text += ": add your user to the group " + error_.group + " and log in again";
                return Fail(OpenFailure::Permission, text);
            }
            case EBUSY:
                return Fail(OpenFailure::Busy, device + " is in use by another program");
            case ENOENT:
            case ENXIO:
            case ENODEV:
            case EIO:
                return Fail(OpenFailure::Missing, device + " has no serial port behind it");
            default:
                return Fail(OpenFailure::Other,
                            "cannot open " + device + ": " + std::strerror(err));
        }
    }
    if (!isatty(fd_)) {
        close(fd_);
        fd_ = -1;
        ReleaseLockFile();
        return Fail(OpenFailure::NotSerial, device + " is not a serial device");
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        close(fd_);
        fd_ = -1;
        ReleaseLockFile();
        return Fail(OpenFailure::Busy, device + " is in use by another program");
    }
    // Keeps other (unprivileged) programs out while we hold the port; some devices refuse it.
    ioctl(fd_, TIOCEXCL);
    haveOriginal_ = tcgetattr(fd_, &original_) == 0;
    return true;
}

bool PosixSerialPort::Configure(const std::string& lineSettings) {
    LineSettings ls;
    speed_t speed = 0;
    if (!ParseLineSettings(lineSettings, &ls) || (speed = BaudToSpeed(ls.baud)) == 0)
        return Fail(OpenFailure::BadSettings,
                    "the line settings \"" + lineSettings + "\" are not valid");
    if (fd_ < 0) return Fail(OpenFailure::Other, "the port is not open");

    struct termios t;
    if (haveOriginal_)
        t = original_;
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
    const long long start = NowNs();
    const long long total = start + (50 + static_cast<long long>(n)) * kMs;
    long long lastByte = 0;
    std::size_t got = 0;
    while (got < n) {
        long long deadline = total;
        if (got > 0 && lastByte + 10 * kMs < deadline) deadline = lastByte + 10 * kMs;
        long long now = NowNs();
        if (now >= deadline) break;
        int ev = Wait(POLLIN, deadline - now);
        if (ev < 0 || (ev & POLLNVAL)) return -1;
        if (ev == 0) continue;
        ssize_t k = read(fd_, buf + got, n - got);
        if (k > 0) {
            got += static_cast<std::size_t>(k);
            lastByte = NowNs();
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
            long long left = lastProgress + writeStallMs_ * kMs - NowNs();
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
    if (fd_ >= 0) {
        if (haveOriginal_) tcsetattr(fd_, TCSANOW, &original_);
        ioctl(fd_, TIOCNXCL);
        close(fd_);  // also releases the flock
        fd_ = -1;
    }
    haveOriginal_ = false;
    ReleaseLockFile();
}

}  // namespace zr415::unit
