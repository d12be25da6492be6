#include "catalogue/FolderPathLimit.h"

#include "catalogue/FolderScan.h"

namespace zr415::catalogue {

bool FolderFitsRecords(const std::string& folder) {
    if (folder.size() > kMaxRecordPathChars) return false;
    return ScanFolder(folder).skippedLongPaths == 0;
}

}  // namespace zr415::catalogue
