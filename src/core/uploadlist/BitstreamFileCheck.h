#pragma once

#include <cstdint>
#include <string>

namespace zr415::uploadlist {

// Why a path cannot be sent to the unit as a bitstream; the order is the order of the checks,
// so each path reports the first that applies.
enum class FileProblem {
    None,
    Missing,           // nothing at the path (or a folder on the way is missing)
    Folder,            // a folder, not a file
    NotRegularFile,    // a device, pipe or socket: nothing with a fixed length to send
    Unreadable,        // exists but cannot be opened for reading
    Empty,             // 0 bytes: the unit would wait for data that never comes
    TooLarge,          // does not fit the 32-bit sizes of the unit and of list files
    NotBitstreamName,  // the file name is not one the library lists as a bitstream
};

struct FileCheck {
    FileProblem problem = FileProblem::None;
    std::string reason;      // a short phrase for "PATH: reason"; empty when problem is None
    std::uint64_t size = 0;  // bytes, when the file could be examined
    std::uint64_t device = 0, inode = 0;  // the file examined (st_dev, st_ino)
    bool ok() const { return problem == FileProblem::None; }
};

// Opens a file for reading: open(2)'s contract. Tests pass one that fails as a locked-down
// file would, since the tests may run as root where permissions do not stop a read.
using OpenForReadFn = int (*)(const char* path);

// Checks that `path` names a bitstream file that can be sent: a readable, non-empty regular
// file under 4 GB whose name (without its folder) is a bitstream file name. Never throws.
FileCheck CheckBitstreamFile(const std::string& path, OpenForReadFn openForRead = nullptr);

}  // namespace zr415::uploadlist
