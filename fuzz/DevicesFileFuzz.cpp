// Any text as a --devices file: it must name devices or say why not, and every device it names
// is a trimmed, non-empty piece of one line with no comment in it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "UnitTargets.h"

using namespace zr415::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<UnitTarget> targets;
    const std::string error = ParseDevicesText(text, "rack.txt", &targets);
    if (error.empty() == targets.empty()) std::abort();
    for (const UnitTarget& t : targets) {
        if (t.device.empty() || t.port != 0) std::abort();
        if (t.device.find('#') != std::string::npos || t.device.find('\n') != std::string::npos)
            std::abort();
        if (t.device.front() == ' ' || t.device.back() == ' ') std::abort();
        if (text.find(t.device) == std::string::npos) std::abort();
    }
    return 0;
}
