#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zr415::io {

// Where the file name in `path` starts: just past its last '/', 0 when it has none.
std::size_t FileNameStart(std::string_view path);

// The part of `path` after its last '/': all of it when it has none, "" when it ends in '/'.
std::string FileNamePart(std::string_view path);

// The folder `path` names its file in: the part before its last '/', "/" for a name in the
// root, "." for a bare name (the current folder).
std::string FolderOf(std::string_view path);

}  // namespace zr415::io
