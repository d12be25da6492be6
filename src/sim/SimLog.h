#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace zr415::sim {

// What the unit received, one time-stamped line an event; a no-op without a file.
class SimLog {
public:
    SimLog() = default;
    ~SimLog();
    SimLog(const SimLog&) = delete;
    SimLog& operator=(const SimLog&) = delete;

    bool Open(const std::string& path, std::string* error);
    void Line(const std::string& text);
    void Bytes(const std::string& what, std::span<const std::uint8_t> bytes);

private:
    std::FILE* file_ = nullptr;
};

std::string HexBytes(std::span<const std::uint8_t> bytes, std::size_t max = 64);

}  // namespace zr415::sim
