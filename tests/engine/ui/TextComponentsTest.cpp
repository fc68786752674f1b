/*
 * Runs text labels and an editable field inside a real engine loop with input and UI systems but
 * no renderer, and checks their state, layout and meshes. Tests queue window events and then step
 * a frame, which delivers them to the field; the field writes what it shows into its label, and
 * the label lays the text out and builds glyph quads. Time, Screen and Input hold state shared by
 * the whole process, so the base fixture resets it around the tests. Placement statistics need a
 * frame whose draw lists are built as well, not just a plain step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StyledInputField.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace lapline::ui {
namespace {

// A 540 × 960 screen (canvas scale 0.5) with the input and UI systems and nothing drawn.
class TextWorld : public ::testing::Test {
protected:
    // Time and the screen size outlive a single test, so both are set before anything is created.
    void SetUp() override {
        Time::Reset();
        Screen::SetSize(540, 960);
        GameObject* go = GameObject::Create("Canvas", &scene);
        go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
    }
    // The scene is emptied while the engine, input and UI systems still exist, so components are
    // gone before the systems they worked with.
    void TearDown() override {
        scene.Clear();
        Screen::Reset();
        Input::Reset();
    }
    // A centred rectangle of `size` canvas units at `position` from the parent's centre.
    RectTransform* Rect(const std::string& name, Component* parent, glm::vec2 position, glm::vec2 size) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return r;
    }
    // The text also serves as the object's name. T has to offer Text's setters, so StyledText
    // would work here too.
    template <class T>
    T* Label(const std::string& text, glm::vec2 size = {600.f, 120.f}) {
        auto* t = Rect(text, canvas, {0.f, 0.f}, size)->gameObject()->AddComponent<T>();
        t->SetText(text);
        t->SetFontSize(40.f);
        return t;
    }
    void Frame() { engine.Frame(1.f / 60.f); }
    // A frame whose UI is then drawn (what a renderer that draws asks for).
    void DrawnFrame() {
        Frame();
        ui.BuildDrawLists();
    }
    // Only queues the event; nothing reacts until the next Frame(). Arguments a given event type
    // does not use can stay at their defaults.
    void Push(WindowEvent::Type type, glm::vec2 pos = {}, std::string text = {}, Key key = Key::Unknown) {
        WindowEvent e;
        e.type = type;
        e.position = pos;
        e.text = std::move(text);
        e.key = key;
        input.Push(e);
    }
    // Press and release go into separate frames, so a test sees the field respond to each in turn.
    void Click(glm::vec2 screen) {
        Push(WindowEvent::Type::MouseDown, screen);
        Frame();
        Push(WindowEvent::Type::MouseUp, screen);
        Frame();
    }
    // Sends the whole string as one text event, not as key presses. A limit can therefore cut in
    // the middle of an event.
    void Type(const std::string& text) {
        Push(WindowEvent::Type::TextInput, {}, text);
        Frame();
    }
    void Press(Key key) {
        Push(WindowEvent::Type::KeyDown, {}, {}, key);
        Frame();
        Push(WindowEvent::Type::KeyUp, {}, {}, key);
        Frame();
    }

    // The order matters: each system is built from a member above it, and destruction runs in
    // reverse, so the UI and input go before the engine and the engine before the scene.
    Scene scene{"ui"};
    Engine engine{scene};
    InputSystem input{engine};
    UISystem ui{engine, nullptr};
    Canvas* canvas = nullptr;
};

TEST_F(TextWorld, ALabelDrawsDistanceFieldGlyphsInItsRectangleAndRebuildsOnlyWhenItChanges) {
    Text* t = Label<Text>("Go Ёж");
    t->SetAlignment(TextAlignment::Center);
    Frame();
    const UIMesh& mesh = t->mesh();
    ASSERT_EQ(mesh.vertices().size(), 4u * 4u);  // G o Ё ж (the space draws nothing)
    ASSERT_FALSE(mesh.runs().empty());
    for (const UIMesh::Run& run : mesh.runs()) {
        EXPECT_EQ(run.material.shader, UIMaterial::Shader::Sdf);
        ASSERT_TRUE(run.material.texture);
        EXPECT_TRUE(run.material.texture->isAlpha());
    }
    EXPECT_EQ(mesh.runs()[0].material.texture, GlyphAtlas::Shared().pages()[0]);
    // Centred in the 600 × 120 rectangle (local space, pivot at the centre).
    float minX = 1e9f, maxX = -1e9f;
    for (const UIVertex& v : mesh.vertices()) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    // The sum of the two edges is twice the offset of their middle, so 12 allows the text to sit 6
    // units off centre. Glyph shapes do not fill their quads evenly, so an exact 0 is not
    // expected.
    EXPECT_NEAR(minX + maxX, 0.f, 12.f);
    EXPECT_GT(minX, -300.f);

    // The count so far is the baseline. Setting an equal string and moving the rectangle must
    // leave it alone, while the longer text must raise it by exactly one, to six glyph quads.
    const auto built = t->rebuildCount();
    DrawnFrame();
    t->SetText("Go Ёж");
    t->rectTransform()->SetAnchoredPosition({50.f, 10.f});  // a move re-places, it does not rebuild
    DrawnFrame();
    EXPECT_EQ(t->rebuildCount(), built);
    EXPECT_EQ(ui.stats().graphicsMoved, 1);
    t->SetText("Go Ёжик");
    DrawnFrame();
    EXPECT_EQ(t->rebuildCount(), built + 1);
    EXPECT_EQ(t->mesh().vertices().size(), 6u * 4u);
}

// Halving the width halves the font size only while the width is the limit, not the 300-unit
// height or the 10 to 250 range. Wrapping is off because a broken line could fit at a larger size.
TEST_F(TextWorld, AutoSizeFollowsTheRectangle) {
    Text* t = Label<Text>("VICTORY", {600.f, 300.f});
    t->SetAutoSize(true);
    t->SetAutoSizeRange(10.f, 250.f);
    t->SetWrap(false);
    Frame();
    const float wide = t->layout().fontSize;
    EXPECT_TRUE(t->layout().fits);
    t->rectTransform()->SetSizeDelta({300.f, 300.f});
    Frame();
    EXPECT_NEAR(t->layout().fontSize, wide / 2.f, wide * 0.02f);
    EXPECT_LE(t->layout().size.x, 300.f + 0.01f);
}

TEST_F(TextWorld, LabelsLoadFromContentWithTheirFieldsAsWords) {
    const Json node = Json::parse(R"({"name": "Label", "components": [
        {"type": "RectTransform", "sizeDelta": [500, 100]},
        {"type": "StyledText", "text": "Niveau 3", "font": "Wide", "fontSize": 50, "alignment": "Right",
         "verticalAlignment": "Bottom", "wrap": false, "autoSize": true, "minSize": 12, "maxSize": 60,
         "lineSpacing": 1.2, "color": "#ff0000", "outlineColor": "#0000ff", "outlineWidth": 0.0625,
         "shadowColor": "#00000080", "shadowOffset": [0.02, -0.03], "shadowSoftness": 0.01}]})");
    ContentErrors errors;
    // The parsed object is a template; the label under test is the copy that Instantiate places
    // under the canvas, so the checks below also show that the fields survive copying.
    GameObject* tpl = Prefabs::FromJson(node, "label.json", errors);
    ASSERT_TRUE(errors.ok()) << (errors.errors.empty() ? "" : errors.errors[0]);
    ASSERT_NE(tpl, nullptr);
    GameObject* go = Instantiate(*tpl, canvas->transform());
    auto* s = go->GetComponent<StyledText>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetText(), "Niveau 3");
    EXPECT_EQ(s->font(), "Wide");
    EXPECT_EQ(s->alignment(), TextAlignment::Right);
    EXPECT_EQ(s->verticalAlignment(), TextVerticalAlignment::Bottom);
    EXPECT_FALSE(s->wrap());
    EXPECT_TRUE(s->autoSize());
    EXPECT_FLOAT_EQ(s->maxSize(), 60.f);
    EXPECT_FLOAT_EQ(s->lineSpacing(), 1.2f);
    // A plain Text is found as a Text too (labels of both kinds answer to Text).
    EXPECT_EQ(go->GetComponent<Text>(), s);

    // The style in the field's units: 1/16 em of outline is a quarter of the field's half range.
    const UISdfStyle style = s->GlyphStyle();
    // Widths are stored as a share of twice SpreadEm(): 0.0625 em becomes 0.25, which puts the
    // spread at 0.125 em.
    EXPECT_NEAR(style.outlineWidth, 0.25f, 1e-5f);
    EXPECT_TRUE(style.hasShadow);
    // The offset turns from ems into page pixels and then into a share of the page, the unit in
    // which the atlas texture is sampled.
    EXPECT_NEAR(style.shadowOffset.x, 0.02f * GlyphAtlas::kPixelsPerEm / GlyphAtlas::kPageSize, 1e-6f);
    EXPECT_FLOAT_EQ(style.outlineColor.b, 1.f);
    Frame();
    ASSERT_FALSE(s->mesh().runs().empty());
    // The style travels with the mesh run, so whatever draws the run needs no access to the label.
    EXPECT_EQ(s->mesh().runs()[0].material.sdf, style);

    // Outline, offset and softness never reach past the field's range (the glyph's margin).
    s->SetOutline(Color::Black(), 0.5f);
    s->SetShadow(Color::Black(), {1.f, -1.f}, 0.f);
    const UISdfStyle clamped = s->GlyphStyle();
    EXPECT_LE(clamped.outlineWidth, 0.5f);
    const float uvPerEm = static_cast<float>(GlyphAtlas::kPixelsPerEm) / GlyphAtlas::kPageSize;
    // Both terms are turned back into ems before they are added. An outline at 0.5 already takes
    // the whole spread, which leaves no room for an offset.
    EXPECT_LE(glm::length(clamped.shadowOffset) / uvPerEm + clamped.outlineWidth * 2.f * GlyphAtlas::SpreadEm(),
              GlyphAtlas::SpreadEm() + 1e-5f);
    // No shadow colour, no shadow.
    s->SetShadow(Color::Clear(), {0.02f, -0.02f});
    EXPECT_FALSE(s->GlyphStyle().hasShadow);
}

// A field in the middle of the canvas: 400 × 100 canvas units, 200 × 50 pixels around (270, 480).
class InputFieldWorld : public TextWorld {
protected:
    // The base set-up has to run first because Rect() needs the canvas. The Image gives the field
    // a surface to click, and the label and placeholder lie over it, so their raycast targets are
    // off to let clicks through. The closing frame lays everything out before a test clicks.
    void SetUp() override {
        TextWorld::SetUp();
        RectTransform* r = Rect("Field", canvas, {0.f, 0.f}, {400.f, 100.f});
        r->gameObject()->AddComponent<Image>();
        field = r->gameObject()->AddComponent<StyledInputField>();
        RectTransform* tr = Rect("Text", r, {0.f, 0.f}, {380.f, 90.f});
        label = tr->gameObject()->AddComponent<Text>();
        label->SetRaycastTarget(false);
        RectTransform* pr = Rect("Placeholder", r, {0.f, 0.f}, {380.f, 90.f});
        placeholder = pr->gameObject()->AddComponent<Text>();
        placeholder->SetText("Password");
        placeholder->SetRaycastTarget(false);
        field->textComponent = label;
        field->placeholder = placeholder;
        // The handler writes into this fixture, which is fine because TearDown empties the scene
        // before `ended` is destroyed.
        field->onEndEdit += [this](const std::string& s) { ended.push_back(s); };
        Frame();
    }
    StyledInputField* field = nullptr;
    Text* label = nullptr;
    Text* placeholder = nullptr;
    std::vector<std::string> ended;
    const glm::vec2 kInside{270.f, 480.f};
    // 320 pixels from the field's centre, far beyond its half height of 25.
    const glm::vec2 kOutside{270.f, 800.f};
};

TEST_F(InputFieldWorld, AClickFocusesTypingEditsAndEnterEndsEditingOnce) {
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(placeholder->gameObject()->activeSelf());
    Type("ignored");  // no field has the keyboard yet
    EXPECT_EQ(field->text(), "");

    Click(kInside);
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(Input::textInputActive());
    EXPECT_EQ(StyledInputField::focusedField(), field);
    EXPECT_FALSE(placeholder->gameObject()->activeSelf());

    Type("pa");
    Type("ss\xD0\xB6");  // a two-byte letter (ж)
    EXPECT_EQ(field->text(), "pass\xD0\xB6");
    EXPECT_EQ(label->GetText(), "pass\xD0\xB6");
    Press(Key::Backspace);  // removes the whole letter, not one byte
    EXPECT_EQ(field->text(), "pass");
    EXPECT_TRUE(ended.empty());

    Press(Key::Enter);
    // Press() sends the release as well, so a single entry shows that neither it nor the loss of
    // focus reports the end again.
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "pass");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::textInputActive());
    Type("more");
    EXPECT_EQ(field->text(), "pass");
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(InputFieldWorld, PasswordsAreMaskedAndTheLimitKeepsWholeCharacters) {
    field->contentType = StyledInputField::ContentType::Password;
    // Counts characters, not bytes: the three that stay below take four bytes.
    field->characterLimit = 3;
    Click(kInside);
    // The literal is split because a hex escape takes every hex digit after it, and b, c and d are
    // hex digits.
    Type("a\xC3\xA9" "bcd");  // aébcd
    EXPECT_EQ(field->text(), "a\xC3\xA9" "b");
    // Three bullets of three bytes each, one per character. Only the label is masked; text() still
    // returns what was typed.
    EXPECT_EQ(label->GetText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    // The mask glyph is drawn like any other: three quads.
    Frame();
    EXPECT_EQ(label->mesh().vertices().size(), 12u);
}

TEST_F(InputFieldWorld, APressElsewhereEndsEditingAndTheCaretBlinksAtTheEndOfTheText) {
    Click(kInside);
    Type("ab");
    ASSERT_TRUE(field->caretVisible());
    // The fixture creates no caret; the field supplies this one itself.
    Image* caret = field->caret();
    ASSERT_NE(caret, nullptr);
    // The caret stands just after the last glyph.
    const float end = label->layout().caret.x;
    // The layout gives the caret's left edge, while the image is placed by its centre, hence the
    // half width.
    EXPECT_NEAR(caret->rectTransform()->anchoredPosition().x, end + field->caretWidth * 0.5f, 1e-3f);
    EXPECT_GT(end, label->rectTransform()->GetRect().xMin() + 10.f);
    // It goes dark and lit again at 0.85 blinks a second.
    bool sawOff = false, sawOnAgain = false;
    // 120 frames are 2 seconds, and one blink lasts 1 / 0.85, about 1.18 seconds, so the loop
    // covers a full cycle whatever its starting phase. Being lit counts only after a dark frame,
    // since the caret starts lit.
    for (int i = 0; i < 120; ++i) {
        Frame();
        if (!field->caretVisible()) sawOff = true;
        else if (sawOff) sawOnAgain = true;
    }
    EXPECT_TRUE(sawOff);
    EXPECT_TRUE(sawOnAgain);

    // The press alone ends editing; the release is held back until after the checks, so it cannot
    // be what did it.
    Push(WindowEvent::Type::MouseDown, kOutside);
    Frame();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "ab");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(caret->gameObject()->activeSelf());
    Push(WindowEvent::Type::MouseUp, kOutside);
    Frame();
}

TEST_F(InputFieldWorld, HidingTheFieldStopsTypingWithoutSubmitting) {
    Click(kInside);
    Type("secret");
    field->gameObject()->SetActive(false);
    // No frame runs after SetActive, so focus and text input must be dropped within that call. The
    // empty `ended` separates this from Enter or a press elsewhere, both of which report the text.
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_TRUE(ended.empty());
    // A field that is not interactable does not take the keyboard.
    field->gameObject()->SetActive(true);
    field->SetInteractable(false);
    Frame();
    Click(kInside);
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace lapline::ui
