#pragma once

#include <functional>
#include <string>

#include "msgbox/MessageHook.h"
#include "uploadlist/UploadList.h"

namespace zr415::uploadlist {

// Writes the entries of `list`, with the bytes of each, as a list file at `target`. The file
// is written beside the target as TARGET~$, flushed to disk and renamed over the target, so
// the old file stays whole until the new one is complete. `repaint` is called before entries
// 0, 8, 16, ... of a long save. Entries whose bytes came from the old target are pointed at
// their bytes in the new file. Returns true when the new file is in place; on failure the
// old file is unchanged and `errorNumber` (when given) holds the cause, 0 when a message
// was shown instead.
bool WriteListFile(UploadList& list, const std::string& target, msgbox::MessageHook& hook,
                   const std::function<void()>& repaint = {}, int* errorNumber = nullptr);

}  // namespace zr415::uploadlist
