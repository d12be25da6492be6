/*
 * Defines the fields of the style word: the button set in the low nibble, the icon in the next,
 * the default button in the third, the usual window flags above those, and the MBX_ extensions in
 * the high byte. It also defines the ids that buttons return and that remembered answers store.
 */
#pragma once

#include <cstdint>

// The message style word and result ids. The low bits are the usual message-box flag values
// (MB_OK 0, MB_YESNO 4, ...) and the results the usual ids (IDOK 1, IDYES 6, ...), so callers
// and remembered answers mean the same by a number.
namespace zr415::msgbox {

inline constexpr std::uint32_t MB_OK = 0x0;
inline constexpr std::uint32_t MB_OKCANCEL = 0x1;
inline constexpr std::uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr std::uint32_t MB_YESNO = 0x4;
inline constexpr std::uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr std::uint32_t MB_CANCELTRYCONTINUE = 0x6;
inline constexpr std::uint32_t MBX_SET_CONTINUE_ABORT = 0x7;
inline constexpr std::uint32_t MBX_SET_SKIP_SKIPALL_CANCEL = 0x8;
inline constexpr std::uint32_t MBX_SET_IGNORE_IGNOREALL_CANCEL = 0x9;
// Values 0xA to 0xF name no set, and MessageBoxModel treats them as MB_OK.
inline constexpr std::uint32_t MB_TYPEMASK = 0xF;

inline constexpr std::uint32_t MB_ICONHAND = 0x10;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr std::uint32_t MB_ICONASTERISK = 0x40;
inline constexpr std::uint32_t MB_ICONINFORMATION = MB_ICONASTERISK;
// This nibble also selects the sound.
inline constexpr std::uint32_t MB_ICONMASK = 0xF0;

inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr std::uint32_t MB_DEFBUTTON3 = 0x200;
inline constexpr std::uint32_t MB_DEFBUTTON4 = 0x300;
// A field of 1 to 3 picks the second to fourth button. MessageBoxModel also accepts 4 and 5, and
// maps 6 to 15 to the first button.
inline constexpr std::uint32_t MB_DEFMASK = 0xF00;

inline constexpr std::uint32_t MB_SYSTEMMODAL = 0x1000;
inline constexpr std::uint32_t MB_TASKMODAL = 0x2000;
inline constexpr std::uint32_t MB_HELP = 0x4000;
inline constexpr std::uint32_t MB_SETFOREGROUND = 0x10000;
inline constexpr std::uint32_t MB_TOPMOST = 0x40000;
inline constexpr std::uint32_t MB_RIGHT = 0x80000;
inline constexpr std::uint32_t MB_RTLREADING = 0x100000;

// Either remember bit adds the check box and enables storing its answer.
inline constexpr std::uint32_t MBX_REMEMBER_DISPLAY = 0x01000000;
inline constexpr std::uint32_t MBX_REMEMBER_QUESTION = 0x02000000;
inline constexpr std::uint32_t MBX_YES_ALL_BUTTON = 0x04000000;
inline constexpr std::uint32_t MBX_NO_ALL_BUTTON = 0x08000000;
inline constexpr std::uint32_t MBX_BUTTONS_RIGHT = 0x10000000;
inline constexpr std::uint32_t MBX_SILENT = 0x20000000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;
// Extension ids start at 14, so they differ from the usual result ids.
inline constexpr int MBX_ID_YES_ALL = 14;
inline constexpr int MBX_ID_NO_ALL = 15;
inline constexpr int MBX_ID_SKIP = 16;
inline constexpr int MBX_ID_SKIP_ALL = 17;
inline constexpr int MBX_ID_IGNORE_ALL = 18;
// The check box's control id is not a button id, so focusing the check box leaves the default
// unchanged.
inline constexpr int MBX_ID_CHECKBOX = 19;

}  // namespace zr415::msgbox
