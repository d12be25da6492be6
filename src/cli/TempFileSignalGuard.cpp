#include "TempFileSignalGuard.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace zr415::cli {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];

// Read by the handler, so only a fixed buffer and a flag written around it.
char g_path[PATH_MAX + 64];
volatile sig_atomic_t g_tracking = 0;

void OnSignal(int signal) {
    if (g_tracking) ::unlink(g_path);
    // Die of the signal itself, so the shell sees the usual status.
    struct sigaction dflt {};
    dflt.sa_handler = SIG_DFL;
    ::sigaction(signal, &dflt, nullptr);
    ::raise(signal);
}

}  // namespace

TempFileSignalGuard::TempFileSignalGuard() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    ::sigemptyset(&action.sa_mask);
    for (int s : kSignals) ::sigaddset(&action.sa_mask, s);  // one cleanup at a time
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
}

TempFileSignalGuard::~TempFileSignalGuard() {
    g_tracking = 0;
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

void TempFileSignalGuard::Track(const char* path) {
    g_tracking = 0;
    if (path == nullptr || std::strlen(path) >= sizeof g_path) return;
    std::strcpy(g_path, path);
    g_tracking = 1;
}

}  // namespace zr415::cli
