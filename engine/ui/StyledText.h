#pragma once
#include "engine/math/Color.h"
#include "engine/ui/Text.h"

namespace lapline::ui {

// The text package's label: a Text with an outline around the glyphs and a drop shadow beneath
// them, both drawn by the distance-field shader in the same draw call as the glyphs. Widths and
// the offset are fractions of the font size (so they follow auto-size): an outline of 0.06 is
// 6% of the size. Outline, shadow offset and softness together are kept within 1/8 of the size,
// the range the glyph atlas's fields carry.
//
// In content: {"type": "StyledText", "text": "LEVEL 3", "font": "Display", "fontSize": 80,
//   "outlineColor": "#1a2a6c", "outlineWidth": 0.06, "shadowColor": "#00000080",
//   "shadowOffset": [0.03, -0.05], "shadowSoftness": 0.01, ...the fields of Text}.
class StyledText : public Text {
    LAPLINE_COMPONENT(StyledText, Text)
public:
    void Fields(FieldVisitor& v) override;

    const Color& outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }
    void SetOutline(const Color& color, float width);
    const Color& shadowColor() const { return shadowColor_; }
    const glm::vec2& shadowOffset() const { return shadowOffset_; }
    float shadowSoftness() const { return shadowSoftness_; }
    // A shadow colour with alpha 0 draws no shadow.
    void SetShadow(const Color& color, const glm::vec2& offset, float softness = 0.f);

    // The style handed to the shader, in the field's own units (exposed for tests).
    UISdfStyle GlyphStyle() const override;

private:
    Color outlineColor_ = Color::Black();
    float outlineWidth_ = 0.f;
    Color shadowColor_ = Color::Clear();
    glm::vec2 shadowOffset_{0.04f, -0.06f};
    float shadowSoftness_ = 0.f;
};

}  // namespace lapline::ui
