#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"

namespace zr415::test {

// Answers messages from a script (IDOK once it runs out) and records what was shown.
class ScriptedHook : public msgbox::MessageHook {
public:
    struct Shown {
        std::uint32_t id;
        std::string text;
        std::uint32_t style;
    };
    std::deque<int> answers;
    std::vector<Shown> shown;

    int DoMessageBox(std::uint32_t id, const std::string& text, std::uint32_t style) override {
        shown.push_back({id, text, style});
        if (answers.empty()) return msgbox::IDOK;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace zr415::test
