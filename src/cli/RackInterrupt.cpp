/*
 * Turns Ctrl+C into a two-step stop for work on several units. The constructor blocks SIGINT and
 * keeps the old mask, Wait takes a pending SIGINT with sigtimedwait and hands it to Press, and the
 * destructor drains pending presses before restoring the mask. Workers record the file in flight
 * through Sending and Sent under a mutex, and AbortText reads that record on the second press.
 */
#include "RackInterrupt.h"

#include <pthread.h>
#include <unistd.h>

#include <ctime>

#include "core/unit/PosixSerialPort.h"

namespace zr415::cli {
namespace {
sigset_t InterruptSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    return set;
}
}  // namespace

RackInterrupt::RackInterrupt(std::vector<std::string> labels,
                             std::vector<std::string> eraseCommands,
                             std::function<void(const std::string&)> say)
    : labels_(std::move(labels)),
      erase_(std::move(eraseCommands)),
      inFlight_(labels_.size()),
      say_(std::move(say)) {
    // Blocked in the constructing thread, so threads it starts later inherit the mask and SIGINT
    // stays pending until Wait takes it.
    const sigset_t set = InterruptSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &previousMask_);
}

RackInterrupt::~RackInterrupt() {
    // Take a press that came after the last Wait, so unblocking does not end the program.
    const sigset_t set = InterruptSet();
    const timespec now{0, 0};
    // A zero timeout makes sigtimedwait poll: each pending SIGINT is consumed without blocking,
    // and the loop ends when none is left.
    while (::sigtimedwait(&set, nullptr, &now) == SIGINT) {
    }
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void RackInterrupt::Wait(std::chrono::milliseconds limit) {
    const sigset_t set = InterruptSet();
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(limit);
    // Splits the limit into whole seconds and the remaining milliseconds as nanoseconds, e.g. 1500
    // ms gives {1, 500000000}.
    const timespec wait{static_cast<time_t>(s.count()),
                        static_cast<long>((limit - s).count()) * 1000000L};
    if (::sigtimedwait(&set, nullptr, &wait) == SIGINT) Press();
}

void RackInterrupt::Press() {
    // fetch_add returns the count before this press, so only the first press sees 0 and just
    // warns; every later press aborts.
    if (presses_.fetch_add(1) == 0) {
        say_("zr415: stopping each unit after its current file (Ctrl+C again to abort now)\n");
        return;
    }
    say_(AbortText());
    // Ending at once skips every port's close: give back their lock files and settings here.
    unit::PosixSerialPort::ReleaseAllForExit();
    ::_exit(130);
}

std::string RackInterrupt::AbortText() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        if (inFlight_[i].empty()) continue;
        out += "zr415: " + labels_[i] + ": aborted while sending " + inFlight_[i] +
               ". The ZR415 may now hold a partial copy of " + inFlight_[i] +
               "; clear it with: " + erase_[i] + "\n";
    }
    if (out.empty()) out = "zr415: aborted; no file was being sent.\n";
    return out;
}

void RackInterrupt::Sending(std::size_t unit, const std::string& name) {
    std::lock_guard lock(mutex_);
    inFlight_[unit] = name;
}

void RackInterrupt::Sent(std::size_t unit) {
    std::lock_guard lock(mutex_);
    inFlight_[unit].clear();
}

}  // namespace zr415::cli
