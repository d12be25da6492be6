#pragma once

#include <string>

namespace zr415::io {

// Reads `fd` to its end into `*text`, resuming after signals. False with errno when a read
// fails, so a partial read is never taken for the whole.
bool ReadAll(int fd, std::string* text);

}  // namespace zr415::io
