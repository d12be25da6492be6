/*
 * Prints each core message on stderr with carriage returns removed. For yes/no styles it then
 * reads answer lines from a terminal until one names an offered button. Other styles return at
 * once without asking.
 */
#include "TerminalMessageHook.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "core/msgbox/MessageStyle.h"

namespace zr415::cli {

namespace mb = msgbox;

namespace {

std::string PlainText(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

}  // namespace

int TerminalMessageHook::DoMessageBox(std::uint32_t, const std::string& text, std::uint32_t style) {
    std::fprintf(stderr, "zr415: %s\n", PlainText(text).c_str());
    const std::uint32_t type = style & mb::MB_TYPEMASK;
    const bool yesNo = type == mb::MB_YESNO || type == mb::MB_YESNOCANCEL;
    // For a style that is not a question, MB_OK gives IDOK and every other type gives IDCANCEL.
    if (!yesNo) return type == mb::MB_OK ? mb::IDOK : mb::IDCANCEL;
    const bool cancel = type == mb::MB_YESNOCANCEL;
    const bool all = (style & mb::MBX_YES_ALL_BUTTON) != 0;
    if (!::isatty(STDIN_FILENO)) {
        std::fprintf(stderr, "zr415: (not a terminal: answered No)\n");
        return mb::IDNO;
    }
    for (;;) {
        std::fprintf(stderr, "[y]es%s/[n]o%s? ", all ? "/yes to [a]ll" : "",
                     cancel ? "/[c]ancel" : "");
        std::fflush(stderr);
        char line[64];
        // At end of input the answer is Cancel when that is offered, otherwise No.
        if (std::fgets(line, sizeof line, stdin) == nullptr)
            return cancel ? mb::IDCANCEL : mb::IDNO;
        // Only the first character counts, so "Yes" and "y" both mean yes. A letter that is not
        // recognised or not offered asks again.
        switch (std::tolower(static_cast<unsigned char>(line[0]))) {
            case 'y':
                return mb::IDYES;
            case 'n':
                return mb::IDNO;
            case 'a':
                if (all) return mb::MBX_ID_YES_ALL;
                break;
            case 'c':
                if (cancel) return mb::IDCANCEL;
                break;
            default:
                break;
        }
    }
}

}  // namespace zr415::cli
