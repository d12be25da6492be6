#pragma once

#include <string>

namespace zr415::cli {

// `text` as a JSON string literal, quotes included. Bytes from 0x80 up are taken as
// Latin-1, so any byte string yields valid JSON.
std::string JsonString(const std::string& text);

}  // namespace zr415::cli
