#pragma once

#include <cstdint>
#include <string>

#include "core/msgbox/MessageHook.h"

namespace zr415::cli {

// Shows the core's messages on standard error. Questions are asked on the terminal when
// standard input is one; otherwise they are answered No (Cancel where No is not offered), so
// a script never adds or overwrites anything it was not told to.
class TerminalMessageHook : public msgbox::MessageHook {
public:
    int DoMessageBox(std::uint32_t messageId, const std::string& text,
                     std::uint32_t style) override;
};

}  // namespace zr415::cli
