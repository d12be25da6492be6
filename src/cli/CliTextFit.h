#pragma once

#include <cstddef>
#include <string>

namespace zr415::cli {

// The widest line a table of ours prints: a terminal or a log viewer of 100 columns shows it
// without folding.
inline constexpr std::size_t kTableWidth = 100;

// `text` in at most `width` characters: when longer, its middle gives way to "...", so both the
// start and the distinctive end of a long device name stay.
std::string ShortenMiddle(const std::string& text, std::size_t width);

// `text` broken at spaces into lines of at most `width` characters; every line after the first
// starts with `indent` (counted in the width). A word longer than a whole line (a long device
// name) is shortened in the middle to fit one.
std::string WrapText(const std::string& text, std::size_t firstWidth, std::size_t width,
                     const std::string& indent);

}  // namespace zr415::cli
