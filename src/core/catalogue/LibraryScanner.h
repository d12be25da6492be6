#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "core/catalogue/LibraryIndex.h"

namespace zr415::catalogue {

// The background walker of the library root. It checks its request flag every 100 ms and,
// when asked, refills the index with every "*.bin" file below the root. The three flags are
// whole 32-bit values read and written without locks; the root is handed over under a lock.
class LibraryScanner {
public:
    explicit LibraryScanner(LibraryIndex& index);
    ~LibraryScanner();  // stops and joins
    LibraryScanner(const LibraryScanner&) = delete;
    LibraryScanner& operator=(const LibraryScanner&) = delete;

    // Sets the root; a non-empty root gets a trailing '/'. Empty means the current directory.
    void SetRoot(const std::string& root);
    std::string Root() const;

    // Starts the thread at the lowest priority with a walk already requested.
    void Start();
    // Asks a running walk to stop (the root may then be changed) ...
    void AbortWalk() { abortWalk.store(1); }
    // ... and asks for a fresh walk of the current root. A request made while a walk is
    // still winding down starts another walk after it, so a new root is never missed.
    void RequestWalk();
    bool Walking() const { return scanRequested.load() == 1; }
    // Ends the loop (abandoning any walk); Join waits for the thread.
    void Stop();
    void Join();

    std::atomic<std::int32_t> keepScanning{0};
    std::atomic<std::int32_t> scanRequested{0};
    std::atomic<std::int32_t> abortWalk{0};

private:
    void Run();

    LibraryIndex& index_;
    std::mutex requestMutex_;         // orders a request against the end of a walk
    std::uint32_t requestCount_ = 0;  // requests made so far, under requestMutex_
    mutable std::mutex rootMutex_;
    std::string root_;
    std::thread thread_;
};

}  // namespace zr415::catalogue
