#include "engine/ui/StyledText.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace lapline::ui {

void StyledText::Fields(FieldVisitor& v) {
    Text::Fields(v);
    v("outlineColor", outlineColor_);
    v("outlineWidth", outlineWidth_);
    v("shadowColor", shadowColor_);
    v("shadowOffset", shadowOffset_);
    v("shadowSoftness", shadowSoftness_);
    if (v.IsReading()) SetVerticesDirty();
}

void StyledText::SetOutline(const Color& color, float width) {
    if (color == outlineColor_ && width == outlineWidth_) return;
    outlineColor_ = color;
    outlineWidth_ = width;
    SetVerticesDirty();
}

void StyledText::SetShadow(const Color& color, const glm::vec2& offset, float softness) {
    if (color == shadowColor_ && offset == shadowOffset_ && softness == shadowSoftness_) return;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowSoftness_ = softness;
    SetVerticesDirty();
}

UISdfStyle StyledText::GlyphStyle() const {
    // The field holds 0.5 on the outline and changes by 0.5 over SpreadEm of distance, so a width
    // w (in em) is w / (2 SpreadEm) of the field. A shadow is the field read at an offset, so the
    // offset plus what it draws around the glyph must stay inside the glyph's margin in the atlas.
    constexpr float range = GlyphAtlas::SpreadEm();
    constexpr float toField = 0.5f / range;
    constexpr float toUv = static_cast<float>(GlyphAtlas::kPixelsPerEm) / GlyphAtlas::kPageSize;
    UISdfStyle s;
    const float outline = std::clamp(outlineWidth_, 0.f, range * 0.9f);
    s.outlineColor = outlineColor_.ToVec4();
    s.outlineWidth = outline * toField;
    const bool shadow = shadowColor_.a > 0.f;
    if (shadow) {
        float softness = std::clamp(shadowSoftness_, 0.f, range * 0.9f - outline);
        glm::vec2 offset = shadowOffset_;
        const float room = range * 0.9f - outline - softness;
        const float len = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        if (len > room && len > 0.f) offset *= room / len;
        s.hasShadow = true;
        s.shadowColor = shadowColor_.ToVec4();
        s.shadowOffset = offset * toUv;
        s.shadowSoftness = softness * toField;
    }
    return s;
}

LAPLINE_REGISTER_COMPONENT(StyledText)

}  // namespace lapline::ui
