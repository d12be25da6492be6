#pragma once

#include <string>

namespace zr415::io {

// The cause given for a path that names a FIFO, device, socket or folder where a file's
// bytes are wanted. Outside errno's range, so it never reads as a system error.
inline constexpr int kNotRegularFile = 0x10000;
// The cause given for a path longer than the 259 characters a bitstream record can hold.
inline constexpr int kPathTooLong = 0x10001;

// Opens a file named from outside (list file, bitstream, settings) for reading, without ever
// blocking: anything but a regular file is refused before it is opened, so a FIFO without a
// writer or a terminal device cannot stall the caller. Returns the descriptor (close-on-exec,
// blocking reads), or -1 with the cause in `*error` (an errno value or kNotRegularFile).
int OpenRegularFile(const std::string& path, int* error);

// strerror() for errno values; words kNotRegularFile and kPathTooLong.
std::string ErrorText(int error);

}  // namespace zr415::io
