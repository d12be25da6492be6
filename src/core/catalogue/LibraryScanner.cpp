#include "core/catalogue/LibraryScanner.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>

#include "core/catalogue/WalkDirectory.h"

namespace zr415::catalogue {

LibraryScanner::LibraryScanner(LibraryIndex& index) : index_(index) {}

LibraryScanner::~LibraryScanner() {
    Stop();
    Join();
}

void LibraryScanner::SetRoot(const std::string& root) {
    std::lock_guard lock(rootMutex_);
    root_ = root;
    if (!root_.empty() && root_.back() != '/') root_ += '/';
}

std::string LibraryScanner::Root() const {
    std::lock_guard lock(rootMutex_);
    return root_;
}

void LibraryScanner::Start() {
    if (thread_.joinable()) return;
    abortWalk.store(0);
    scanRequested.store(1);
    keepScanning.store(1);
    thread_ = std::thread([this] { Run(); });
}

void LibraryScanner::RequestWalk() {
    std::lock_guard lock(requestMutex_);
    ++requestCount_;
    scanRequested.store(1);
}

void LibraryScanner::Stop() {
    abortWalk.store(1);
    keepScanning.store(0);
}

void LibraryScanner::Join() {
    if (thread_.joinable()) thread_.join();
}

void LibraryScanner::Run() {
    // The walk must never compete with the user interface for the processor.
    sched_param param{};
    ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &param);
    while (keepScanning.load() == 1) {
        if (scanRequested.load() == 1) {
            std::uint32_t seen;
            {
                std::lock_guard lock(requestMutex_);
                seen = requestCount_;
                abortWalk.store(0);
            }
            index_.Clear();
            WalkDirectory(index_, Root(), "*.bin", abortWalk);
            std::lock_guard lock(requestMutex_);
            // A request that came during the walk (often one that aborted it) is served by
            // the next turn of the loop instead of being cleared with this walk.
            if (requestCount_ == seen) {
                scanRequested.store(0);
                abortWalk.store(0);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    index_.Clear();
}

}  // namespace zr415::catalogue
