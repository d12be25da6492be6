#pragma once

#include <string>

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

}  // namespace zr415::test
