/*
 * Turns SIGTERM and SIGINT into one byte each on a non-blocking pipe, so a loop polling Fd's read
 * end sees a stop; Fd gives -1 until Install has made the pipe.
 */
#include "StopSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace zr415::sim {
namespace {
int g_pipe[2] = {-1, -1};

// Restores errno for the interrupted code; with the pipe full the write fails at once instead of
// blocking the handler.
void OnSignal(int) {
    int saved = errno;
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &c, 1);
    errno = saved;
}
}  // namespace

bool StopSignal::Install() {
    if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    if (::sigaction(SIGTERM, &sa, nullptr) != 0 || ::sigaction(SIGINT, &sa, nullptr) != 0)
        return false;
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

int StopSignal::Fd() { return g_pipe[0]; }

}  // namespace zr415::sim
