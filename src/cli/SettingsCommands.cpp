// zr415 ports and zr415 settings: the COM port map and the stored settings.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliJson.h"
#include "core/io/PrintableText.h"
#include "core/settings/PortMap.h"
#include "core/settings/RegistryData.h"
#include "core/settings/RegistryPaths.h"
#include "core/settings/RegistryStore.h"
#include "core/settings/SerialDeviceScan.h"
#include "core/settings/SettingsPortResolver.h"
#include "core/unit/LinkFailureText.h"
#include "core/unit/PortProbe.h"
#include "core/unit/UnitLink.h"

namespace zr415::cli {
namespace {

using settings::PortMap;
using settings::RegistryStore;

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
    }
    return "unavailable";
}

std::string Explain(const unit::OpenError& e) {
    return unit::LinkFailureText(unit::StatusPortError, e, e.device);
}

// Parses "COMn=PATH" (n 1..4, any case); an empty PATH clears the mapping.
bool ParseAssignment(const std::string& text, int* port, std::string* path) {
    auto eq = text.find('=');
    if (eq != 4 || text.size() < 4) return false;
    const std::string name = text.substr(0, 3);
    if ((name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' || (name[2] | 0x20) != 'm') return false;
    if (text[3] < '1' || text[3] > '4') return false;
    *port = text[3] - '0';
    *path = text.substr(5);
    return true;
}

// Why `path` cannot be the unit's port now, or "" when it looks like a serial device. The
// mapping is stored all the same: an adapter is often plugged in later.
std::string DeviceWarning(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "does not exist now";
    if (!S_ISCHR(st.st_mode)) return "is not a serial device";
    return {};
}

int RunPorts(const GlobalOptions&, const ParsedArgs& args) {
    const bool json = args.Flag("--json");
    const std::vector<std::string> sets = args.Values("--set");
    RegistryStore store = RegistryStore::ForUser();
    PortMap map(store);
    if (!sets.empty()) {
        for (const auto& s : sets) {
            int port = 0;
            std::string path;
            if (!ParseAssignment(s, &port, &path) ||
                (!path.empty() && !PortMap::IsValidDevicePath(path))) {
                std::fprintf(stderr,
                             "zr415 ports: --set takes COMn=/dev/PATH with n 1..4 (COMn= restores "
                             "the default), got '%s'\n",
                             io::PrintableText(s).c_str());
                return 2;
            }
            if (!map.SetDevicePath(port, path)) {
                std::fprintf(stderr, "zr415 ports: %s\n",
                             io::PrintableText(map.LastFailure()).c_str());
                return 1;
            }
            std::printf("COM%d -> %s\n", port, io::PrintableText(map.DevicePath(port)).c_str());
            if (const std::string why = path.empty() ? std::string() : DeviceWarning(path);
                !why.empty())
                std::fprintf(stderr,
                             "zr415 ports: warning: %s %s; COM%d was mapped to it all the same\n",
                             io::PrintableText(path).c_str(), why.c_str(), port);
        }
        return 0;
    }

    struct Row {
        int port;
        std::string device;
        bool mapped;
        unit::OpenError error;
    };
    std::vector<Row> rows;
    for (int port = PortMap::kFirstPort; port <= PortMap::kLastPort; ++port) {
        Row r{port, map.DevicePath(port), map.IsMapped(port), {}};
        r.error = unit::ProbeDevice(r.device);
        rows.push_back(r);
    }
    const auto devices = settings::SerialDeviceScan().Scan();

    if (json) {
        std::printf("{\"settingsFile\": %s, \"ports\": [", JsonString(store.FilePath()).c_str());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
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

    for (const Row& r : rows) {
        std::printf(
            "COM%d  %-24s %-10s %s\n", r.port, r.device.c_str(),
            r.mapped ? "(mapped)" : "(default)",
            r.error.reason == unit::OpenFailure::None ? "available" : Explain(r.error).c_str());
    }
    std::printf("\nSerial devices present:%s\n", devices.empty() ? " none found" : "");
    for (const auto& d : devices) {
        std::printf("  %-16s %s%s%s\n", d.devicePath.c_str(), d.stableName.c_str(),
                    d.driver.empty() ? "" : (d.stableName.empty() ? "(" : "  ("),
                    d.driver.empty() ? "" : (d.driver + ")").c_str());
    }
    std::printf("\nMap a port: zr415 ports --set COM1=/dev/serial/by-id/NAME (or /dev/ttyUSB0)\n");
    return 0;
}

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

int RunSettings(const GlobalOptions&, const ParsedArgs& args) {
    const bool json = args.Flag("--json");
    RegistryStore store = RegistryStore::ForUser();
    // Read only: showing the settings must not create the first-run defaults.
    const settings::RegistryData data = store.Read();
    PortMap map(store);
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
                    std::string text = v.AsDword(&d) ? std::to_string(static_cast<std::int32_t>(d))
                                       : v.AsString(static_cast<std::size_t>(-1), &s)
                                           ? JsonString(s)
                                           : "null";
                    std::printf("%s\n  %s: %s", first ? "" : ",", JsonString(v.name).c_str(),
                                text.c_str());
                    first = false;
                }
            }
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
                std::printf("  %s = ", v.name.empty() ? "@" : io::PrintableText(v.name).c_str());
                PrintValue(v);
                std::printf("\n");
                any = true;
            }
        }
        if (!any) std::printf("  (none stored)\n");
    }
    std::printf("\nCOM ports in use:\n");
    for (int port = PortMap::kFirstPort; port <= PortMap::kLastPort; ++port)
        std::printf("  COM%d = %s%s\n", port, io::PrintableText(map.DevicePath(port)).c_str(),
                    map.IsMapped(port) ? "" : " (default)");
    return 0;
}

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
