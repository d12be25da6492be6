#pragma once

#include <cstdint>
#include <string>

namespace zr415::io {

enum class FileKind { Regular, Folder, CharDevice, BlockDevice, Fifo, Socket, SymbolicLink, Other };

// What a path names, looked at without opening it: opening a device or a FIFO to look could
// block or have effects of its own (a serial line raises DTR).
struct PathLook {
    int error = 0;  // errno of the look; 0 when something is there
    FileKind kind = FileKind::Regular;
    std::uint64_t deviceNumber = 0;  // of a device node
    bool Is(FileKind k) const { return error == 0 && kind == k; }
};

// Looks at what `path` leads to (symbolic links followed).
PathLook LookAt(const std::string& path);
// Looks at `path` itself: a symbolic link is one, wherever it leads.
PathLook LookAtLink(const std::string& path);

}  // namespace zr415::io
