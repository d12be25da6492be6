#pragma once

#include <string>
#include <vector>

#include "msgbox/MessageHook.h"
#include "uploadlist/UploadList.h"

namespace zr415::uploadlist {

// Replaces the entries of `list` by those of the list file at `path`. Entries keep the
// position of their bytes in the file. An entry whose name the unit already holds
// (`loadedNames`) is added only when the user agrees. Returns false, with the list unchanged,
// when the file cannot be opened (silently) or is not a list file (with a message).
bool ReadListFile(UploadList& list, const std::string& path,
                  const std::vector<std::string>& loadedNames, msgbox::MessageHook& hook);

// An absolute form of `path` (relative to the current directory), which stays valid when
// the current directory changes later.
std::string AbsolutePath(const std::string& path);

}  // namespace zr415::uploadlist
