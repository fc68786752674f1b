#pragma once
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Selectable.h"

namespace lapline::ui {

class Image;
class Text;

// The text package's input field. A click focuses it: the system's text input starts (a phone
// shows its keyboard) and a blinking caret follows the end of the text; typed characters are
// appended, Backspace removes the last character, Enter ends editing and raises onEndEdit with
// the text. A pointer going down outside the field also ends editing (and raises it). With
// `contentType` "Password" the label shows one `maskCharacter` per character. The text is shown
// by `textComponent` (a Text or StyledText, usually a child); `placeholder` is shown while the
// text is empty.
//
// In content: {"type": "StyledInputField", "textComponent": {"ref": "Text", "component": "Text"},
//   "placeholder": {"ref": "Placeholder", "component": "Text"}, "contentType": "Password",
//   "characterLimit": 16}.
class StyledInputField : public Selectable, public IPointerClickHandler {
    LAPLINE_COMPONENT(StyledInputField, Selectable)
public:
    enum class ContentType { Standard, Password };

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnPointerClick(PointerEventData& e) override;

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    std::string maskCharacter = "\xE2\x80\xA2";  // •
    int characterLimit = 0;     // characters (not bytes); 0: no limit
    float caretBlinkRate = 0.85f;  // blinks a second; 0: always shown
    float caretWidth = 4.f;     // canvas units
    Color caretColor = Color::White();

    // Raised when editing ends by Enter or a press elsewhere, with the text.
    Event<const std::string&> onEndEdit;
    // Raised whenever the text changes (typing or SetText).
    Event<const std::string&> onValueChanged;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);

    bool isFocused() const { return focused_; }
    // Starts editing as a click would (when interactable).
    void ActivateInputField();
    // Stops editing; raises onEndEdit when `endEdit`.
    void DeactivateInputField(bool endEdit = true);

    // The field being edited, if any (text input goes to one field at a time).
    static StyledInputField* focusedField();

    // The caret's object (created under the label), and whether it shows now (tests).
    Image* caret() const;
    bool caretVisible() const { return caretShown_; }

private:
    void Refresh();
    void UpdateCaret();
    void Apply(std::string_view typed);
    std::string text_;
    bool focused_ = false;
    bool caretShown_ = false;
    float caretStart_ = 0.f;
    Ref<Image> caret_;
};

}  // namespace lapline::ui
