/*
 * Erasing waits on one answer line from standard input; end of input, or any word but the three
 * accepted, means no.
 */
#include "EraseConfirm.h"

#include <cstdio>
#include <iostream>

namespace zr415::cli {

bool ConfirmErase(const std::string& target) {
    std::fprintf(stderr, "Erase all bitstreams on %s? [y/N] ", target.c_str());
    std::fflush(stderr);
    std::string answer;
    if (std::getline(std::cin, answer) && (answer == "y" || answer == "Y" || answer == "yes"))
        return true;
    std::fprintf(stderr, "Nothing was erased.\n");
    return false;
}

}  // namespace zr415::cli
