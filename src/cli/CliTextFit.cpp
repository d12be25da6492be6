/*
 * Fits text into fixed column widths. ShortenMiddle cuts a long string in its middle. WrapText
 * fills lines word by word and uses ShortenMiddle for any word that could never fit on a line.
 */
#include "CliTextFit.h"

#include <algorithm>

namespace zr415::cli {

std::string ShortenMiddle(const std::string& text, std::size_t width) {
    if (text.size() <= width) return text;
    // Three columns or fewer leave no room for the dots, so the start of the text is kept as it
    // is.
    if (width <= 3) return text.substr(0, width);
    // The odd column goes to the end: "abcdefghij" at width 8 keeps 5 characters, 2 at the head
    // and 3 at the tail, giving "ab...hij".
    const std::size_t keep = width - 3;
    const std::size_t head = keep / 2;
    return text.substr(0, head) + "..." + text.substr(text.size() - (keep - head));
}

std::string WrapText(const std::string& text, std::size_t firstWidth, std::size_t width,
                     const std::string& indent) {
    std::string out;
    std::string line;
    std::size_t limit = firstWidth;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // Runs of spaces produce empty words, which are skipped, so spacing is never doubled.
        if (word.empty()) continue;
        // At least one column, even when the indent fills the whole width.
        const std::size_t room = width > indent.size() ? width - indent.size() : 1;
        // A word starting an empty line may use that line's limit or a continuation line's room,
        // whichever is larger; any other word is cut to the room of the continuation line it may
        // move to.
        word = ShortenMiddle(word, std::max(room, line.empty() ? limit : std::size_t{0}));
        // The first line uses firstWidth; after each break the limit becomes the width minus the
        // indent.
        if (!line.empty() && line.size() + 1 + word.size() > limit) {
            out += line + "\n" + indent;
            line.clear();
            limit = width > indent.size() ? width - indent.size() : 1;
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

}  // namespace zr415::cli
