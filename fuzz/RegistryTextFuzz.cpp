// Parses arbitrary settings files; whatever parses must write out and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/RegistryData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zr415::settings::RegistryData;
    RegistryData d;
    if (!d.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    const std::string once = d.Serialize();
    RegistryData again;
    if (!again.Parse(once) || again.Serialize() != once) std::abort();
    for (const auto& k : d.Keys()) {
        if (!d.KeyExists(k.path)) std::abort();
        for (const auto& v : k.values) {
            std::uint32_t n;
            std::string s;
            v.AsDword(&n);
            v.AsString(200, &s);
        }
    }
    return 0;
}
