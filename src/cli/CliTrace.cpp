#include "CliTrace.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace zr415::cli {
namespace {
constexpr std::size_t kBytesPerLine = 16;
}

CliTrace::~CliTrace() {
    if (file_) std::fclose(file_);
}

bool CliTrace::Open(const std::string& path, const std::string& device, std::string* error) {
    file_ = std::fopen(path.c_str(), "we");
    if (!file_) {
        *error = "cannot write trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    start_ = std::chrono::steady_clock::now();
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::fprintf(
        file_, "# zr415 %s trace of %s, started %s\n# seconds  TX=sent RX=received  bytes in hex\n",
        ZR415_VERSION, device.c_str(), stamp);
    return true;
}

void CliTrace::Record(bool sent, std::span<const std::uint8_t> bytes,
                      std::chrono::steady_clock::time_point when) {
    if (!file_ || bytes.empty()) return;
    double seconds = std::chrono::duration<double>(when - start_).count();
    for (std::size_t i = 0; i < bytes.size(); i += kBytesPerLine) {
        if (i == 0)
            std::fprintf(file_, "%11.6f %s", seconds, sent ? "TX" : "RX");
        else
            std::fprintf(file_, "%14s", "");
        for (std::size_t j = i; j < bytes.size() && j < i + kBytesPerLine; ++j)
            std::fprintf(file_, " %02X", bytes[j]);
        std::fputc('\n', file_);
    }
    std::fflush(file_);
}

void CliTrace::Note(const std::string& text) {
    if (!file_) return;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(file_, "%11.6f # %s\n", seconds, text.c_str());
    std::fflush(file_);
}

}  // namespace zr415::cli
