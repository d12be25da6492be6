/*
 * Keeps the simulated unit's list of bitstreams, optionally backed by a folder holding one file
 * per stream, named by a zero-padded sequence number and a percent-encoded name. Incoming bytes go
 * to a single ".incoming" file. CommitTransfer syncs that file and renames it into place, so a
 * stream file only appears once it is complete. Open reloads the files sorted by sequence and
 * deletes any leftover incoming file. Without a folder, only names and sizes are kept, in memory.
 */
#include "SimStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/io/WriteAll.h"

namespace zr415::sim {
namespace fs = std::filesystem;

namespace {

using io::WriteAll;
constexpr char kIncoming[] = ".incoming";

bool KeepsAsIs(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '+' || c == '-';
}

}  // namespace

// Example: "a b/c" becomes "a%20b%2Fc". Only letters, digits and ". _ + -" pass through, so '/'
// and '%' from a name never reach the file name unescaped.
std::string EncodeNameForFile(const std::string& name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (KeepsAsIs(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool DecodeNameFromFile(const std::string& encoded, std::string* name) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            out += encoded[i];
            continue;
        }
        // A '%' needs two more characters, so a trailing "%" or "%4" is rejected rather than read
        // past the end.
        if (i + 2 >= encoded.size()) return false;
        char buf[3] = {encoded[i + 1], encoded[i + 2], 0};
        char* end = nullptr;
        long v = std::strtol(buf, &end, 16);
        // Both characters must be consumed by the parse, so "%4G" is rejected.
        if (end != buf + 2) return false;
        out += static_cast<char>(v);
        i += 2;
    }
    *name = out;
    return true;
}

std::string SimStore::FileFor(std::uint64_t sequence, const std::string& name) const {
    char seq[32];
    // Example: sequence 7 gives "000007-", so stream "foo" is kept at "<dir>/000007-foo.bin". Past
    // six digits the number simply grows, and Open sorts numerically, not by file name.
    std::snprintf(seq, sizeof seq, "%06llu-", static_cast<unsigned long long>(sequence));
    return dir_ + "/" + seq + EncodeNameForFile(name) + ".bin";
}

bool SimStore::Open(const std::string& dir, std::string* error) {
    dir_ = dir;
    streams_.clear();
    if (dir_.empty()) return true;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (!fs::is_directory(dir_, ec)) {
        *error = "cannot use store folder " + dir_;
        return false;
    }
    // Files are "<sequence>-<encoded name>.bin"; the sequence keeps the arrival order.
    std::vector<std::pair<std::uint64_t, StoredStream>> found;
    for (const auto& e : fs::directory_iterator(dir_, ec)) {
        std::string file = e.path().filename().string();
        // Twelve characters is the shortest name FileFor produces: six digits, the dash, one name
        // character and ".bin".
        if (!e.is_regular_file(ec) || file.size() < 12 || file.compare(file.size() - 4, 4, ".bin"))
            continue;
        std::size_t dash = file.find('-');
        if (dash == std::string::npos || dash == 0) continue;
        char* end = nullptr;
        unsigned long long seq = std::strtoull(file.c_str(), &end, 10);
        // The digits must run exactly up to the first dash, so a name like "12x-a.bin" is skipped.
        if (end != file.c_str() + dash) continue;
        StoredStream s;
        // The substring lies between the dash and ".bin"; its length drops the dash and the
        // four-character suffix.
        if (!DecodeNameFromFile(file.substr(dash + 1, file.size() - dash - 5), &s.name)) continue;
        s.size = e.file_size(ec);
        s.file = e.path().string();
        found.emplace_back(seq, s);
    }
    // The error code is shared by the iterator's construction and the per-entry queries, so an
    // error left there by any of them fails the whole Open.
    if (ec) {
        *error = "cannot read store folder " + dir_ + ": " + ec.message();
        return false;
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : found) {
        streams_.push_back(f.second);
        // Because the list is sorted ascending, after the loop this is one past the largest
        // sequence loaded.
        nextSequence_ = f.first + 1;
    }
    // An incoming file left by an interrupted run is discarded; a failure to remove it is not
    // reported.
    fs::remove(dir_ + "/" + kIncoming, ec);
    return true;
}

std::uint64_t SimStore::UsedBytes() const {
    std::uint64_t used = 0;
    for (const auto& s : streams_) used += s.size;
    return used;
}

bool SimStore::AddNamed(const std::string& name, std::uint64_t size) {
    if (!BeginTransfer()) return false;
    // Example: name "abc" with size 5 gives the bytes 'a' 'b' 'c' 0 0. A size shorter than the
    // name cuts the name off.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
    std::memcpy(bytes.data(), name.data(), std::min<std::size_t>(name.size(), bytes.size()));
    if (!AppendTransfer(bytes)) {
        AbortTransfer();
        return false;
    }
    return CommitTransfer(name);
}

bool SimStore::BeginTransfer() {
    // Starting a transfer discards any transfer still open, so there is at most one incoming file
    // at a time.
    AbortTransfer();
    transferSize_ = 0;
    transferOpen_ = true;
    // Without a folder, a transfer only counts bytes.
    if (dir_.empty()) return true;
    transferFd_ =
        ::open((dir_ + "/" + kIncoming).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (transferFd_ < 0) transferOpen_ = false;
    return transferOpen_;
}

bool SimStore::AppendTransfer(std::span<const std::uint8_t> bytes) {
    if (!transferOpen_) return false;
    // The size is counted before the write, so TransferSize grows even when the write fails.
    transferSize_ += bytes.size();
    return transferFd_ < 0 || WriteAll(transferFd_, bytes.data(), bytes.size());
}

bool SimStore::CommitTransfer(const std::string& name) {
    if (!transferOpen_) return false;
    StoredStream s{name, transferSize_, {}};
    if (transferFd_ >= 0) {
        bool ok = ::fsync(transferFd_) == 0;
        // The close is attempted even after a failed sync, so the descriptor is always released.
        ok = ::close(transferFd_) == 0 && ok;
        transferFd_ = -1;
        s.file = FileFor(nextSequence_, name);
        // On failure the incoming file stays on disk and the transfer is closed; the next
        // BeginTransfer truncates it and Open deletes it.
        if (!ok || ::rename((dir_ + "/" + kIncoming).c_str(), s.file.c_str()) != 0) {
            transferOpen_ = false;
            return false;
        }
    }
    // A sequence number is used up only by a successful commit, in memory-only mode as well.
    ++nextSequence_;
    transferOpen_ = false;
    streams_.push_back(s);
    return true;
}

void SimStore::AbortTransfer() {
    if (transferFd_ >= 0) {
        ::close(transferFd_);
        transferFd_ = -1;
        ::unlink((dir_ + "/" + kIncoming).c_str());
    }
    transferOpen_ = false;
}

bool SimStore::EraseAll() {
    bool ok = true;
    for (const auto& s : streams_)
        if (!s.file.empty() && ::unlink(s.file.c_str()) != 0 && errno != ENOENT) ok = false;
    streams_.clear();
    return ok;
}

}  // namespace zr415::sim
