#pragma once

#include <string>

namespace zr415::io {

// The cause given for a path that names a FIFO, device, socket or folder where a file's
// bytes are wanted. Outside errno's range, so it never reads as a system error.
inline constexpr int kNotRegularFile = 0x10000;
// The cause given for a path longer than the 259 characters a bitstream record can hold.
inline constexpr int kPathTooLong = 0x10001;
// The cause given for a path that names a folder, socket or block device where a stream of
// text is to go.
inline constexpr int kNotOutputTarget = 0x10002;

// Opens a file named from outside (list file, bitstream, settings) for reading, without ever
// blocking: anything but a regular file is refused before it is opened, so a FIFO without a
// writer or a terminal device cannot stall the caller. Returns the descriptor (close-on-exec,
// blocking reads), or -1 with the cause in `*error` (an errno value or kNotRegularFile).
int OpenRegularFile(const std::string& path, int* error);

// Opens where a stream of text (a log, a trace) is to go, without ever blocking: a regular file
// (made, or emptied), a terminal, or a FIFO that a program reads; a FIFO without a reader
// fails at once with ENXIO instead of waiting for one. Returns the descriptor (close-on-exec,
// blocking writes) with `*isFifo` set, or -1 with the cause in `*error` (an errno value or
// kNotOutputTarget).
int OpenOutputStream(const std::string& path, int* error, bool* isFifo);

// strerror() for errno values; words kNotRegularFile, kPathTooLong and kNotOutputTarget.
std::string ErrorText(int error);

}  // namespace zr415::io
