/*
 * Builds the text and paths the front end shows for a bitstream list document: the window title,
 * the save-changes question, the folder the file dialogs start in, and the list-file extension
 * checks. An empty document path stands for an unsaved document and is shown as the untitled text
 * from the string table.
 */
#include "core/uploadlist/DocumentNames.h"

#include <strings.h>

#include "core/io/PathNames.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::uploadlist {

std::string DocumentTitle(const std::string& appTitle, const std::string& documentPath,
                          bool modified) {
    // For example, app "A", path "/x/l.bsl" and modified give "A - [/x/l.bsl*]"; an empty path
    // shows the untitled text in its place.
    std::string title =
        appTitle + " - [" + (documentPath.empty() ? res::Text(res::sid::kUntitled) : documentPath);
    if (modified) title += '*';
    return title + ']';
}

std::string DiscardQuestion(const std::string& documentPath) {
    // The question names only the file name part, not the whole path.
    return res::Text(
        res::sid::kSaveChangesQuestion,
        {documentPath.empty() ? res::Text(res::sid::kUntitled) : io::FileNamePart(documentPath)});
}

std::string ListDialogFolder(const std::string& documentPath, const std::string& libraryFolder) {
    return io::FileNameStart(documentPath) == 0 ? libraryFolder : io::FolderOf(documentPath);
}

namespace {

// The file name's extension without its dot; false when it has none. A dot in a folder name
// is not an extension.
bool ExtensionOf(const std::string& path, std::string* extension) {
    const std::string name = io::FileNamePart(path);
    // The last dot wins: "a.b.bsl" gives "bsl". A trailing dot, as in "list.", gives an empty
    // extension and still counts as one.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    *extension = name.substr(dot + 1);
    return true;
}

}  // namespace

std::string WithListExtension(const std::string& path) {
    std::string extension;
    // Any extension, even ".txt", leaves the path as it is; "lib/list" becomes "lib/list.bsl".
    return ExtensionOf(path, &extension) ? path : path + ".bsl";
}

bool HasListExtension(const std::string& path) {
    std::string extension;
    // "L.BSL" matches; "l.bslx" and "list." do not.
    return ExtensionOf(path, &extension) && strcasecmp(extension.c_str(), "bsl") == 0;
}

}  // namespace zr415::uploadlist
