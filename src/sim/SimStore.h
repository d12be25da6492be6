#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zr415::sim {

struct StoredStream {
    std::string name;
    std::uint64_t size = 0;
    std::string file;  // where its bytes are kept; empty without a store folder
};

// The bitstreams the simulated unit holds, in the order they arrived. With a folder the
// bytes are kept there, one file each, so a later run finds them again; without one only
// names and sizes are kept.
class SimStore {
public:
    // Loads what `dir` holds (creating it if needed); an empty `dir` keeps everything in memory.
    bool Open(const std::string& dir, std::string* error);

    const std::vector<StoredStream>& Streams() const { return streams_; }
    std::uint64_t UsedBytes() const;

    // A stream known only by name; its content is the name padded with zero bytes to `size`.
    bool AddNamed(const std::string& name, std::uint64_t size);

    // One incoming transfer at a time: Begin, Append as bytes arrive, then Commit or Abort.
    bool BeginTransfer();
    bool AppendTransfer(std::span<const std::uint8_t> bytes);
    std::uint64_t TransferSize() const { return transferSize_; }
    bool CommitTransfer(const std::string& name);
    void AbortTransfer();

    bool EraseAll();

private:
    std::string FileFor(std::uint64_t sequence, const std::string& name) const;
    std::string dir_;
    std::vector<StoredStream> streams_;
    std::uint64_t nextSequence_ = 1;
    int transferFd_ = -1;
    bool transferOpen_ = false;
    std::uint64_t transferSize_ = 0;
};

// Percent-encoding of a stream name for use as part of a file name, and back.
std::string EncodeNameForFile(const std::string& name);
bool DecodeNameFromFile(const std::string& encoded, std::string* name);

}  // namespace zr415::sim
