/*
 * Gives tests the built programs' paths plus helpers for temporary folders, sample files and name
 * lists.
 */
#include "TestPaths.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zr415::test {

// Each returns a string macro defined by the build.
const char* SimPath() { return ZR415_SIM_PATH; }
const char* CliPath() { return ZR415_CLI_PATH; }
const char* SourceDir() { return ZR415_SOURCE_DIR; }

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; mkdtemp replaces the six X's in place with a unique suffix.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zr415-test-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

// Errors go into ec so a failed removal never throws from the destructor.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string MakeBitstream(const TempDir& dir, const std::string& stem, std::size_t size) {
    std::string path = dir.File(stem + ".bin");
    std::string bytes = stem;
    // After the stem come filler bytes (index × 7) mod 256, index 16 giving 112; resize trims a
    // stem longer than size.
    for (std::size_t i = bytes.size(); i < size; ++i) bytes += static_cast<char>(i * 7);
    bytes.resize(size);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string NameStems(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // "D3_2L448_" (9) plus six padded digits plus "_" makes 16; i = 5 gives D3_2L448_000005_.
        char stem[32];  // 16 characters while count stays under a million
        std::snprintf(stem, sizeof stem, "D3_2L448_%06d_", i);
        out += (i ? "," : "") + std::string(stem);
    }
    return out;
}

std::vector<std::string> TempFilesIn(const std::string& dir) {
    std::vector<std::string> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).find("~$") != std::string::npos) found.push_back(e->d_name);
        ::closedir(d);
    }
    // An unreadable folder gives an empty list.
    return found;
}

}  // namespace zr415::test
