#pragma once

#include <cstddef>

namespace zr415::io {

// Writes all `n` bytes to `fd`, resuming after short writes and signals. False when the
// descriptor stops taking bytes, so a partial write is never taken for a whole one.
bool WriteAll(int fd, const void* data, std::size_t n);

}  // namespace zr415::io
