#pragma once

#include <string>

namespace zr415::uploadlist {

// "<app> - [<path or Untitled>]" with a "*" before the bracket while changes are unsaved.
std::string DocumentTitle(const std::string& appTitle, const std::string& documentPath,
                          bool modified);

// The save-changes question for the document at `documentPath` ("Untitled" when empty).
std::string DiscardQuestion(const std::string& documentPath);

// `path` with ".bsl" appended when its file name has no extension; any other extension stays.
std::string WithListExtension(const std::string& path);

// Where Open and Save As start: the folder of the current list file, else the library folder.
std::string ListDialogFolder(const std::string& documentPath, const std::string& libraryFolder);

// True when the file name's extension is "bsl", ignoring case.
bool HasListExtension(const std::string& path);

}  // namespace zr415::uploadlist
