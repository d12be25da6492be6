// Any bytes as a list file: the parser must end, and every entry it returns must lie in the file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/uploadlist/ListFileParser.h"

namespace {

// MemorySource serves the fuzz input as the list file. ReadAt copies up to n bytes from offset,
// fewer near the end, and returns 0 at or past the end.
class MemorySource : public zr415::uploadlist::ListFileSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const override {
        if (offset >= size_) return 0;
        // offset is below size_ here, so the subtraction cannot wrap, and the count never exceeds
        // n.
        const std::size_t count = std::min<std::uint64_t>(n, size_ - offset);
        std::memcpy(buffer, data_ + offset, count);
        return count;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace

// Only parses that succeed are checked. Every name stays within 259 characters, every entry's data
// starts at byte 552 or later and ends inside the input, and the zero-length entries match
// emptyNames one for one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemorySource source(data, size);
    zr415::uploadlist::ListFileShape shape;
    auto records = zr415::uploadlist::ParseListFile(source, &shape);
    if (!records) return 0;
    for (const auto& name : shape.emptyNames)
        if (name.size() > 259) __builtin_trap();
    std::size_t empty = 0;
    for (const auto& r : *records) {
        if (r.length == 0) ++empty;
        // The sum is taken in 64 bits, so a huge length cannot wrap past the size check.
        if (r.name.size() > 259 || r.dataOffset < 552 ||
            std::uint64_t{r.dataOffset} + r.length > size)
            __builtin_trap();
    }
    if (empty != shape.emptyNames.size()) __builtin_trap();
    return 0;
}
