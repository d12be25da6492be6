/*
 * Keeps a hex trace of line traffic in a regular file, a device, a FIFO or standard error. Open
 * chooses the descriptor, wraps it in a stdio stream and writes a header. Record and Note then add
 * lines stamped with the seconds since Open. Each write is followed by CheckWritten, which flushes
 * the stream; on failure it closes the trace and sets a process-wide flag that RunZr415 reads
 * through AnyWriteFailed.
 */
#include "CliTrace.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/io/OpenInput.h"

namespace zr415::cli {
namespace {

constexpr std::size_t kBytesPerLine = 16;
// This flag is shared by every trace. exchange(true) returns false only the first time, so the
// failure message is printed once per process.
std::atomic<bool> g_writeFailed{false};

bool IsStandardError(const std::string& path) {
    return path == "-" || path == "/dev/stderr" || path == "/dev/fd/2" || path == "/proc/self/fd/2";
}

// The descriptor to trace to, or -1 with the reason in `*why`.
int OpenTarget(const std::string& path, std::string* why) {
    // Standard error is used as it is, whatever it is: reopening it by name fails for a socket.
    if (IsStandardError(path)) {
        // A duplicate at descriptor 3 or higher, closed on exec, so that closing the trace stream
        // later leaves descriptor 2 open.
        const int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) *why = std::strerror(errno);
        return fd;
    }
    int error = 0;
    bool isFifo = false;
    const int fd = io::OpenOutputStream(path, &error, &isFifo);
    if (fd < 0) {
        *why = error == ENXIO ? std::string("no program is reading from it") : io::ErrorText(error);
        return -1;
    }
    // A reader that goes away must end the trace with a message, not the upload with SIGPIPE.
    if (isFifo) ::signal(SIGPIPE, SIG_IGN);
    return fd;
}

}  // namespace

CliTrace::~CliTrace() {
    // fclose flushes what is still buffered, so a late failure is also reported, unless a failure
    // was already reported.
    if (file_ && std::fclose(file_) != 0 && !g_writeFailed.exchange(true))
        std::fprintf(stderr, "zr415: the trace %s could not be written: %s; it is incomplete\n",
                     path_.c_str(), std::strerror(errno));
}

bool CliTrace::AnyWriteFailed() { return g_writeFailed; }

bool CliTrace::Open(const std::string& path, const std::string& device, std::string* error) {
    std::string why;
    const int fd = OpenTarget(path, &why);
    if (fd >= 0) file_ = ::fdopen(fd, "w");
    if (!file_) {
        // If fdopen failed, the descriptor is closed here, and errno from fdopen supplies the
        // reason when OpenTarget gave none.
        if (fd >= 0) ::close(fd);
        *error =
            "cannot write trace file " + path + ": " + (why.empty() ? std::strerror(errno) : why);
        return false;
    }
    // Used in failure messages, so they read "the trace on standard error could not be written".
    path_ = IsStandardError(path) ? "on standard error" : path;
    start_ = std::chrono::steady_clock::now();
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::fprintf(
        file_, "# zr415 %s trace of %s, started %s\n# seconds  TX=sent RX=received  bytes in hex\n",
        ZR415_VERSION, device.c_str(), stamp);
    CheckWritten();
    return true;
}

void CliTrace::CheckWritten() {
    // Flushing after every write puts each line in the file at once, and makes a failure show at
    // the write that caused it.
    if (std::fflush(file_) == 0 && !std::ferror(file_)) return;
    // errno is saved before fclose can change it.
    const int cause = errno;
    std::fclose(file_);
    file_ = nullptr;
    if (!g_writeFailed.exchange(true))
        std::fprintf(stderr, "zr415: the trace %s could not be written: %s; it is incomplete\n",
                     path_.c_str(), std::strerror(cause));
}

void CliTrace::Record(bool sent, std::span<const std::uint8_t> bytes,
                      std::chrono::steady_clock::time_point when) {
    // After a write failure file_ is null, so later traffic is dropped without further messages.
    if (!file_ || bytes.empty()) return;
    double seconds = std::chrono::duration<double>(when - start_).count();
    // Sixteen bytes per line. Later lines start with 14 spaces, the width of "%11.6f TX", so 20
    // bytes give a stamped line of 16 bytes and an aligned line of 4.
    for (std::size_t i = 0; i < bytes.size(); i += kBytesPerLine) {
        if (i == 0)
            std::fprintf(file_, "%11.6f %s", seconds, sent ? "TX" : "RX");
        else
            std::fprintf(file_, "%14s", "");
        for (std::size_t j = i; j < bytes.size() && j < i + kBytesPerLine; ++j)
            std::fprintf(file_, " %02X", bytes[j]);
        std::fputc('\n', file_);
    }
    CheckWritten();
}

void CliTrace::Note(const std::string& text) {
    if (!file_) return;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(file_, "%11.6f # %s\n", seconds, text.c_str());
    CheckWritten();
}

}  // namespace zr415::cli
