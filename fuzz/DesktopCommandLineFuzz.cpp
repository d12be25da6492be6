// Any command line (words split at zero bytes) through the desktop program's parser: it must
// answer, and whatever it hands on (the toolkit's words, the list file) came from the words given.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/DesktopCommandLine.h"

using zr415::app::DesktopCommandLine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1, "zr415-ozevez");
    words.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    const DesktopCommandLine line = zr415::app::ParseDesktopCommandLine(words);
    // A run always names the program to the toolkit.
    if (line.action == DesktopCommandLine::Action::Run && line.toolkitArgs.empty())
        __builtin_trap();
    if (line.toolkitArgs.size() > words.size()) __builtin_trap();
    for (const std::string& w : line.toolkitArgs)
        if (std::find(words.begin(), words.end(), w) == words.end()) __builtin_trap();
    if (!line.listFile.empty() &&
        std::find(words.begin(), words.end(), line.listFile) == words.end())
        __builtin_trap();
    if ((line.action == DesktopCommandLine::Action::Usage) == line.error.empty()) __builtin_trap();
    return 0;
}
