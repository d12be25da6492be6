#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr415::msgbox {

// One push button of a message box: its control id (also the result) and caption string id.
struct ButtonRecord {
    int id = 0;
    std::uint32_t captionId = 0;
    bool operator==(const ButtonRecord&) const = default;
};

// System icon ids chosen by the icon bits; the widget maps them to its style's icons.
inline constexpr int IDI_HAND = 32513;
inline constexpr int IDI_QUESTION = 32514;
inline constexpr int IDI_EXCLAMATION = 32515;
inline constexpr int IDI_ASTERISK = 32516;

// Everything a message box decides from its style word, text and message id, without a window.
// The widget asks it which controls to create and what each key or click answers.
class MessageBoxModel {
public:
    MessageBoxModel(std::string text, std::uint32_t style, std::uint32_t messageId);

    const std::string& Text() const { return text_; }
    std::uint32_t Style() const { return style_; }

    // Buttons left to right, Help included when asked for.
    const std::vector<ButtonRecord>& Buttons() const { return buttons_; }
    int DefaultButtonId() const { return defaultId_; }  // -1: none
    int CancelButtonId() const { return cancelId_; }    // -1: none

    // IDI_* of the icon to show, or 0 for none.
    int IconId() const;
    // The icon bits, which also pick the sound; 0 plays the default sound.
    std::uint32_t SoundType() const;
    bool PlaysSound() const;

    bool HasRememberBit() const;
    bool HasCheckBox() const { return HasRememberBit(); }
    // Caption string id of the check box, or 0 when there is none.
    std::uint32_t CheckBoxCaptionId() const;

    // Name of the stored answer: the message id, or a checksum of the text for composed texts.
    const std::string& RememberedValueName();

    // Enter: a focused button becomes the default first. Returns the answer, or -1 when the
    // key should take the platform's normal path (nothing focused).
    int AnswerForEnter(int focusedControlId, bool somethingFocused);
    // Esc, Ctrl+Break and close requests: the cancel button's id, or -1 to ignore.
    int AnswerForCancel() const { return cancelId_; }

private:
    void AddButton(int id, std::uint32_t captionId, bool isDefault, bool isCancel);
    void BuildButtons();

    std::string text_;
    std::uint32_t style_;
    std::uint32_t messageId_;
    std::string valueName_;
    std::vector<ButtonRecord> buttons_;
    int defaultId_ = -1;
    int cancelId_ = -1;
};

// The remembered-answer name: the message id, or for id 0 the sum of i * (signed byte i) of
// the text, wrapping in 32 bits.
std::string RememberedValueName(std::uint32_t messageId, const std::string& text);

}  // namespace zr415::msgbox
