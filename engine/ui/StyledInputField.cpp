/*
 * Edits a string from typed input while the field has focus, and shows it through a label, a
 * placeholder and a caret. Focus is kept both as a flag in the field and as one shared pointer,
 * which activation and deactivation change together. Each focused frame first looks for a press
 * outside, then applies the typed characters, then updates the caret. Typed and assigned text both
 * go through SetText, so the limit, the redraw and the change event are the same for both.
 */
#include "engine/ui/StyledInputField.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/EnumField.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/Font.h"

namespace lapline::ui {
namespace {

constexpr const char* kContentWords[] = {"Standard", "Password"};
// Also a lookup key: UpdateCaret reuses a child of the label with this name if it carries an
// Image.
constexpr const char* kCaretName = "Caret";

// Gives a reference to the one shared pointer, so callers can assign it as well as read it. It
// does not own the field.
StyledInputField*& Focused() {
    static StyledInputField* f = nullptr;
    return f;
}

std::size_t CountChars(std::string_view s) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted: for C3 A9, C3 counts and A9
    // does not, giving one character.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Removes the last UTF-8 character.
void PopChar(std::string& s) {
    // Drops bytes from the end up to and including a leading byte: E2 80 A2 loses A2, 80 and E2,
    // then the loop stops.
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace

void StyledInputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    // Reading writes text_ directly, past SetText, so it raises no onValueChanged; the label
    // follows at the next Refresh.
    v("text", text_);
    EnumField(v, "contentType", contentType, kContentWords);
    v("maskCharacter", maskCharacter);
    v("characterLimit", characterLimit);
    v("caretBlinkRate", caretBlinkRate);
    v("caretWidth", caretWidth);
    v("caretColor", caretColor);
    v.Method("ActivateInputField", [this] { ActivateInputField(); });
    v.Method("DeactivateInputField", [this] { DeactivateInputField(); });
}

void StyledInputField::Awake() {
    Selectable::Awake();
    if (!textComponent.IsSet()) textComponent = GetComponentInChildren<Text>(true);
}

void StyledInputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void StyledInputField::OnDisable() {
    // Hiding a field stops the typing; it is not a submission, so no onEndEdit.
    if (focused_) DeactivateInputField(false);
    Selectable::OnDisable();
}

void StyledInputField::OnDestroy() {
    // The shared pointer must not outlive the field; another field's focus is left alone.
    if (Focused() == this) Focused() = nullptr;
}

StyledInputField* StyledInputField::focusedField() { return Focused(); }

void StyledInputField::SetText(std::string_view text) {
    std::string t(text);
    if (characterLimit > 0) {
        while (CountChars(t) > static_cast<std::size_t>(characterLimit)) PopChar(t);
    }
    // Compared after the cut: with a limit of 3 and "abc" stored, setting "abcd" changes nothing
    // and raises no event.
    if (t == text_) return;
    text_ = std::move(t);
    Refresh();
    onValueChanged(text_);
}

void StyledInputField::OnPointerClick(PointerEventData&) {
    if (!focused_) ActivateInputField();
}

void StyledInputField::ActivateInputField() {
    if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
    // The other field must let go while it is still the focused one, or it would skip stopping
    // text input. Its stop thus comes before the start below, and its onEndEdit is raised.
    if (StyledInputField* other = Focused(); other && other != this) other->DeactivateInputField();
    Focused() = this;
    focused_ = true;
    // Restarting the blink here makes the caret begin in its lit half.
    caretStart_ = Time::unscaledTime();
    Input::StartTextInput();
    Refresh();
}

void StyledInputField::DeactivateInputField(bool endEdit) {
    // A repeated call ends here, so one edit raises onEndEdit at most once.
    if (!focused_) return;
    focused_ = false;
    if (Focused() == this) {
        Focused() = nullptr;
        Input::StopTextInput();
    }
    Refresh();
    // Raised last, when focus is already released, so a handler may activate this field again.
    if (endEdit) onEndEdit(text_);
}

// Edits a copy and stores it once, so a burst of input raises at most one onValueChanged. With
// "ab", a limit of 3 and typed "c\bd", the copy goes "abc", "ab", "abd".
void StyledInputField::Apply(std::string_view typed) {
    std::string t = text_;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == '\b') {
            PopChar(t);
        } else if (c == '\n' || c == '\r') {
            // Characters typed before Enter are stored first so that onEndEdit carries them; those
            // after it in the same input are dropped.
            SetText(t);
            DeactivateInputField(true);
            return;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            continue;  // other control characters are not text
        } else {
            // Whole characters only: a character that would pass the limit is dropped.
            std::size_t len = 1;
            // The leading byte gives the length: E2 lies between E0 and F0, so three bytes.
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0xF0) len = 4;
            else if (b >= 0xE0) len = 3;
            else if (b >= 0xC0) len = 2;
            // A sequence cut off at the end of the input must not be stepped past.
            len = std::min(len, typed.size() - i);
            if (characterLimit <= 0 || CountChars(t) < static_cast<std::size_t>(characterLimit)) {
                t.append(typed.substr(i, len));
            }
            // The loop adds the last step itself: three bytes at i = 0 leave i at 2, then 3. A
            // character over the limit is skipped whole too.
            i += len - 1;
        }
    }
    SetText(t);
}

void StyledInputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    // A press anywhere but on the field ends editing.
    for (const Touch& t : Input::touches()) {
        // Only the start of a touch counts, so a drag that began inside may leave the field. After
        // an outside press, this frame's typed text is not applied.
        const RectTransform* rt = GetComponent<RectTransform>();
        if (t.phase == TouchPhase::Began && rt && !rt->ContainsScreenPoint(t.position)) {
            DeactivateInputField(true);
            return;
        }
    }
    if (!Input::inputString().empty()) {
        caretStart_ = Time::unscaledTime();  // the caret stays lit while typing
        Apply(Input::inputString());
        // Enter, or a handler of onValueChanged, may have ended editing; the caret was then
        // updated on that path.
        if (!focused_) return;
    }
    UpdateCaret();
}

Image* StyledInputField::caret() const { return caret_.get(); }

void StyledInputField::Refresh() {
    Text* label = textComponent.get();
    if (label) {
        if (contentType == ContentType::Password) {
            std::string masked;
            // One mask per character, not per byte, so an accented letter of two bytes shows one.
            const std::size_t n = CountChars(text_);
            masked.reserve(n * maskCharacter.size());
            for (std::size_t i = 0; i < n; ++i) masked += maskCharacter;
            label->SetText(masked);
        } else {
            label->SetText(text_);
        }
    }
    if (Graphic* p = placeholder.get()) {
        // The placeholder goes as soon as editing starts, even while the text is still empty.
        const bool show = text_.empty() && !focused_;
        if (p->gameObject()->activeSelf() != show) p->gameObject()->SetActive(show);
    }
    UpdateCaret();
}

void StyledInputField::UpdateCaret() {
    Text* label = textComponent.get();
    // Lit for the first half of each period: at rate 2 the period is 0.5 s, so 1.3 s after the
    // start the remainder is 0.3 and the caret is dark. A rate of 0 is tested first, which avoids
    // dividing by it.
    const bool blinkOn = caretBlinkRate <= 0.f ||
                         std::fmod(Time::unscaledTime() - caretStart_, 1.f / caretBlinkRate) < 0.5f / caretBlinkRate;
    const bool show = focused_ && label && blinkOn;
    if (show && !caret_) {
        // The caret lives under the label, in its space; made once, kept hidden when not editing.
        Transform* existing = label->transform()->Find(kCaretName);
        Image* img = existing ? existing->gameObject()->GetComponent<Image>() : nullptr;
        if (!img) {
            GameObject* go = GameObject::Create(kCaretName, label->transform());
            go->AddComponent<RectTransform>();
            img = go->AddComponent<Image>();
        }
        img->SetRaycastTarget(false);
        caret_ = img;
    }
    if (Image* img = caret_.get()) {
        if (show) {
            const TextLayoutResult& r = label->layout();
            const Font* f = label->resolvedFont();
            RectTransform* rt = img->GetComponent<RectTransform>();
            RectTransform* lrt = label->GetComponent<RectTransform>();
            const glm::vec2 pivot = lrt ? lrt->pivot() : glm::vec2(0.5f);
            rt->SetAnchorMin(pivot);  // the anchors' reference point is the label's origin
            rt->SetAnchorMax(pivot);
            rt->SetPivot({0.5f, 0.5f});
            // Halfway between ascender and descender at the size the layout used, which auto-size
            // may have changed: 0.9 and -0.3 at size 40 give 12.
            const float mid = f ? (f->ascender() + f->descender()) * 0.5f * r.fontSize : 0.f;
            // The caret's pivot is its centre, so half its width is added to put its left edge at
            // the end of the text.
            rt->SetAnchoredPosition({r.caret.x + caretWidth * 0.5f, r.caret.y + mid});
            rt->SetSizeDelta({caretWidth, r.caretHeight});
            img->SetColor(caretColor);
        }
        if (img->gameObject()->activeSelf() != show) img->gameObject()->SetActive(show);
    }
    caretShown_ = show;
}

LAPLINE_REGISTER_COMPONENT(StyledInputField)

}  // namespace lapline::ui
