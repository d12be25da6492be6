/*
 * Lists serial devices in three passes. First it maps the canonical target of each
 * /dev/serial/by-id link to that link's path. Next it gathers the tty class entries that have a
 * device link, plus, for ttyS, a nonzero UART type, and sorts them naturally. Last it builds one
 * SerialDevice for each name whose node exists under devDir, adding the stable name and driver
 * name when found. Both roots come from the constructor and default to /sys/class/tty and /dev.
 */
#include "core/settings/SerialDeviceScan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace zr415::settings {

namespace fs = std::filesystem;

namespace {

// Resolves every symlink. Any failure, a dangling link for one, yields an empty string, which
// matches no stable name.
std::string Canonical(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    return ec ? std::string() : c.string();
}

// Orders ttyS2 before ttyS10.
bool NaturalLess(const std::string& a, const std::string& b) {
    // Splits a name into text and trailing number, so "ttyS2" gives ("ttyS", 2) and "ttyS10" gives
    // ("ttyS", 10), and pairs compare text first, then number. No digits, or more than nine, give
    // -1, which keeps stol in range and puts such names before numbered ones with the same text.
    auto split = [](const std::string& s) {
        std::size_t i = s.size();
        while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
        const std::string digits = s.substr(i);
        return std::make_pair(s.substr(0, i),
                              digits.empty() || digits.size() > 9 ? -1L : std::stol(digits));
    };
    return split(a) < split(b);
}

}  // namespace

SerialDeviceScan::SerialDeviceScan(std::string ttyClassDir, std::string devDir)
    : ttyClassDir_(std::move(ttyClassDir)), devDir_(std::move(devDir)) {}

std::vector<SerialDevice> SerialDeviceScan::Scan() const {
    std::error_code ec;
    // Stable names of USB adapters, by the device they point at.
    std::map<std::string, std::string> stable;
    // Iterated with error codes throughout: a folder that vanishes mid-scan ends the loop.
    for (fs::directory_iterator it(fs::path(devDir_) / "serial" / "by-id", ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string target = Canonical(it->path());
        // When several by-id links lead to the same device, the first one met keeps the entry.
        // Empty targets are never stored.
        if (!target.empty() && !stable.count(target)) stable[target] = it->path().string();
    }

    std::vector<std::string> names;
    ec.clear();
    for (fs::directory_iterator it(ttyClassDir_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& e = *it;
        const std::string name = e.path().filename().string();
        std::error_code ec2;
        // Entries without a device link, such as consoles and pseudo-terminals, are skipped. An
        // error while checking counts as absent and skips the entry too.
        if (!fs::exists(e.path() / "device", ec2)) continue;
        if (name.rfind("ttyS", 0) == 0) {
            std::ifstream type(e.path() / "type");
            std::string value;
            // A missing or unreadable type file drops the port, just as a type of 0 does.
            if (!(type >> value) || value == "0") continue;
        }
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), NaturalLess);

    std::vector<SerialDevice> out;
    for (const auto& name : names) {
        const fs::path dev = fs::path(devDir_) / name;
        std::error_code ec2;
        // A class entry with no node under devDir is left out.
        if (!fs::exists(dev, ec2)) continue;
        SerialDevice d;
        d.devicePath = dev.string();
        // The node's canonical path is looked up among the by-id targets; an empty path never
        // matches.
        auto it = stable.find(Canonical(dev));
        if (it != stable.end()) d.stableName = it->second;
        const fs::path driver =
            fs::read_symlink(fs::path(ttyClassDir_) / name / "device" / "driver", ec2);
        if (!ec2) d.driver = driver.filename().string();
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace zr415::settings
