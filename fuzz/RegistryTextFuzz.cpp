// Parses arbitrary settings files; whatever parses must write out and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings/SettingsTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zr415::settings::SettingsTree;
    SettingsTree d;
    if (!d.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    const std::string once = d.Serialize();
    SettingsTree again;
    if (!again.Parse(once) || again.Serialize() != once) std::abort();
    // Lookups go through indexes: every key and value must be found as itself.
    for (const auto& k : d.Keys()) {
        if (!d.KeyExists(k.path)) std::abort();
        for (const auto& v : k.values) {
            if (d.Find(k.path, v.name) != &v) std::abort();
            std::uint32_t n;
            std::string s;
            v.AsDword(&n);
            v.AsString(200, &s);
        }
    }
    // Removing a value keeps the index of the values after it right.
    for (const auto& k : d.Keys()) {
        if (k.values.empty()) continue;
        SettingsTree cut = d;
        const std::string path = k.path;
        if (!cut.Remove(path, k.values.front().name) || cut.Find(path, k.values.front().name))
            std::abort();
        for (std::size_t i = 1; i < k.values.size(); ++i) {
            const auto* found = cut.Find(path, k.values[i].name);
            if (!found || found->data != k.values[i].data) std::abort();
        }
        break;
    }
    return 0;
}
