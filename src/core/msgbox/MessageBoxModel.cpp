/*
 * Decides, from a style word, which buttons a message box shows and in what order, which one Enter
 * and Esc answer, its icon, its sound, its check box, and the name its remembered answer is stored
 * under. The constructor runs BuildButtons once. After that, only AnswerForEnter changes anything,
 * by moving the default to a focused button. The value name is worked out on first request and
 * kept in valueName_.
 */
#include "core/msgbox/MessageBoxModel.h"

#include "core/msgbox/MessageStyle.h"

namespace zr415::msgbox {

namespace {
// Caption string ids kept in each ButtonRecord.
constexpr std::uint32_t kOk = 9001, kCancel = 9002, kAbort = 9003, kRetry = 9004, kIgnore = 9005,
                        kIgnoreAll = 9006, kYes = 9007, kYesAll = 9008, kNo = 9009, kNoAll = 9010,
                        kContinue = 9011, kSkip = 9012, kSkipAll = 9013, kHelp = 9014,
                        kDontDisplay = 9015, kDontAsk = 9016;
}  // namespace

MessageBoxModel::MessageBoxModel(std::string text, std::uint32_t style, std::uint32_t messageId)
    : text_(std::move(text)), style_(style), messageId_(messageId) {
    BuildButtons();
}

void MessageBoxModel::AddButton(int id, std::uint32_t captionId, bool isDefault, bool isCancel) {
    buttons_.push_back({id, captionId});
    // The last flagged button wins. Every set flags exactly one default, and it is always the
    // set's first button.
    if (isDefault) defaultId_ = id;
    if (isCancel) cancelId_ = id;
}

void MessageBoxModel::BuildButtons() {
    // The Yes all and No all bits are read only by the two Yes/No sets.
    const bool yesAll = style_ & MBX_YES_ALL_BUTTON;
    const bool noAll = style_ & MBX_NO_ALL_BUTTON;
    switch (style_ & MB_TYPEMASK) {
        case MB_OKCANCEL:
            AddButton(IDOK, kOk, true, false);
            AddButton(IDCANCEL, kCancel, false, true);
            break;
        case MB_ABORTRETRYIGNORE:
            AddButton(IDABORT, kAbort, true, false);
            AddButton(IDRETRY, kRetry, false, false);
            AddButton(IDIGNORE, kIgnore, false, false);
            break;
        case MB_YESNOCANCEL:
        case MB_YESNO:
            AddButton(IDYES, kYes, true, false);
            if (yesAll) AddButton(MBX_ID_YES_ALL, kYesAll, false, false);
            AddButton(IDNO, kNo, false, false);
            if (noAll) AddButton(MBX_ID_NO_ALL, kNoAll, false, false);
            // Cancel comes after any No all button, so it is always the last in the set.
            if ((style_ & MB_TYPEMASK) == MB_YESNOCANCEL) AddButton(IDCANCEL, kCancel, false, true);
            break;
        case MB_RETRYCANCEL:
            AddButton(IDRETRY, kRetry, true, false);
            AddButton(IDCANCEL, kCancel, false, true);
            break;
        case MB_CANCELTRYCONTINUE:
            // Here Cancel is both the first button, answering Enter, and the cancel button.
            AddButton(IDCANCEL, kCancel, true, true);
            // Try again uses the Retry caption but answers IDTRYAGAIN.
            AddButton(IDTRYAGAIN, kRetry, false, false);
            AddButton(IDCONTINUE, kContinue, false, false);
            break;
        case MBX_SET_CONTINUE_ABORT:
            AddButton(IDCONTINUE, kContinue, true, false);
            AddButton(IDABORT, kAbort, false, false);
            break;
        case MBX_SET_SKIP_SKIPALL_CANCEL:
            AddButton(MBX_ID_SKIP, kSkip, true, false);
            AddButton(MBX_ID_SKIP_ALL, kSkipAll, false, false);
            AddButton(IDCANCEL, kCancel, false, true);
            break;
        case MBX_SET_IGNORE_IGNOREALL_CANCEL:
            AddButton(IDIGNORE, kIgnore, true, false);
            AddButton(MBX_ID_IGNORE_ALL, kIgnoreAll, false, false);
            AddButton(IDCANCEL, kCancel, false, true);
            break;
        default:  // MB_OK and the unused values 10..15
            // The single OK button answers both Enter and Esc.
            AddButton(IDOK, kOk, true, true);
            break;
    }
    // Help is appended after the set, so it counts for the default index below. MB_OK | MB_HELP |
    // MB_DEFBUTTON2 makes Help the default.
    if (style_ & MB_HELP) AddButton(IDHELP, kHelp, false, false);

    // 0x100..0x500 pick index 1..5, 0x600..0xF00 index 0; a missing button keeps the set's own.
    const std::uint32_t bits = (style_ & MB_DEFMASK) >> 8;
    if (bits != 0) {
        const std::size_t k = bits <= 5 ? bits : 0;
        // The index must exist. MB_YESNO with MB_DEFBUTTON3 has k = 2 but only two buttons, so Yes
        // stays the default.
        if (buttons_.size() >= k + 1) defaultId_ = buttons_[k].id;
    }
}

int MessageBoxModel::IconId() const {
    // Icon values other than the four listed, and 0, show no icon.
    switch (style_ & MB_ICONMASK) {
        case MB_ICONHAND:
            return IDI_HAND;
        case MB_ICONQUESTION:
            return IDI_QUESTION;
        case MB_ICONEXCLAMATION:
            return IDI_EXCLAMATION;
        case MB_ICONASTERISK:
            return IDI_ASTERISK;
        default:
            return 0;
    }
}

std::uint32_t MessageBoxModel::SoundType() const { return style_ & MB_ICONMASK; }

bool MessageBoxModel::PlaysSound() const { return !(style_ & MBX_SILENT); }

bool MessageBoxModel::HasRememberBit() const {
    // Either remember bit is enough.
    return style_ & (MBX_REMEMBER_DISPLAY | MBX_REMEMBER_QUESTION);
}

std::uint32_t MessageBoxModel::CheckBoxCaptionId() const {
    // When both bits are set, the display caption wins.
    if (style_ & MBX_REMEMBER_DISPLAY) return kDontDisplay;
    if (style_ & MBX_REMEMBER_QUESTION) return kDontAsk;
    return 0;
}

const std::string& MessageBoxModel::RememberedValueName() {
    // Computed once. The helper always returns a number's text, so it never yields the empty
    // string that marks the cache as unset.
    if (valueName_.empty()) valueName_ = msgbox::RememberedValueName(messageId_, text_);
    return valueName_;
}

int MessageBoxModel::AnswerForEnter(int focusedControlId, bool somethingFocused) {
    if (!somethingFocused) return -1;
    // Only a button id can become the default. A focused check box leaves it as it is. The change
    // lasts for later Enter presses.
    for (const auto& b : buttons_)
        if (b.id == focusedControlId) defaultId_ = b.id;
    return defaultId_;
}

std::string RememberedValueName(std::uint32_t messageId, const std::string& text) {
    // A nonzero id is used as its decimal text, whatever the text is.
    if (messageId != 0) return std::to_string(messageId);
    // Unsigned arithmetic wraps by definition; the result is then read as signed 32 bits.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes 0x80 to 0xFF count as negative, and byte 0 is multiplied by 0. For "ab": 0*97 +
        // 1*98 = 98, giving "98".
        const auto byte = static_cast<std::int8_t>(static_cast<unsigned char>(text[i]));
        sum += static_cast<std::uint32_t>(i) *
               static_cast<std::uint32_t>(static_cast<std::int32_t>(byte));
    }
    // Large sums wrap and print as negative numbers.
    return std::to_string(static_cast<std::int32_t>(sum));
}

}  // namespace zr415::msgbox
