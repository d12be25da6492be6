/*
 * Reads and writes remembered message-box answers as DWORD values under
 * settings::kMessageBoxesKey, only for styles with a remember bit.
 */
#include "core/msgbox/RememberedAnswers.h"

#include "core/msgbox/MessageStyle.h"
#include "core/settings/RegistryPaths.h"

namespace zr415::msgbox {

namespace {
bool HasRememberBit(std::uint32_t style) {
    return style & (MBX_REMEMBER_DISPLAY | MBX_REMEMBER_QUESTION);
}
}  // namespace

int RememberedAnswers::Lookup(std::uint32_t style, const std::string& valueName) const {
    std::uint32_t v;
    if (!HasRememberBit(style) || !store_.ReadDword(settings::kMessageBoxesKey, valueName, &v))
        return -1;
    // The value is read back as signed, so a stored 0xFFFFFFFF means -1 and the box is shown.
    return static_cast<std::int32_t>(v);
}

void RememberedAnswers::Store(std::uint32_t style, const std::string& valueName, bool checked,
                              int answer) {
    // An unchecked box writes nothing and leaves any earlier value in place.
    if (!HasRememberBit(style) || !checked) return;
    store_.WriteDword(settings::kMessageBoxesKey, valueName, static_cast<std::uint32_t>(answer));
}

}  // namespace zr415::msgbox
