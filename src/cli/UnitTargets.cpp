/*
 * Reads the --devices file into unit targets, chooses the device string or label for each target,
 * and finds two device strings that lead to one device node. ReadDevicesFile reads the whole file
 * into memory and passes the text to ParseDevicesText, which appends a target for each line left
 * after comments and blanks are removed. TargetDevice and TargetLabel choose between a target's
 * own device string and its COM port number. SameDeviceNode resolves each string once through
 * realpath and a file lookup, then compares it with every earlier string.
 */
#include "UnitTargets.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "CliUnitSession.h"
#include "core/io/OpenInput.h"
#include "core/io/PathLook.h"
#include "core/io/ReadAll.h"

namespace zr415::cli {
namespace {

// Strips the listed whitespace from both ends, and an all-whitespace line gives "". For example, "
// /dev/ttyUSB0\t" becomes "/dev/ttyUSB0".
std::string Trimmed(const std::string& text) {
    const char* space = " \t\r\v\f";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Real path and device number of a path that exists; false for anything else.
bool NodeOf(const std::string& device, std::string* real, dev_t* rdev, bool* isDevice) {
    // Only absolute paths are looked up, so relative names and network-style strings come back
    // unknown and can only match an identical string.
    if (device.empty() || device[0] != '/') return false;
    char buf[PATH_MAX];
    // realpath fails for a path that does not exist, and buf is PATH_MAX long as realpath
    // requires.
    if (::realpath(device.c_str(), buf) == nullptr) return false;
    const io::PathLook look = io::LookAt(buf);
    // A failed lookup of the resolved path also leaves the string unknown.
    if (look.error != 0) return false;
    *real = buf;
    *isDevice = look.kind == io::FileKind::CharDevice || look.kind == io::FileKind::BlockDevice;
    *rdev = static_cast<dev_t>(look.deviceNumber);
    return true;
}

}  // namespace

std::string ReadDevicesFile(const std::string& path, std::vector<UnitTarget>* out) {
    int error = 0;
    const int fd = io::OpenRegularFile(path, &error);
    std::string text;
    // read is true only when the open worked and the whole file was read.
    const bool read = fd >= 0 && io::ReadAll(fd, &text);
    if (fd >= 0) {
        // errno is taken before close() can change it, while an open failure keeps the error set
        // by OpenRegularFile.
        error = read ? 0 : errno;
        ::close(fd);
    }
    if (!read) return "cannot read --devices " + path + ": " + io::ErrorText(error);
    return ParseDevicesText(text, path, out);
}

std::string ParseDevicesText(const std::string& text, const std::string& where,
                             std::vector<UnitTarget>* out) {
    std::istringstream in(text);
    std::string line;
    std::size_t added = 0;
    while (std::getline(in, line)) {
        // The comment is cut before trimming, so "  /dev/ttyUSB1  # spare" keeps "/dev/ttyUSB1".
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = Trimmed(line);
        if (line.empty()) continue;
        out->push_back(UnitTarget{0, line});
        ++added;
    }
    // added counts only this text's lines, so a file of only comments or blank lines is refused
    // even when out already holds targets.
    if (added == 0) return "--devices " + where + " names no device";
    return {};
}

std::string TargetDevice(const UnitTarget& target) {
    // A target with a device string uses it as is; otherwise its port goes through the CLI's port
    // resolver.
    return target.device.empty() ? CliPortResolver()(target.port) : target.device;
}

std::string TargetLabel(const UnitTarget& target) {
    return target.device.empty() ? "COM" + std::to_string(target.port) : target.device;
}

std::string SameDeviceNode(const std::vector<std::string>& devices) {
    struct Node {
        std::string real;
        dev_t rdev = 0;
        bool isDevice = false;
        bool known = false;
    };
    // The nodes are filled in order, and the inner loop looks only at earlier nodes, which are
    // already resolved.
    std::vector<Node> nodes(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        Node& n = nodes[i];
        n.known = NodeOf(devices[i], &n.real, &n.rdev, &n.isDevice);
        for (std::size_t j = 0; j < i; ++j) {
            const Node& m = nodes[j];
            // Identical strings always match, even when unknown. Different strings match only when
            // both resolve and either share a real path or are both device files with equal rdev.
            const bool same =
                devices[i] == devices[j] ||
                (n.known && m.known &&
                 (n.real == m.real || (n.isDevice && m.isDevice && n.rdev == m.rdev)));
            // The first pair found is returned, with the earlier string named first.
            if (same)
                return devices[j] == devices[i]
                           ? devices[i] + " is named twice"
                           : devices[j] + " and " + devices[i] + " are the same device";
        }
    }
    return {};
}

}  // namespace zr415::cli
