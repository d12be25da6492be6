#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/msgbox/MessageHook.h"
#include "core/uploadlist/ListFileParser.h"
#include "core/uploadlist/UploadList.h"

namespace zr415::uploadlist {

// What a read found beyond the entries themselves, for the front end to tell the user.
struct ListFileReadInfo {
    int openError = 0;           // why the file could not be opened: errno or an io:: cause
    std::uint32_t promised = 0;  // entries the header announces
    std::uint32_t present = 0;   // entries the file holds whole
    // Entries of 0 bytes, in file order: the desktop leaves them out with a message, and no
    // upload may take them.
    std::vector<std::string> emptyNames;
    bool Truncated() const { return present < promised; }
};

// Replaces the entries of `list` by those of the list file at `path`. Entries keep the
// position of their bytes in the file. An entry whose name the unit already holds
// (`loadedNames`) is added only when the user agrees. Returns false, with the list unchanged,
// when the file cannot be opened (silently, cause in `info`) or is not a list file (with a
// message). Only regular files are opened, so a FIFO or device never blocks the read.
bool ReadListFile(UploadList& list, const std::string& path,
                  const std::vector<std::string>& loadedNames, msgbox::MessageHook& hook,
                  ListFileReadInfo* info = nullptr);

// Whether the file at `path` starts as a list file does (its signature and format number).
// False with `*error` 0 when it was read and is something else, or with the errno (or
// io::kNotRegularFile) when it could not be read.
bool HasListFileHeader(const std::string& path, int* error);

// The entries of the list file at `path` as they stand, those of 0 bytes included, without
// any question or message: for tools that show or unpack a list. False when the file cannot
// be opened (cause in `info.openError`) or is not a list file (`openError` 0).
bool ReadListFileEntries(const std::string& path, std::vector<ListFileRecord>* entries,
                         ListFileReadInfo* info);

// An absolute form of `path` (relative to the current directory), which stays valid when
// the current directory changes later.
std::string AbsolutePath(const std::string& path);

}  // namespace zr415::uploadlist
