// zr415 ports and zr415 settings: the COM port map and the stored settings.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliJson.h"
#include "CliTextFit.h"
#include "core/io/PathLook.h"
#include "core/io/PrintableText.h"
#include "core/settings/PortMap.h"
#include "core/settings/RegistryPaths.h"
#include "core/settings/SerialDeviceScan.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsPortResolver.h"
#include "core/settings/SettingsTree.h"
#include "core/unit/LineSettings.h"
#include "core/unit/LinkFailureText.h"
#include "core/unit/NetworkChannel.h"
#include "core/unit/NetworkDevice.h"
#include "core/unit/PortProbe.h"
#include "core/unit/UnitLink.h"

namespace zr415::cli {
namespace {

using settings::PortMap;
using settings::SettingsFile;

// Gives the one fixed word shown as "state" in the JSON port list. A value outside the listed
// cases falls through to "unavailable", the same word as Other.
const char* ReasonWord(unit::OpenFailure r) {
    switch (r) {
        case unit::OpenFailure::None:
            return "available";
        case unit::OpenFailure::Missing:
            return "missing";
        case unit::OpenFailure::Busy:
            return "busy";
        case unit::OpenFailure::Permission:
            return "no-permission";
        case unit::OpenFailure::NotSerial:
            return "not-serial";
        case unit::OpenFailure::BadSettings:
            return "bad-settings";
        case unit::OpenFailure::HungUp:
            return "hung-up";
        case unit::OpenFailure::Other:
            return "unavailable";
        case unit::OpenFailure::BadAddress:
            return "bad-address";
        case unit::OpenFailure::NoAddress:
            return "no-address";
        case unit::OpenFailure::Refused:
            return "refused";
        case unit::OpenFailure::Unreachable:
            return "unreachable";
        case unit::OpenFailure::NoAnswer:
            return "no-answer";
        case unit::OpenFailure::ServerClosed:
            return "closed-by-server";
        case unit::OpenFailure::LineRefused:
            return "line-refused";
        case unit::OpenFailure::NotRfc2217:
            return "not-rfc2217";
    }
    return "unavailable";
}

// Builds the longer human explanation of a failed open. It names the device stored in the error
// itself, so the text matches the path that was probed.
std::string Explain(const unit::OpenError& e) {
    return unit::LinkFailureText(unit::StatusPortError, e, e.device);
}

// Parses "COMn=PATH" (n 1..4, any case); an empty PATH clears the mapping.
bool ParseAssignment(const std::string& text, int* port, std::string* path) {
    auto eq = text.find('=');
    // The '=' must sit exactly at index 4, which allows only one digit after "COM". So "COM12=x",
    // "COM=x" and text with no '=' at all (find gives npos) are refused here.
    if (eq != 4 || text.size() < 4) return false;
    const std::string name = text.substr(0, 3);
    // OR-ing 0x20 folds ASCII capitals onto lower case, so "COM", "Com" and "cOm" all match.
    if ((name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' || (name[2] | 0x20) != 'm') return false;
    // Example: "com3=/dev/ttyUSB1" passes with port 3 and path "/dev/ttyUSB1". "COM1=" gives port
    // 1 and an empty path, and "COM5=x" stops here.
    if (text[3] < '1' || text[3] > '4') return false;
    *port = text[3] - '0';
    *path = text.substr(5);
    return true;
}

// Why `path` cannot be the unit's port now, or "" when it looks like a serial device. The
// mapping is stored all the same: an adapter is often plugged in later.
std::string DeviceWarning(const std::string& path) {
    if (unit::LooksLikeNetworkDevice(path)) return {};  // reached when it is used
    const io::PathLook look = io::LookAt(path);
    // Any lookup error counts as "does not exist now", whatever its cause.
    if (look.error != 0) return "does not exist now";
    // Directories, regular files and other non-character kinds only draw this warning. The caller
    // has already stored the mapping.
    if (look.kind != io::FileKind::CharDevice) return "is not a serial device";
    return {};
}

// Probes each row's device: local ones one after the other (two rows may name one device),
// network ones side by side, so servers that do not answer cost the connect bound once.
template <typename Rows>
void ProbeRows(Rows& rows) {
    // The line settings are formatted once from the unit's fixed baud and used only for the
    // network probes.
    const std::string lineSettings = unit::FormatLineSettings(unit::kUnitBaud);
    std::vector<std::string> devices;
    for (const auto& r : rows) devices.push_back(r.device);
    std::vector<unit::OpenError> results;
    // Every row's device is passed, local ones included. Results is indexed like devices, and only
    // the entries of rows whose device looks like a network device are read back.
    unit::ProbeNetworkDevices(devices, lineSettings, &results);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (unit::LooksLikeNetworkDevice(rows[i].device)) {
            rows[i].error = results[i];
        } else {
            // Local devices are opened here one at a time, in row order, on the calling thread.
            rows[i].error = unit::ProbeDevice(rows[i].device);
        }
    }
}

// With any --set, applies the assignments and returns without probing or printing the table.
// Otherwise it probes each port from kFirstPort to kLastPort, scans the serial devices present and
// prints either JSON or a table.
int RunPorts(const GlobalOptions&, const ParsedArgs& args) {
    const bool json = args.Flag("--json");
    const std::vector<std::string> sets = args.Values("--set");
    SettingsFile store = SettingsFile::ForUser();
    PortMap map(store);
    if (!sets.empty()) {
        for (const auto& s : sets) {
            int port = 0;
            std::string path;
            // An empty path skips the validity check, so "COMn=" clears the mapping. Assignments
            // are applied in order, so a malformed later --set returns 2 after the earlier ones
            // have already been stored.
            if (!ParseAssignment(s, &port, &path) ||
                (!path.empty() && !PortMap::IsValidDevicePath(path))) {
                std::fprintf(stderr,
                             "zr415 ports: --set takes COMn=/dev/PATH or COMn=rfc2217://HOST:PORT "
                             "(or socket://HOST:PORT) with n 1..4 (COMn= restores the default), "
                             "got '%s'\n",
                             io::PrintableText(s).c_str());
                return 2;
            }
            // A failed store returns 1 with the map's last failure text, and the --set values
            // after it are not applied.
            if (!map.SetDevicePath(port, path)) {
                std::fprintf(stderr, "zr415 ports: %s\n",
                             io::PrintableText(map.LastFailure()).c_str());
                return 1;
            }
            // Prints what the map reports for the port after the change, not the typed text.
            std::printf("COM%d -> %s\n", port, io::PrintableText(map.DevicePath(port)).c_str());
            // A cleared mapping is not checked. A warning goes to stderr and leaves the exit
            // status at 0.
            if (const std::string why = path.empty() ? std::string() : DeviceWarning(path);
                !why.empty())
                std::fprintf(stderr,
                             "zr415 ports: warning: %s %s; COM%d was mapped to it all the same\n",
                             io::PrintableText(path).c_str(), why.c_str(), port);
        }
        return 0;
    }

    // One row per COM port: the device the map resolves, whether the port is explicitly mapped,
    // and the probe result, whose reason is None when the device opened.
    struct Row {
        int port;
        std::string device;
        bool mapped;
        unit::OpenError error;
    };
    std::vector<Row> rows;
    // Each row starts with an empty OpenError, which ProbeRows overwrites.
    for (int port = PortMap::kFirstPort; port <= PortMap::kLastPort; ++port)
        rows.push_back(Row{port, map.DevicePath(port), map.IsMapped(port), {}});
    ProbeRows(rows);
    // The scan lists the serial devices present, separately from the port rows, to help choose a
    // mapping.
    const auto devices = settings::SerialDeviceScan().Scan();

    if (json) {
        // The JSON is written piece by piece. Every string goes through JsonString, and "reason"
        // is an empty string for an available port.
        std::printf("{\"settingsFile\": %s, \"ports\": [", JsonString(store.FilePath()).c_str());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            // A comma goes before every element but the first, so the array stays valid for any
            // number of rows.
            std::printf(
                "%s\n  {\"name\": \"COM%d\", \"device\": %s, \"mapped\": %s, "
                "\"state\": \"%s\", \"reason\": %s}",
                i ? "," : "", r.port, JsonString(r.device).c_str(), r.mapped ? "true" : "false",
                ReasonWord(r.error.reason),
                JsonString(r.error.reason == unit::OpenFailure::None ? "" : Explain(r.error))
                    .c_str());
        }
        std::printf("\n], \"devices\": [");
        for (std::size_t i = 0; i < devices.size(); ++i)
            std::printf("%s\n  {\"device\": %s, \"stableName\": %s, \"driver\": %s}", i ? "," : "",
                        JsonString(devices[i].devicePath).c_str(),
                        JsonString(devices[i].stableName).c_str(),
                        JsonString(devices[i].driver).c_str());
        std::printf("\n]}\n");
        return 0;
    }

    // Within 100 columns: long device names shortened in the middle (--json has them whole),
    // explanations wrapped under their column.
    std::size_t deviceWidth = 24;
    // The device column is at least 24 wide, grows to the longest name and is capped at 40. For
    // example, names of 10 and 31 characters give 31, and adding a 55-character name gives 40.
    for (const Row& r : rows)
        deviceWidth = std::max(deviceWidth, std::min<std::size_t>(r.device.size(), 40));
    for (const Row& r : rows) {
        char left[128];
        std::snprintf(left, sizeof left, "COM%d  %-*s %-10s ", r.port,
                      static_cast<int>(deviceWidth), ShortenMiddle(r.device, deviceWidth).c_str(),
                      r.mapped ? "(mapped)" : "(default)");
        const std::string state =
            r.error.reason == unit::OpenFailure::None ? "available" : Explain(r.error);
        // Used is the printed width of the left columns. The first line of the explanation gets
        // kTableWidth minus used, and wrapped lines are indented by the same number of spaces so
        // they stay under the state column.
        const std::size_t used = std::string(left).size();
        std::printf(
            "%s%s\n", left,
            WrapText(state, kTableWidth - used, kTableWidth, std::string(used, ' ')).c_str());
    }
    std::printf("\nSerial devices present:%s\n", devices.empty() ? " none found" : "");
    for (const auto& d : devices) {
        // The driver is shown in parentheses, with two leading spaces only when a stable name is
        // printed before it. It is empty when no driver is known.
        const std::string driver =
            d.driver.empty() ? "" : (d.stableName.empty() ? "(" : "  (") + d.driver + ")";
        char path[64];
        std::snprintf(path, sizeof path, "  %-16s ", ShortenMiddle(d.devicePath, 40).c_str());
        // The stable name gets whatever width is left after the path column and the driver. The
        // min keeps at least 10 columns for it and keeps the unsigned subtraction from wrapping.
        // Example: a 19-wide path plus "  (ftdi_sio)" (12) leaves kTableWidth minus 31.
        const std::size_t room =
            kTableWidth - std::min(kTableWidth - 10, std::string(path).size() + driver.size());
        std::printf("%s%s%s\n", path, ShortenMiddle(d.stableName, room).c_str(), driver.c_str());
    }
    std::printf("\nMap a port: zr415 ports --set COM1=/dev/serial/by-id/NAME (or /dev/ttyUSB0)\n");
    return 0;
}

// Tries a DWORD first and prints it as signed, so 0xFFFFFFFF shows as -1. Next it tries a string
// with no length limit (size_t(-1)). Anything else prints as a byte count and type number.
void PrintValue(const settings::RegistryValue& v) {
    std::uint32_t d;
    std::string s;
    if (v.AsDword(&d))
        std::printf("%d", static_cast<std::int32_t>(d));
    else if (v.AsString(static_cast<std::size_t>(-1), &s))
        std::printf("%s", io::PrintableText(s).c_str());
    else
        std::printf("<%zu bytes of type %u>", v.data.size(), v.type);
}

// Keys are matched to a section without regard to case, so stored keys that differ only in case
// all list under the same section.
int RunSettings(const GlobalOptions&, const ParsedArgs& args) {
    const bool json = args.Flag("--json");
    SettingsFile store = SettingsFile::ForUser();
    // Read only: showing the settings must not create the first-run defaults.
    const settings::SettingsTree data = store.Read();
    // The map supplies the effective COM paths listed at the end of the text output. The JSON
    // output does not use it.
    PortMap map(store);
    // Each entry binds a reference to a settings key constant rather than holding its own copy.
    const struct {
        const char* title;
        const std::string& key;
    } sections[] = {{"Settings", settings::kSettingsKey},
                    {"MessageBoxes", settings::kMessageBoxesKey},
                    {"Ports", settings::kPortsKey}};

    if (json) {
        std::printf("{\"settingsFile\": %s", JsonString(store.FilePath()).c_str());
        for (const auto& sec : sections) {
            std::printf(",\n \"%s\": {", sec.title);
            bool first = true;
            for (const auto& k : data.Keys()) {
                if (!settings::EqualsNoCase(k.path, sec.key)) continue;
                for (const auto& v : k.values) {
                    std::uint32_t d;
                    std::string s;
                    // A DWORD becomes a signed number and a string becomes a JSON string. Any
                    // other value is printed as null, without the size note the text output gives.
                    std::string text = v.AsDword(&d) ? std::to_string(static_cast<std::int32_t>(d))
                                       : v.AsString(static_cast<std::size_t>(-1), &s)
                                           ? JsonString(s)
                                           : "null";
                    std::printf("%s\n  %s: %s", first ? "" : ",", JsonString(v.name).c_str(),
                                text.c_str());
                    first = false;
                }
            }
            // A section with no values prints as "{}". Otherwise the closing brace goes on its own
            // indented line.
            std::printf("%s}", first ? "" : "\n ");
        }
        std::printf("}\n");
        return 0;
    }

    std::printf("Settings file: %s\n", io::PrintableText(store.FilePath()).c_str());
    for (const auto& sec : sections) {
        std::printf("\n[%s]\n", sec.title);
        bool any = false;
        for (const auto& k : data.Keys()) {
            if (!settings::EqualsNoCase(k.path, sec.key)) continue;
            for (const auto& v : k.values) {
                // A value with an empty name is shown as "@".
                std::printf("  %s = ", v.name.empty() ? "@" : io::PrintableText(v.name).c_str());
                PrintValue(v);
                std::printf("\n");
                any = true;
            }
        }
        if (!any) std::printf("  (none stored)\n");
    }
    std::printf("\nCOM ports in use:\n");
    // Unlike the sections above, this list shows every port's effective path, with "(default)"
    // where nothing is stored.
    for (int port = PortMap::kFirstPort; port <= PortMap::kLastPort; ++port)
        std::printf("  COM%d = %s%s\n", port, io::PrintableText(map.DevicePath(port)).c_str(),
                    map.IsMapped(port) ? "" : " (default)");
    return 0;
}

// Defining this constant at namespace scope is what hands the command's name, help text, handler
// and options to CliRegistrar.
const CliRegistrar kPorts(
    {"ports",
     "",
     "COM1..COM4, their devices and state; map a port",
     RunPorts,
     {{"--json", nullptr, nullptr, "print JSON instead of a table"},
      {"--set", nullptr, "COMn=PATH",
       "map COMn to a device (may be given again; COMn= restores the default)"}},
     "zr415 ports --set COM1=/dev/ttyUSB0",
     0,
     0});
const CliRegistrar kSettings({"settings",
                              "",
                              "print the stored settings",
                              RunSettings,
                              {{"--json", nullptr, nullptr, "print JSON instead of text"}},
                              "zr415 settings --json",
                              0,
                              0});

}  // namespace
}  // namespace zr415::cli
