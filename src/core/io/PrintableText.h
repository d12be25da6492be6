#pragma once

#include <string>
#include <string_view>

namespace zr415::io {

// A name from a file or from the unit, made safe to show as text: control characters
// (C0, DEL and C1, raw or UTF-8 encoded) become visible escapes such as \n, \t and \x1b, so
// a name can neither move the cursor, retitle the terminal nor forge a line of output.
// Everything else, UTF-8 text included, is kept as it is. JSON output has its own escaping.
std::string PrintableText(std::string_view text);

// The same, appended to `out`: long listings need no string per name.
void AppendPrintableText(std::string& out, std::string_view text);

}  // namespace zr415::io
