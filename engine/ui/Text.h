#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/text/TextLayout.h"

namespace lapline::ui {

class Font;

// The plain label: UTF-8 text shaped with HarfBuzz, laid out in the rectangle (wrapped at word
// boundaries, aligned, optionally auto-sized between `minSize` and `maxSize`) and drawn from the
// shared distance-field glyph atlas, so it is sharp at every size and canvas scale. The face is
// named (`font`: "Display", "Wide"... see settings/Fonts.json); characters it lacks come from its
// fallback face. Sizes are canvas units. The layout is built again only when the text, a setting
// or the rectangle's size changed.
//
// In content: {"type": "Text", "text": "PLAY", "font": "Display", "fontSize": 64,
//   "alignment": "Center", "verticalAlignment": "Middle", "wrap": true, "autoSize": false,
//   "minSize": 18, "maxSize": 72, "lineSpacing": 1, "color": "#ffffff"}.
class Text : public Graphic {
    LAPLINE_COMPONENT(Text, Graphic)
public:
    void Fields(FieldVisitor& v) override;

    void SetText(std::string_view text);
    const std::string& GetText() const { return text_; }

    const std::string& font() const { return font_; }
    void SetFont(std::string_view name);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a);
    TextVerticalAlignment verticalAlignment() const { return verticalAlignment_; }
    void SetVerticalAlignment(TextVerticalAlignment a);
    bool wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    bool autoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    float minSize() const { return minSize_; }
    float maxSize() const { return maxSize_; }
    void SetAutoSizeRange(float minSize, float maxSize);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);

    // The layout of the current text in the current rectangle, in the rectangle's local space
    // (built now if something changed): lines, glyph quads, the size used, the caret at the end.
    const TextLayoutResult& layout();
    // The face `font` names (the default face when it names none that exists); null when no font
    // can be opened at all.
    const Font* resolvedFont();

    // The first atlas page (the texture most glyphs are on).
    std::shared_ptr<Texture> mainTexture() const override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
    // How glyphs are shaded: the plain label has no outline and no shadow.
    virtual UISdfStyle GlyphStyle() const { return {}; }

private:
    // The settings of now, written into `settings_` (its text keeps its storage).
    const TextSettings& CurrentSettings();
    TextSettings settings_;
    std::string text_;
    std::string font_ = "Display";
    float fontSize_ = 36.f;
    TextAlignment alignment_ = TextAlignment::Left;
    TextVerticalAlignment verticalAlignment_ = TextVerticalAlignment::Top;
    bool wrap_ = true;
    bool autoSize_ = false;
    float minSize_ = 18.f;
    float maxSize_ = 72.f;
    float lineSpacing_ = 1.f;
    // The face `font_` named when it was last resolved.
    const Font* resolved_ = nullptr;
    std::string resolvedName_;
    bool resolvedValid_ = false;
    TextGenerator generator_;
};

}  // namespace lapline::ui
