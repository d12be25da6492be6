/*
 * Runs the far end of a pseudo-terminal. The constructor opens the master non-blocking, opens the
 * slave raw and keeps it open, installs the acknowledging handlers and starts the peer thread.
 * That thread polls the master, appends what it reads to the received and pending buffers, and
 * lets ProcessPending peel off complete packets and raw bytes and write back the handlers'
 * answers. Buffers, handlers and the hang-up flag share one mutex, and the condition variable
 * wakes waiters when a packet is counted or the master closes.
 */
#include "PtyPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "core/unit/UnitPacket.h"

namespace zr415::test {

using unit::PacketFields;
using unit::PacketScan;

PtyPeer::PtyPeer() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // On failure here, or at ptsname_r, the constructor returns without starting the thread and
    // SlavePath() stays empty.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) return;
    slavePath_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct termios t;
    if (slave_ >= 0 && tcgetattr(slave_, &t) == 0) {
        // Raw from the start, so nothing the peer writes is echoed or cooked before the port
        // under test opens.
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    AckEverything();
    thread_ = std::thread([this] { Run(); });
}

PtyPeer::~PtyPeer() {
    // The peer loop and WriteBytes both check stop_, so the join waits only for the current poll,
    // delay or write step to finish.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

void PtyPeer::OnPacket(PacketHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    onPacket_ = std::move(handler);
}

void PtyPeer::OnData(DataHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    onData_ = std::move(handler);
}

void PtyPeer::AckEverything() {
    OnPacket([](std::uint8_t) { return Answer{{0, {unit::kAckOk}}}; });
    OnData([](const std::vector<std::uint8_t>&) { return Answer{{0, {unit::kAckOk}}}; });
}

void PtyPeer::HangUp() {
    // The peer thread closes the descriptors itself, so it never uses a closed one.
    std::unique_lock<std::mutex> lock(mutex_);
    hangUp_ = true;
    // Waits up to 10 s for the peer thread to close the descriptors and notify, then returns
    // either way.
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return master_ < 0; });
}

std::vector<std::uint8_t> PtyPeer::Codes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return codes_;
}

std::vector<std::uint8_t> PtyPeer::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::vector<std::uint8_t> PtyPeer::Data() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return data_;
}

bool PtyPeer::WaitForPackets(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return codes_.size() >= count; });
}

void PtyPeer::WriteBytes(const std::uint8_t* p, std::size_t n) {
    std::size_t done = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Writing stops after 10 s, on stop, or once the master is closed. A full pty (EAGAIN) is
    // waited out with a 20 ms poll for writability, and any other error or a zero-byte write drops
    // the rest.
    while (done < n && !stop_ && std::chrono::steady_clock::now() < deadline) {
        int fd = master_;
        if (fd < 0) return;
        ssize_t k = write(fd, p + done, n - done);
        if (k > 0) {
            done += static_cast<std::size_t>(k);
        } else if (k < 0 && (errno == EAGAIN || errno == EINTR)) {
            struct pollfd pf = {fd, POLLOUT, 0};
            poll(&pf, 1, 20);
        } else {
            return;
        }
    }
}

void PtyPeer::Perform(const Answer& answer) {
    for (const Action& a : answer) {
        // Delays run on the peer thread, so nothing is read while an answer waits.
        if (a.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
        WriteBytes(a.bytes.data(), a.bytes.size());
    }
}

// Splits pending bytes into packets and raw data; answers packets at once and data once the
// line has been idle.
void PtyPeer::ProcessPending(bool idle) {
    // Each pass handles one packet or one raw byte under the lock; the handler runs under the lock
    // too. The packet's answer is performed only after the lock is released, so delays and writes
    // never hold it.
    for (;;) {
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (pending_.empty()) break;
            PacketFields fields;
            PacketScan scan = unit::ScanPacket(pending_, &fields);
            if (scan == PacketScan::Complete) {
                pending_.erase(pending_.begin(), pending_.begin() + unit::kPacketSize);
                codes_.push_back(fields.code);
                changed_.notify_all();
                if (onPacket_) answer = onPacket_(fields.code);
            } else if (scan == PacketScan::NotAPacket || idle) {
                data_.push_back(pending_.front());
                dataSinceAnswer_.push_back(pending_.front());
                pending_.erase(pending_.begin());
                continue;
            } else {
                // An incomplete packet stays pending until more input arrives or the line goes
                // idle.
                break;
            }
        }
        Perform(answer);
    }
    // On idle, all raw bytes gathered since the last data answer go to the data handler in one
    // call and are then cleared, so each burst is answered once.
    if (idle) {
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (dataSinceAnswer_.empty()) return;
            if (onData_) answer = onData_(dataSinceAnswer_);
            dataSinceAnswer_.clear();
        }
        Perform(answer);
    }
}

void PtyPeer::Run() {
    // Replies have tight windows (a 17-byte reply must arrive within 67 ms); on a busy machine
    // the peer asks to be scheduled first where it may.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10);
    using clock = std::chrono::steady_clock;
    auto lastInput = clock::now();
    std::uint8_t buf[4096];
    while (!stop_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The close happens on this thread between polls, so no read or write of the peer is
            // using the descriptor at that moment.
            if (hangUp_ && master_ >= 0) {
                if (slave_ >= 0) close(slave_);
                slave_ = -1;
                close(master_);
                master_ = -1;
                changed_.notify_all();
            }
        }
        int fd = master_;
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        struct pollfd pf = {fd, POLLIN, 0};
        int r = poll(&pf, 1, 5);
        bool got = false;
        if (r > 0 && (pf.revents & POLLIN)) {
            ssize_t k = read(fd, buf, sizeof buf);
            if (k > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.insert(received_.end(), buf, buf + k);
                pending_.insert(pending_.end(), buf, buf + k);
                got = true;
            }
        } else if (r > 0) {
            // Hang-up with nobody on the slave side: nothing to do but wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (got) {
            lastInput = clock::now();
            ProcessPending(false);
        } else if (clock::now() - lastInput > std::chrono::milliseconds(30)) {
            ProcessPending(true);
        }
    }
}

}  // namespace zr415::test
