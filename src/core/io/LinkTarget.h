#pragma once

#include <string>

namespace zr415::io {

// Where a write that replaces the file at `path` must land: `path` itself, or, when it is a
// symbolic link, the file the link leads to, so the link stays as the user made it and its
// target gets the new content. Empty when the link cannot be followed: `*cause` then holds the
// errno (ENOENT: it leads nowhere, ELOOP: round in a loop) and `*linkText` what the link says.
std::string WriteTargetOf(const std::string& path, int* cause, std::string* linkText);

}  // namespace zr415::io
