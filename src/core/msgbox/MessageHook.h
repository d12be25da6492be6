#pragma once

#include <cstdint>
#include <string>

namespace zr415::msgbox {

// How the core asks the user something. The desktop tool answers with its message box, the
// command line with a prompt, tests with a scripted responder. `messageId` is the string id
// the text came from, or 0 for a composed text; the result is the id of the chosen button.
class MessageHook {
public:
    virtual ~MessageHook() = default;
    virtual int DoMessageBox(std::uint32_t messageId, const std::string& text,
                             std::uint32_t style) = 0;
};

}  // namespace zr415::msgbox
