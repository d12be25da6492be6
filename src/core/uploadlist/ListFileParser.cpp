/*
 * Parses a list file through a ListFileSource. The header is checked first, then records are
 * walked from offset 288 for as many entries as the header announces, or until the file ends. Each
 * entry's shape is tallied in ListFileShape, and the kept entries are returned as name, length and
 * data offset.
 */
#include "core/uploadlist/ListFileParser.h"

#include <cstring>

#include "core/uploadlist/ListFileFormat.h"

namespace zr415::uploadlist {

using namespace listfile;

bool IsListFileHeader(const unsigned char* header) {
    // sizeof kSignature counts the terminating NUL, so all 20 bytes of the signature field must
    // match, including the final zero byte.
    return GetU32(header + kFormatOffset) == kFormatNumber &&
           std::memcmp(header, kSignature, sizeof kSignature) == 0;
}

std::optional<std::vector<ListFileRecord>> ParseListFile(const ListFileSource& source,
                                                         ListFileShape* shape) {
    unsigned char header[kHeaderSize];
    if (source.ReadAt(0, header, kHeaderSize) != kHeaderSize) return std::nullopt;
    if (!IsListFileHeader(header)) return std::nullopt;

    const std::uint32_t count = GetU32(header + kCountOffset);
    const std::uint64_t size = source.Size();
    ListFileShape unusedShape;
    ListFileShape& seen = shape ? *shape : unusedShape;
    // The caller's shape is reset, so nothing from an earlier parse carries over.
    seen = ListFileShape{};
    seen.promised = count;
    std::vector<ListFileRecord> records;
    std::uint64_t pos = kHeaderSize;
    // Every entry takes at least one record, so past the end nothing more can be added.
    for (std::uint32_t i = 0; i < count && pos < size; ++i) {
        // Zero-filled so that a record cut short by the end of the file leaves zeros in place of
        // its missing bytes.
        unsigned char record[kRecordSize] = {};
        const bool wholeRecord = source.ReadAt(pos, record, kRecordSize) == kRecordSize;
        // Read as signed: a stored length above 0x7FFFFFFF becomes negative and takes the branch
        // below.
        const auto length = static_cast<std::int32_t>(GetU32(record + kLengthOffset));
        const std::uint64_t dataStart = pos + kRecordSize;
        const char* name = reinterpret_cast<const char*>(record);
        if (length <= 0) {
            // A negative length must not move back, so step over the marker.
            pos = dataStart + kMarkerSize;
            if (!wholeRecord) continue;
            ++seen.present;
            // Kept only while its offset fits the 32-bit dataOffset field.
            if (length == 0 && dataStart <= 0xFFFFFFFFu) {
                // strnlen stops at the first NUL. A name that fills all 260 bytes with no NUL
                // loses its last byte.
                seen.emptyNames.emplace_back(name, strnlen(name, kNameField - 1));
                records.push_back(
                    {seen.emptyNames.back(), 0, static_cast<std::uint32_t>(dataStart)});
            }
            continue;
        }
        // pos moves on before the check below. Example: pos 288, length 100 gives dataStart 552
        // and a next pos of 656.
        pos = dataStart + static_cast<std::uint64_t>(length) + kMarkerSize;
        if (dataStart + static_cast<std::uint64_t>(length) > size) continue;  // bytes missing
        ++seen.present;
        // Still counted in present, so such an entry does not make the file look truncated.
        if (dataStart > 0xFFFFFFFFu) continue;  // cannot be addressed by the entry
        records.push_back({std::string(name, strnlen(name, kNameField - 1)),
                           static_cast<std::uint32_t>(length),
                           static_cast<std::uint32_t>(dataStart)});
    }
    return records;
}

}  // namespace zr415::uploadlist
