/*
 * Finds one named section in an ELF image and copies its bytes. All reads go through a
 * caller-given ReadAt, wrapped by Image so that no read passes the image size and integers are put
 * together in the image's byte order. The header is read from the offsets of the matching Layout,
 * then the section name table, then each section header in turn. The file variant opens a regular
 * file and serves reads with pread.
 */
#include "core/version/ElfSection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zr415::version {

namespace {

// The section type whose contents take no bytes in the file; such a section is refused.
constexpr std::uint32_t kShtNobits = 8;
// Caps the section count (65536) and the name table size so a corrupt header cannot force huge
// loops or allocations.
constexpr std::uint64_t kMaxSections = 1 << 16;
constexpr std::uint64_t kMaxNameTable = 1 << 20;

class Image {
public:
    Image(const ReadAt& read, std::uint64_t size, bool bigEndian)
        : read_(read), size_(size), big_(bigEndian) {}

    bool Bytes(std::uint64_t offset, void* buf, std::size_t n) const {
        // Written as two comparisons so that `offset + n` is never formed and cannot wrap.
        return offset <= size_ && n <= size_ - offset && read_(offset, buf, n);
    }
    bool U(std::uint64_t offset, std::size_t width, std::uint64_t* v) const {
        std::uint8_t b[8];
        if (!Bytes(offset, b, width)) return false;
        *v = 0;
        // Bytes are taken in file order for big-endian, reversed otherwise: width 2, bytes 34 12
        // little-endian give 0x1234.
        for (std::size_t i = 0; i < width; ++i) *v = (*v << 8) | b[big_ ? i : width - 1 - i];
        return true;
    }

private:
    const ReadAt& read_;
    std::uint64_t size_;
    bool big_;
};

// Where each field read here sits in the file header and a section header, for one ELF class;
// minEntry is the smallest section header size accepted.
struct Layout {
    std::uint64_t shoff, shentsize, shnumAt, shstrndxAt, minEntry;
    std::uint64_t nameAt, typeAt, offsetAt, sizeAt, linkAt, wordWidth;
};

constexpr Layout kElf32 = {0x20, 0x2E, 0x30, 0x32, 0x28, 0x00, 0x04, 0x10, 0x14, 0x18, 4};
constexpr Layout kElf64 = {0x28, 0x3A, 0x3C, 0x3E, 0x40, 0x00, 0x04, 0x18, 0x20, 0x28, 8};

}  // namespace

bool ReadElfSection(const ReadAt& read, std::uint64_t imageSize, std::string_view name,
                    std::size_t maxBytes, std::vector<std::uint8_t>* out) {
    std::uint8_t ident[16];
    if (imageSize < sizeof ident || !read(0, ident, sizeof ident)) return false;
    if (std::memcmp(ident,
                    "\x7F"
                    "ELF",
                    4) != 0)
        return false;
    // ident[4] picks 32-bit (1) or 64-bit (2), and ident[5] little-endian (1) or big-endian (2);
    // any other value is refused.
    if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) return false;
    const Layout& L = ident[4] == 1 ? kElf32 : kElf64;
    const Image img(read, imageSize, ident[5] == 2);

    std::uint64_t shoff, entsize, shnum, shstrndx;
    if (!img.U(L.shoff, L.wordWidth, &shoff) || !img.U(L.shentsize, 2, &entsize) ||
        !img.U(L.shnumAt, 2, &shnum) || !img.U(L.shstrndxAt, 2, &shstrndx))
        return false;
    // A section header smaller than minEntry could make the field reads below fall outside one
    // header.
    if (shoff == 0 || entsize < L.minEntry) return false;
    auto header = [&](std::uint64_t i) { return shoff + i * entsize; };
    // Many sections: the real counts sit in section 0.
    if (shnum == 0 && !img.U(header(0) + L.sizeAt, L.wordWidth, &shnum)) return false;
    if (shstrndx == 0xFFFF && !img.U(header(0) + L.linkAt, 4, &shstrndx)) return false;
    // The name table index must name an existing section.
    if (shnum > kMaxSections || shstrndx >= shnum) return false;

    std::uint64_t strOff, strSize;
    if (!img.U(header(shstrndx) + L.offsetAt, L.wordWidth, &strOff) ||
        !img.U(header(shstrndx) + L.sizeAt, L.wordWidth, &strSize) || strSize > kMaxNameTable)
        return false;
    // strSize is at most kMaxNameTable here, so this allocation is bounded.
    std::string names(static_cast<std::size_t>(strSize), '\0');
    if (!img.Bytes(strOff, names.data(), names.size())) return false;

    for (std::uint64_t i = 0; i < shnum; ++i) {
        std::uint64_t nameOff, type, off, size;
        if (!img.U(header(i) + L.nameAt, 4, &nameOff) || !img.U(header(i) + L.typeAt, 4, &type))
            return false;
        // A name offset outside the table skips the section instead of failing.
        if (nameOff >= names.size()) continue;
        const char* n = names.c_str() + nameOff;
        // Bounded by the table end, since the last name need not be NUL-terminated.
        const std::size_t len = strnlen(n, names.size() - nameOff);
        if (std::string_view(n, len) != name) continue;
        // The first section with the name decides: a no-bits type, size 0 or a size above maxBytes
        // fails without looking at later sections.
        if (type == kShtNobits || !img.U(header(i) + L.offsetAt, L.wordWidth, &off) ||
            !img.U(header(i) + L.sizeAt, L.wordWidth, &size) || size == 0 || size > maxBytes)
            return false;
        out->assign(static_cast<std::size_t>(size), 0);
        return img.Bytes(off, out->data(), out->size());
    }
    return false;
}

bool ReadElfSectionFromFile(const std::string& path, std::string_view name, std::size_t maxBytes,
                            std::vector<std::uint8_t>* out) {
    // O_CLOEXEC keeps the descriptor from passing to any program started later.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = false;
    // Only a regular file is read; its size from fstat bounds every read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ReadAt read = [fd](std::uint64_t offset, void* buf, std::size_t n) {
            auto* p = static_cast<char*>(buf);
            while (n > 0) {
                ssize_t r = ::pread(fd, p, n, static_cast<off_t>(offset));
                // A read interrupted by a signal is retried; 0 bytes (end of file) or another
                // error fails the read.
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0) return false;
                p += r;
                n -= static_cast<std::size_t>(r);
                offset += static_cast<std::uint64_t>(r);
            }
            return true;
        };
        ok = ReadElfSection(read, static_cast<std::uint64_t>(st.st_size), name, maxBytes, out);
    }
    ::close(fd);
    return ok;
}

}  // namespace zr415::version
