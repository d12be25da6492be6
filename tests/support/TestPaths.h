#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zr415::test {

// Paths of the built programs and the source tree, fixed at build time.
const char* SimPath();
const char* CliPath();
const char* SourceDir();

// A fresh temporary folder removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The whole content of a file (empty when it cannot be read).
std::string ReadFile(const std::string& path);

// Writes DIR/STEM.bin, `size` bytes that begin with the 16-character name stem, as real
// bitstreams do; returns its path.
std::string MakeBitstream(const TempDir& dir, const std::string& stem, std::size_t size);

// N distinct 16-character name stems, comma-separated as zr415-sim's --names takes them.
std::string NameStems(int count);

// Names in `dir` that a list-file save may have left behind (its temporary files).
std::vector<std::string> TempFilesIn(const std::string& dir);

}  // namespace zr415::test
