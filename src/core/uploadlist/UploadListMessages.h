/*
 * Holds the fixed English texts of the upload list and list file messages. Most take positional
 * placeholders %1 and %2; the stream-limit text takes a printf-style %d.
 */
#pragma once

// Texts the upload list and the list file show as composed messages (message id 0).
namespace zr415::uploadlist::messages {

inline constexpr const char* kNotEnoughMemory =
    "There is not enough memory available on the ZR415 to add the file to the upload list.";
// The doubled CR LF leaves an empty line before the limit sentence.
inline constexpr const char* kStreamLimit =
    "There is not enough space available on the ZR415 to add the file to the upload "
    "list.\r\n\r\nThere is a limit of %d streams on the ZR415.";
inline constexpr const char* kAlreadyOnUnit =
    "%1 exits in the ZR415. Do you wish to add this file to the upload list?";
inline constexpr const char* kFileTooLarge =
    "%1 is 4 GB or larger and cannot be added to the upload list.";
inline constexpr const char* kNothingToSave =
    "Cannot save the bitstream list as there are no bitstreams in the upload list.";
inline constexpr const char* kReadOnly = "Cannot write to file (is it read-only?)";
inline constexpr const char* kNotRegularTarget =
    "%1 is not a regular file (a device, FIFO, socket or folder): a bitstream list cannot replace "
    "it.";
inline constexpr const char* kNotListTarget =
    "%1 is not a bitstream list file: a bitstream list never replaces another kind of file.";
// %1 is the link, %2 the path it points to.
inline constexpr const char* kDanglingLink =
    "%1 is a symbolic link to %2, which does not exist: the bitstream list was not saved.";
// %2 is the reason the link could not be followed.
inline constexpr const char* kBrokenLink =
    "%1 is a symbolic link that cannot be followed (%2): the bitstream list was not saved.";
// %2 is the count of entries that were read.
inline constexpr const char* kTruncatedList =
    "The bitstream list %1 is cut short (truncated: %2 entries). The upload list holds the "
    "entries that could be read.";
inline constexpr const char* kNotAListFile =
    "Sorry, The file you selected is not a valid bitstream. ";
inline constexpr const char* kListTooLarge =
    "%1 cannot be saved: a bitstream list holds bitstreams of less than 2 GB and less than "
    "4 GB in all.";

}  // namespace zr415::uploadlist::messages
