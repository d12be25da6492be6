/*
 * Turns scanned serial devices into picker entries. A device with a by-id name becomes an adapter
 * entry, labelled with AdapterName plus its node name, and adapters are sorted by label. The
 * remaining devices follow, shown by their path and grouped by kind with Rank. Within each kind
 * they keep the scan's order.
 */
#include "core/settings/SerialDeviceChoices.h"

#include <algorithm>
#include <cctype>

#include "core/io/PathNames.h"

namespace zr415::settings {

namespace {

// Lower ranks come first: ttyUSB is 0, ttyACM 1, ttyS 2 and anything else 3. rfind at position 0
// works as a prefix test.
int Rank(const std::string& name) {
    static const char* const kOrder[] = {"ttyUSB", "ttyACM", "ttyS"};
    for (int i = 0; i < 3; ++i) {
        if (name.rfind(kOrder[i], 0) == 0) return i;
    }
    return 3;
}

// Drops "-<tag><digits>" from the end of `name` when it is there.
void StripNumberedSuffix(std::string& name, const std::string& tag) {
    // digits ends at the first trailing digit. For "x-port0" it stops at 6; the marker "-port"
    // then matches at 1, and erasing from there leaves "x".
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    // Without trailing digits nothing is stripped, so a bare "-port" ending stays.
    if (digits == name.size()) return;
    const std::string marker = "-" + tag;
    if (digits >= marker.size() &&
        name.compare(digits - marker.size(), marker.size(), marker) == 0) {
        name.erase(digits - marker.size());
    }
}

}  // namespace

std::string AdapterName(const std::string& byIdName) {
    std::string name = io::FileNamePart(byIdName);
    // The bus prefix and the interface/port suffix say nothing about which adapter it is.
    for (const char* bus : {"usb-", "pci-", "platform-"}) {
        if (name.rfind(bus, 0) == 0) {
            name.erase(0, std::string(bus).size());
            break;
        }
    }
    // The order matters: by-id names end in "-ifNN-portN", so the port suffix must go first to
    // expose the interface suffix.
    StripNumberedSuffix(name, "port");
    StripNumberedSuffix(name, "if");
    std::replace(name.begin(), name.end(), '_', ' ');
    // A name that strips down to nothing falls back to the whole file name.
    return name.empty() ? io::FileNamePart(byIdName) : name;
}

std::vector<DeviceChoice> SerialDeviceChoices(const std::vector<SerialDevice>& devices) {
    std::vector<DeviceChoice> adapters;
    std::vector<const SerialDevice*> others;
    for (const auto& d : devices) {
        if (!d.stableName.empty()) {
            adapters.push_back({d.stableName, AdapterName(d.stableName) + " (" +
                                                  io::FileNamePart(d.devicePath) + ")"});
        } else {
            others.push_back(&d);
        }
    }
    // stable_sort keeps adapters with equal labels in scan order.
    std::stable_sort(
        adapters.begin(), adapters.end(),
        [](const DeviceChoice& a, const DeviceChoice& b) { return a.label < b.label; });
    // The scan already orders names naturally (ttyS2 before ttyS10); only the kinds move.
    std::stable_sort(
        others.begin(), others.end(), [](const SerialDevice* a, const SerialDevice* b) {
            return Rank(io::FileNamePart(a->devicePath)) < Rank(io::FileNamePart(b->devicePath));
        });
    std::vector<DeviceChoice> out = std::move(adapters);
    // The path serves as both the stored value and the label for devices without a stable name.
    for (const auto* d : others) out.push_back({d->devicePath, d->devicePath});
    return out;
}

}  // namespace zr415::settings
