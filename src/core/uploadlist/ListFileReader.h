#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/msgbox/MessageHook.h"
#include "core/uploadlist/UploadList.h"

namespace zr415::uploadlist {

// What a read found beyond the entries themselves, for the front end to tell the user.
struct ListFileReadInfo {
    int openError = 0;           // why the file could not be opened: errno or an io:: cause
    std::uint32_t promised = 0;  // entries the header announces
    std::uint32_t present = 0;   // entries the file holds whole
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

// An absolute form of `path` (relative to the current directory), which stays valid when
// the current directory changes later.
std::string AbsolutePath(const std::string& path);

}  // namespace zr415::uploadlist
