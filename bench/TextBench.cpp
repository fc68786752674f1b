// Shaping and laying out a label: a 40-character string in the display face, shaped by HarfBuzz
// and broken into lines in a 600 × 200 rectangle with its glyph quads (glyphs already in the
// atlas, as they are after a label's first showing). Also: the same with auto-size, shaping
// alone, and the re-layout of an unchanged label (what a frame costs a label that did not change).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/GlyphAtlas.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/TextShaper.h"

using namespace lapline;
using namespace lapline::ui;

namespace {

const std::string kLatin = "Draw your route, then hold to boost now!";        // 40 characters
const std::string kCyrillic = "Нарисуй маршрут и держи палец для ускоре";       // 40 characters

TextSettings Settings(const std::string& text) {
    TextSettings s;
    s.text = text;
    s.font = FontLibrary::Get("Display");
    s.fontSize = 40.f;
    s.rectMin = {-300.f, -100.f};
    s.rectSize = {600.f, 200.f};
    s.alignment = TextAlignment::Center;
    s.verticalAlignment = TextVerticalAlignment::Middle;
    return s;
}

void Warm(const TextSettings& s) {
    TextLayoutResult r;
    TextLayout::Build(*TextShaper::Shape(s.text, *s.font), s, GlyphAtlas::Shared(), r);
}

// Shaping (no cache) and layout: what a label pays for a text it has never shown.
void BM_ShapeAndLayout40(benchmark::State& state, const std::string& text, bool autoSize) {
    TextSettings s = Settings(text);
    s.autoSize = autoSize;
    s.minSize = 20.f;
    s.maxSize = 90.f;
    Warm(s);
    ShapedText shaped;
    TextLayoutResult r;
    for (auto _ : state) {
        TextShaper::ShapeInto(s.text, *s.font, shaped);
        TextLayout::Build(shaped, s, GlyphAtlas::Shared(), r);
        benchmark::DoNotOptimize(r.quads.data());
    }
    state.counters["quads"] = static_cast<double>(r.quads.size());
    state.counters["lines"] = static_cast<double>(r.lines.size());
}
BENCHMARK_CAPTURE(BM_ShapeAndLayout40, latin, kLatin, false);
BENCHMARK_CAPTURE(BM_ShapeAndLayout40, cyrillic, kCyrillic, false);
BENCHMARK_CAPTURE(BM_ShapeAndLayout40, latin_autosize, kLatin, true);

void BM_Shape40(benchmark::State& state) {
    TextSettings s = Settings(kLatin);
    ShapedText shaped;
    for (auto _ : state) {
        TextShaper::ShapeInto(s.text, *s.font, shaped);
        benchmark::DoNotOptimize(shaped.glyphs.data());
    }
}
BENCHMARK(BM_Shape40);

// Layout of an already shaped text at a new size or rectangle (shaping comes from the cache).
void BM_LayoutCachedShaping40(benchmark::State& state) {
    TextSettings s = Settings(kLatin);
    Warm(s);
    TextLayoutResult r;
    for (auto _ : state) {
        TextLayout::Build(*TextShaper::Shape(s.text, *s.font), s, GlyphAtlas::Shared(), r);
        benchmark::DoNotOptimize(r.quads.data());
    }
}
BENCHMARK(BM_LayoutCachedShaping40);

// A label whose settings did not change: one comparison, nothing built.
void BM_RelayoutUnchanged40(benchmark::State& state) {
    TextSettings s = Settings(kLatin);
    TextGenerator gen;
    gen.Update(s, GlyphAtlas::Shared());
    for (auto _ : state) {
        benchmark::DoNotOptimize(gen.Update(s, GlyphAtlas::Shared()));
    }
}
BENCHMARK(BM_RelayoutUnchanged40);

}  // namespace

BENCHMARK_MAIN();
