/*
 * Plays a scripted TCP server on the loopback address for tests. The constructor binds a port the
 * kernel picks and starts a worker thread that accepts one client and walks the PeerStep list. The
 * worker appends every byte the client sends to received_ and records each read in arrivals_, both
 * under mutex_, while the test thread copies them out through Received and ArrivalTimes. Finish
 * joins the worker, so failure_ is final only after it returns.
 */
#include "ScriptedTcpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace zr415::test {

namespace {
using Clock = std::chrono::steady_clock;
// An Expect step fails when its bytes have not appeared within this many ms.
constexpr int kExpectBoundMs = 3000;
// Bounds the reading done after the last step, so a client that never disconnects holds Finish for
// at most about 30 s.
constexpr int kLingerBoundMs = 30000;
}  // namespace

// Each value keeps only its low 8 bits, so 256 becomes 0 and -1 becomes 255.
std::vector<std::uint8_t> B(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Copies the characters as raw bytes, with no terminating zero.
std::vector<std::uint8_t> B(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

ScriptedTcpPeer::ScriptedTcpPeer(std::vector<PeerStep> script) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    // Any failing setup step leaves no thread and port_ 0, so Finish returns this failure at once.
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listenFd_, 1) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        failure_ = "cannot listen on 127.0.0.1";
        finished_ = true;
        return;
    }
    port_ = ntohs(a.sin_port);
    // The worker owns the moved script; `this` must outlive the thread, which the destructor
    // ensures by joining before closing the listening socket.
    thread_ = std::thread([this, s = std::move(script)]() mutable { Run(std::move(s)); });
}

ScriptedTcpPeer::~ScriptedTcpPeer() {
    Finish();
    if (listenFd_ >= 0) close(listenFd_);
}

std::string ScriptedTcpPeer::Url(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
}

std::string ScriptedTcpPeer::Finish() {
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

std::vector<std::uint8_t> ScriptedTcpPeer::Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::vector<std::pair<double, std::size_t>> ScriptedTcpPeer::ArrivalTimes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrivals_;
}

void ScriptedTcpPeer::Run(std::vector<PeerStep> script) {
    pollfd lp{listenFd_, POLLIN, 0};
    // Waits at most 10 s for a connection; only one client is ever accepted.
    if (poll(&lp, 1, 10000) <= 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = "no client came";
        return;
    }
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // Offset just past the previous Expect's match; later Expects search only from here, so the
    // same bytes cannot satisfy two steps.
    std::size_t matchedUpTo = 0;
    // Reads what is there within `ms`; false when the client went.
    auto readSome = [&](int ms) {
        pollfd p{fd, POLLIN, 0};
        // A poll timeout counts as the client still being there; only a zero or failed read
        // reports it gone.
        if (poll(&p, 1, ms) <= 0) return true;
        std::uint8_t buf[8192];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        // Each entry pairs the read time with the total so far: reads of 5 then 3 bytes give (t1,
        // 5) and (t2, 8).
        const double at =
            std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
        std::lock_guard<std::mutex> lock(mutex_);
        received_.insert(received_.end(), buf, buf + n);
        arrivals_.emplace_back(at, received_.size());
        return true;
    };
    bool open = true;
    for (std::size_t i = 0; i < script.size() && open; ++i) {
        const PeerStep& step = script[i];
        switch (step.kind) {
            case PeerStep::Kind::Expect: {
                const auto end = Clock::now() + std::chrono::milliseconds(kExpectBoundMs);
                for (;;) {
                    std::vector<std::uint8_t> got = Received();
                    // With matchedUpTo 4 and "OK\r\nAT\r\n" received, expecting "AT" matches at 4
                    // and moves matchedUpTo to 6.
                    auto it = std::search(got.begin() + static_cast<std::ptrdiff_t>(matchedUpTo),
                                          got.end(), step.bytes.begin(), step.bytes.end());
                    if (it != got.end()) {
                        matchedUpTo =
                            static_cast<std::size_t>(it - got.begin()) + step.bytes.size();
                        break;
                    }
                    // A vanished client fails the step at once instead of waiting out the bound.
                    if (Clock::now() >= end || !readSome(20)) {
                        std::lock_guard<std::mutex> lock(mutex_);
                        failure_ = "step " + std::to_string(i) + ": expected bytes never came";
                        open = false;
                        break;
                    }
                }
                break;
            }
            case PeerStep::Kind::Send:
                // A short write ends the script and skips the lingering reads without recording a
                // failure.
                if (write(fd, step.bytes.data(), step.bytes.size()) !=
                    static_cast<ssize_t>(step.bytes.size()))
                    open = false;
                // Keeps each Send its own segment on the client's side.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                break;
            case PeerStep::Kind::Pause:
                std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
                break;
            case PeerStep::Kind::Close:
                // Skips the remaining steps and the lingering reads.
                close(fd);
                return;
        }
    }
    // Keeps collecting in 50 ms polls until the client disconnects or the bound runs out.
    const auto end = Clock::now() + std::chrono::milliseconds(kLingerBoundMs);
    while (open && Clock::now() < end && readSome(50)) {
    }
    close(fd);
}

}  // namespace zr415::test
