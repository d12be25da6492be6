/*
 * Writes one line per event to an optional log file, stamped with local time to the millisecond
 * and flushed at once, and formats byte runs as hex for it. An empty path leaves logging off, and
 * every call then returns at once.
 */
#include "SimLog.h"

#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace zr415::sim {

std::string HexBytes(std::span<const std::uint8_t> bytes, std::size_t max) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
        if (i) out += ' ';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    // For example, bytes 01 AB FF give "01 AB FF". Past `max` bytes, " ..." marks the cut.
    if (bytes.size() > max) out += " ...";
    return out;
}

SimLog::~SimLog() {
    if (file_) std::fclose(file_);
}

bool SimLog::Open(const std::string& path, std::string* error) {
    if (path.empty()) return true;
    // "w" truncates an existing file; "e" is the glibc flag for close-on-exec.
    file_ = std::fopen(path.c_str(), "we");
    if (!file_) {
        *error = "cannot write log " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void SimLog::Line(const std::string& text) {
    if (!file_) return;
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    tm t{};
    ::localtime_r(&tv.tv_sec, &t);
    std::fprintf(file_, "%02d:%02d:%02d.%03ld %s\n", t.tm_hour, t.tm_min, t.tm_sec,
                 static_cast<long>(tv.tv_usec / 1000), text.c_str());
    // Flushing each line keeps the log complete even if the process ends abruptly.
    std::fflush(file_);
}

void SimLog::Bytes(const std::string& what, std::span<const std::uint8_t> bytes) {
    if (file_) Line(what + " (" + std::to_string(bytes.size()) + " bytes): " + HexBytes(bytes));
}

}  // namespace zr415::sim
