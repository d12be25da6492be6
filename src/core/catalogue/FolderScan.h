#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/BitstreamEntry.h"

namespace zr415::catalogue {

// A bitstream file as a folder's listing gave it. Bitstream names are 16 or 20 bytes, so the
// name fits here and sorting moves small items, not whole records; `folded` is the name with
// ASCII letters lowered, made once for the sort.
struct ListedFile {
    char name[20];
    unsigned char folded[20];
    std::uint8_t length;
    bool haveSize;  // the name is one whose size belongs in its record, and it was read
    std::uint64_t size;
    std::string_view Name() const { return {name, length}; }
};

struct FolderListing {
    std::vector<ListedFile> files;  // in name order
    bool listed = false;            // false when the folder could not be listed
    bool aborted = false;           // the poll asked to stop; files so far are kept
};

struct FolderScanResult {
    std::vector<BitstreamEntry> entries;  // bitstream files of the folder, in name order
    bool listed = false;                  // false when the folder could not be listed
    bool aborted = false;                 // the poll asked to stop; entries so far are kept
    std::size_t skippedLongPaths = 0;     // files whose path does not fit the record
};

// Lists the bitstream files directly inside `folder` in name order (NameOrder.h) and decodes
// each. Before the 101st listing entry and every 101st after it, `poll` is called (the caller
// repaints and looks for Escape there); it returns true to stop the scan.
FolderScanResult ScanFolder(const std::string& folder, const std::function<bool()>& poll = {});

// The listing ScanFolder decodes, for a caller that takes the records one at a time: the
// files, their sizes read as the listing came, then sorted; polled as ScanFolder is.
FolderListing ListFolder(const std::string& folder, const std::function<bool()>& poll = {});

// The folder prefix ListedFile paths start with: `folder` with a '/' at its end.
std::string FolderPrefix(const std::string& folder);

// Fills the zero-filled `entry` for `file` below `prefix` (from FolderPrefix). False, and the
// entry left to be dropped, when the name or the path does not fit a record.
bool DecodeListedFile(const std::string& prefix, const ListedFile& file, BitstreamEntry& entry);

}  // namespace zr415::catalogue
