#pragma once

#include <cstddef>
#include <string>

namespace zr415::io {

// Reads `fd` to its end, or to `maxBytes`, into `*text`, resuming after signals. False with
// errno when a read fails, so a partial read is never taken for the whole.
bool ReadAll(int fd, std::string* text, std::size_t maxBytes = static_cast<std::size_t>(-1));

}  // namespace zr415::io
