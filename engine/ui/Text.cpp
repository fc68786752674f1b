/*
 * Holds a label's settings and turns them into textured glyph quads. Setters ignore equal values
 * and otherwise only store the new one and mark the vertices dirty. The work happens when the mesh
 * or the layout is asked for: the settings are gathered into one structure and handed to the
 * generator with the shared glyph atlas. The resulting quads are grouped by atlas page, since each
 * run is drawn with one texture.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Texture.h"
#include "engine/ui/EnumField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace lapline::ui {
namespace {
constexpr const char* kAlignmentWords[] = {"Left", "Center", "Right"};
constexpr const char* kVerticalWords[] = {"Top", "Middle", "Bottom"};
}  // namespace

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("text", text_);
    v("font", font_);
    v("fontSize", fontSize_);
    EnumField(v, "alignment", alignment_, kAlignmentWords);
    EnumField(v, "verticalAlignment", verticalAlignment_, kVerticalWords);
    v("wrap", wrap_);
    v("autoSize", autoSize_);
    v("minSize", minSize_);
    v("maxSize", maxSize_);
    v("lineSpacing", lineSpacing_);
    if (v.IsReading()) {
        // Content is read past the setters, so the clamp of SetFontSize is repeated here.
        fontSize_ = std::max(fontSize_, 0.f);
        // Forces a new font lookup even when the name read is the same as before.
        resolvedValid_ = false;
        SetVerticesDirty();
    }
}

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    SetVerticesDirty();
}

void Text::SetFont(std::string_view name) {
    if (name == font_) return;
    font_.assign(name);
    resolvedValid_ = false;
    SetVerticesDirty();
}

void Text::SetFontSize(float size) {
    // Clamped before the comparison, so setting -5 on a label already at 0 changes nothing.
    size = std::max(size, 0.f);
    if (size == fontSize_) return;
    fontSize_ = size;
    SetVerticesDirty();
}

void Text::SetAlignment(TextAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    SetVerticesDirty();
}

void Text::SetVerticalAlignment(TextVerticalAlignment a) {
    if (a == verticalAlignment_) return;
    verticalAlignment_ = a;
    SetVerticesDirty();
}

void Text::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    SetVerticesDirty();
}

void Text::SetAutoSize(bool autoSize) {
    if (autoSize == autoSize_) return;
    autoSize_ = autoSize;
    SetVerticesDirty();
}

void Text::SetAutoSizeRange(float minSize, float maxSize) {
    if (minSize == minSize_ && maxSize == maxSize_) return;
    minSize_ = minSize;
    maxSize_ = maxSize;
    SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    SetVerticesDirty();
}

const Font* Text::resolvedFont() {
    // The flag tells "not looked up yet" from "looked up, found null": a null result is cached as
    // well and not searched for on each call.
    if (!resolvedValid_ || resolvedName_ != font_) {
        resolved_ = FontLibrary::Get(font_);
        resolvedName_ = font_;
        resolvedValid_ = true;
    }
    return resolved_;
}

const TextSettings& Text::CurrentSettings() {
    TextSettings& s = settings_;
    // This runs on each layout() call, so the string is copied only when it differs.
    if (s.text != text_) s.text.assign(text_);
    s.font = resolvedFont();
    s.fontSize = fontSize_;
    if (const RectTransform* rt = rectTransform()) {
        const Rect r = rt->GetRect();
        s.rectMin = r.min();
        s.rectSize = r.max() - r.min();
    } else {
        // Without a RectTransform the text is laid out in an empty rectangle at the origin.
        s.rectMin = s.rectSize = glm::vec2(0.f);
    }
    s.alignment = alignment_;
    s.verticalAlignment = verticalAlignment_;
    s.wrap = wrap_;
    s.autoSize = autoSize_;
    s.minSize = minSize_;
    s.maxSize = maxSize_;
    s.lineSpacing = lineSpacing_;
    return s;
}

const TextLayoutResult& Text::layout() {
    generator_.Update(CurrentSettings(), GlyphAtlas::Shared());
    return generator_.result();
}

std::shared_ptr<Texture> Text::mainTexture() const {
    const auto& pages = GlyphAtlas::Shared().pages();
    return pages.empty() ? nullptr : pages.front();
}

void Text::OnPopulateMesh(UIMesh& mesh) {
    // Layout comes before any page is read: it works with the atlas, and its quads name the pages
    // used below.
    const TextLayoutResult& r = layout();
    if (r.quads.empty()) return;
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    UIMaterial m;
    m.shader = UIMaterial::Shader::Sdf;
    // The virtual call is where a derived label adds its outline and shadow; the rest of the mesh
    // is built the same way.
    m.sdf = GlyphStyle();
    const glm::u8vec4 c = UIMesh::ToBytes(color());
    // One run per atlas page the text uses (almost always one).
    std::uint16_t lastPage = 0;
    for (const GlyphQuad& q : r.quads) lastPage = std::max(lastPage, q.page);
    // Quads on pages 0, 2, 0 give two runs: page 0 with two quads, then page 2 with one.
    for (std::uint16_t page = 0; page <= lastPage; ++page) {
        bool started = false;
        for (const GlyphQuad& q : r.quads) {
            if (q.page != page) continue;
            if (!started) {
                // The material is set at a page's first quad, so page 1 in that case adds no empty
                // run.
                m.texture = atlas.pages()[page];
                mesh.SetMaterial(m);
                started = true;
            }
            mesh.AddQuad(q.min, q.max, q.uvMin, q.uvMax, c);
        }
    }
}

LAPLINE_REGISTER_COMPONENT(Text)

}  // namespace lapline::ui
