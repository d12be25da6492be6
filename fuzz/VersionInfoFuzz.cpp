// Feeds arbitrary bytes to the version-data reader, both as a version resource and as an ELF
// image that might hold one.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/version/ElfSection.h"
#include "core/version/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zr415::version;
    VersionInfo info;
    info.LoadData(std::vector<std::uint8_t>(data, data + size));
    for (const char* name : {"ProductName", "ProductVersion", "LegalCopyright", "LegalTrademarks",
                             "", "\\", "a\\b\\c"}) {
        if (const char* s = info.GetString(name)) (void)std::strlen(s);
    }

    std::vector<std::uint8_t> section;
    ReadAt read = [&](std::uint64_t offset, void* buf, std::size_t n) {
        if (offset > size || n > size - offset) return false;
        std::memcpy(buf, data + offset, n);
        return true;
    };
    if (ReadElfSection(read, size, kVersionSection, 0xFFFF, &section)) info.LoadData(section);
    return 0;
}
