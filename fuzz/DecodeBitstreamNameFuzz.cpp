// Any byte string as a bitstream name: decoding and row texts must stay inside the record.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/catalogue/BitstreamRow.h"
#include "core/catalogue/NameDecoder.h"
#include "core/catalogue/RowSort.h"

using namespace zr415::catalogue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    BitstreamEntry a{};
    DecodeBitstreamName(bytes.c_str(), a);  // stops at the first zero, as a C name does
    BitstreamEntry b{};
    DecodeBitstreamProperties(bytes, b);
    IsBitstreamFileName(bytes);
    if (a.formatCode < 0 || a.formatCode > 3) __builtin_trap();
    for (const auto* e : {&a, &b}) {
        if (e->configText[sizeof e->configText - 1] != '\0' ||
            e->videoText[sizeof e->videoText - 1] != '\0' ||
            e->hzPerChanText[sizeof e->hzPerChanText - 1] != '\0' || e->formatText[3] != '\0')
            __builtin_trap();
        BitstreamRow(*e);
    }
    for (int column = 0; column < 9; ++column) CompareRows(a, b, {column, column % 2 == 1});
    return 0;
}
