#include "UploadInterrupt.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "core/io/WriteAll.h"
#include "core/unit/PosixSerialPort.h"

namespace zr415::cli {
namespace {

// The handler may only use async-signal-safe calls, so its texts wait ready in fixed buffers.
constexpr std::size_t kTextSize = 512;
volatile std::sig_atomic_t g_presses = 0;
volatile std::sig_atomic_t g_inFlight = 0;
char g_current[kTextSize];  // the file in flight, or the last one sent
std::size_t g_currentLength = 0;
char g_erase[kTextSize];
std::size_t g_eraseLength = 0;
bool g_newlineFirst = false;  // a progress line may be half drawn on the terminal
struct sigaction g_previous {};

// WriteAll only calls write(2), so it is safe in the handler.
void Put(const char* text, std::size_t length) { io::WriteAll(STDERR_FILENO, text, length); }
void Put(const char* text) { Put(text, std::strlen(text)); }
void PutName() { Put(g_current, g_currentLength); }

void OnInterrupt(int) {
    const int saved = errno;
    if (g_newlineFirst) Put("\n");
    g_presses = g_presses + 1;
    if (g_presses == 1) {
        if (g_currentLength == 0) {
            Put("zr415: stopping before the first file (Ctrl+C again to abort now)\n");
        } else {
            Put("zr415: stopping after ");
            PutName();
            Put(" (Ctrl+C again to abort now)\n");
        }
        errno = saved;
        return;
    }
    if (g_inFlight) {
        Put("zr415: aborted while sending ");
        PutName();
        Put(". The ZR415 may now hold a partial copy of ");
        PutName();
        Put("; clear it with: ");
        Put(g_erase, g_eraseLength);
        Put("\n");
    } else {
        Put("zr415: aborted; no file was being sent.\n");
    }
    // Ending at once skips the port's close: give back its lock file and settings here.
    unit::PosixSerialPort::ReleaseAllForExit();
    ::_exit(130);
}

std::size_t CopyText(char* into, const std::string& text) {
    const std::size_t n = std::min(text.size(), kTextSize - 1);
    std::memcpy(into, text.data(), n);
    into[n] = '\0';
    return n;
}

}  // namespace

UploadInterrupt::UploadInterrupt(const std::string& eraseCommand) {
    g_presses = 0;
    g_inFlight = 0;
    g_currentLength = 0;
    g_eraseLength = CopyText(g_erase, eraseCommand);
    g_newlineFirst = ::isatty(STDERR_FILENO) != 0;
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, &g_previous);
}

UploadInterrupt::~UploadInterrupt() { ::sigaction(SIGINT, &g_previous, nullptr); }

bool UploadInterrupt::StopRequested() const { return g_presses > 0; }

void UploadInterrupt::Sending(const std::string& name) {
    // The handler reads the name only while nothing writes it: block SIGINT for the copy.
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    ::sigprocmask(SIG_BLOCK, &block, &old);
    g_currentLength = CopyText(g_current, name);
    g_inFlight = 1;
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void UploadInterrupt::Sent() { g_inFlight = 0; }

}  // namespace zr415::cli
