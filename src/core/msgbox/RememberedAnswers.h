#pragma once

#include <cstdint>
#include <string>

#include "core/settings/SettingsFile.h"

namespace zr415::msgbox {

// Answers the user asked a message box to remember, one DWORD per message in "MessageBoxes".
class RememberedAnswers {
public:
    RememberedAnswers() : RememberedAnswers(settings::SettingsFile::ForUser()) {}
    explicit RememberedAnswers(settings::SettingsFile store) : store_(std::move(store)) {}

    // The stored answer, or -1 when the style has no remember bit or nothing is stored; a box
    // showing -1 must be shown.
    int Lookup(std::uint32_t style, const std::string& valueName) const;
    // Stores `answer` when the style has a remember bit and the box was checked. A failed
    // write is ignored: the answer still stands.
    void Store(std::uint32_t style, const std::string& valueName, bool checked, int answer);

private:
    settings::SettingsFile store_;
};

}  // namespace zr415::msgbox
