// The UI's frame: a full-screen HUD of about 60 elements (panels, icons, gauges, buttons) and 12
// labels, laid out, batched and handed to a back end, as one frame of the game does it:
// - with nothing changed (the common frame: everything must be found unchanged, nothing copied,
//   nothing allocated);
// - with one counter label changing every frame (one label rebuilt, its canvas batched again);
// - with one gauge filling every frame (an image rebuilt) and one marker moving (placed again);
// - as in a race: three markers following cars (their Transforms moved directly, as
//   UIAlignToWorldPosition does), the screen's animator holding its last pose (a parent's scale
//   written again unchanged) and a counter's label showing a new number every frame; once
//   headless (nothing draws: layout only) and once drawn.
// Also: bleeding the colours of the game's icon atlas page (2048×1024) into its transparent
// pixels, as every start does when the atlas is loaded.
// Allocations are counted by replacing the global allocator; the figure is per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/Screen.h"
#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include "bench/AllocationCounter.h"

namespace lapline::ui {
namespace {

// A back end that takes the draw lists as a GPU back end would, and only counts them: the CPU
// side of submission without a driver's own cost.
class CountingBackend final : public RenderBackend {
public:
    glm::ivec2 TargetSize() const override { return {540, 960}; }
    void Render(const RenderFrame&) override {}
    void RenderUI(const UIDrawList& list) override {
        draws += list.commands.size();
        uploads += list.version != lastVersion;
        lastVersion = list.version;
    }
    bool ReadPixels(lapline::Image&) override { return false; }
    void Present() override {}
    bool Draws() const override { return true; }
    std::size_t draws = 0, uploads = 0;
    std::uint64_t lastVersion = 0;
};

struct Hud {
    Scene scene{"hud"};
    Engine engine{scene};
    std::unique_ptr<UISystem> ui;
    CountingBackend backend;
    Text* counter = nullptr;
    Image* gauge = nullptr;
    RectTransform* marker = nullptr;
    std::vector<Transform*> followers;  // markers over cars
    Transform* screen = nullptr;        // the HUD screen an animator holds in its pose
    int elements = 0, labels = 0;

    Hud() {
        Log::SetStderrLevel(LogLevel::Error);
        Time::Reset();
        Screen::SetSize(540, 960);
        ui = std::make_unique<UISystem>(engine, nullptr);
        // One atlas page for every picture, as the game's art is packed.
        auto page = std::make_shared<Texture>(lapline::Image(256, 256, glm::u8vec4(255)), Texture::Filter::Bilinear,
                                              Texture::Wrap::Clamp);
        auto panel = std::make_shared<Sprite>(page, Rect{0, 0, 64, 64}, glm::vec4(16.f));
        auto icon = std::make_shared<Sprite>(page, Rect{64, 0, 64, 64});
        auto bar = std::make_shared<Sprite>(page, Rect{128, 0, 128, 32}, glm::vec4(8.f));

        GameObject* canvas = GameObject::Create("HUD", &scene);
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        // The screen of the HUD, filling the canvas (an animator shows it).
        auto* rootRect = GameObject::Create("Screen", canvas->transform())->AddComponent<RectTransform>();
        rootRect->SetAnchorMin({0, 0});
        rootRect->SetAnchorMax({1, 1});
        rootRect->SetSizeDelta({0, 0});
        GameObject* root = rootRect->gameObject();
        screen = root->transform();
        auto rect = [&](const char* name, Transform* parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pos,
                        glm::vec2 size) {
            auto* r = GameObject::Create(name, parent)->AddComponent<RectTransform>();
            r->SetAnchorMin(aMin);
            r->SetAnchorMax(aMax);
            r->SetAnchoredPosition(pos);
            r->SetSizeDelta(size);
            return r;
        };
        auto image = [&](const char* name, Transform* parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pos,
                         glm::vec2 size, const std::shared_ptr<Sprite>& s, Image::Type type) {
            auto* img = rect(name, parent, aMin, aMax, pos, size)->gameObject()->AddComponent<Image>();
            img->SetSprite(s);
            img->SetType(type);
            ++elements;
            return img;
        };
        auto label = [&](const char* name, Transform* parent, glm::vec2 pos, const char* text) {
            auto* t = rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {300, 80})->gameObject()->AddComponent<Text>();
            t->SetFontSize(48.f);
            t->SetText(text);
            ++labels;
            return t;
        };
        Transform* top = image("TopBar", root->transform(), {0, 1}, {1, 1}, {0, -120}, {-40, 200}, panel,
                               Image::Type::Sliced)->transform();
        image("CoinIcon", top, {0, 0.5f}, {0, 0.5f}, {80, 0}, {96, 96}, icon, Image::Type::Simple);
        counter = label("Coins", top, {-250, 0}, "1250");
        label("Level", top, {0, 0}, "Level 12");
        label("Score", top, {250, 0}, "0");
        image("Pause", top, {1, 0.5f}, {1, 0.5f}, {-80, 0}, {96, 96}, icon, Image::Type::Simple)
            ->gameObject()->AddComponent<Button>();
        // The row of section markers.
        Transform* row = rect("Sections", root->transform(), {0.5f, 1}, {0.5f, 1}, {0, -300}, {900, 100})->transform();
        for (int i = 0; i < 12; ++i) {
            Image* m = image("Marker", row, {0, 0.5f}, {0, 0.5f}, {40.f + i * 75.f, 0}, {64, 64}, icon, Image::Type::Simple);
            if (i == 5) marker = m->rectTransform();
            image("Dot", m->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {24, 24}, icon, Image::Type::Simple);
        }
        label("Turns", row, {0, -90}, "1/3");
        // Gauges: background, fill and a frame each.
        for (int i = 0; i < 4; ++i) {
            Transform* g = rect("Gauge", root->transform(), {0.5f, 0}, {0.5f, 0}, {0, 300.f + i * 110.f}, {800, 60})->transform();
            image("Back", g, {0, 0}, {1, 1}, {0, 0}, {0, 0}, bar, Image::Type::Sliced);
            Image* fill = image("Fill", g, {0, 0}, {1, 1}, {0, 0}, {-16, -16}, bar, Image::Type::Filled);
            fill->SetFillMethod(Image::FillMethod::Horizontal);
            fill->SetFillAmount(0.3f + 0.1f * i);
            if (i == 0) gauge = fill;
            image("Frame", g, {0, 0}, {1, 1}, {0, 0}, {0, 0}, panel, Image::Type::Sliced)->SetFillCenter(false);
            label("GaugeText", g, {0, 50}, "x2");
        }
        // The boost indicator, a radial gauge.
        Image* boost = image("Boost", root->transform(), {1, 0}, {1, 0}, {-160, 160}, {200, 200}, icon, Image::Type::Filled);
        boost->SetFillMethod(Image::FillMethod::Radial360);
        boost->SetFillAmount(0.6f);
        label("BoostText", boost->transform(), {0, 0}, "BOOST");
        // A bottom bar of buttons with icons and captions.
        Transform* bottom = image("BottomBar", root->transform(), {0, 0}, {1, 0}, {0, 100}, {-40, 160}, panel,
                                  Image::Type::Sliced)->transform();
        bottom->gameObject()->AddComponent<CanvasGroup>();
        for (int i = 0; i < 3; ++i) {
            Image* b = image("Button", bottom, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300.f + i * 300.f, 0}, {260, 120}, panel,
                             Image::Type::Sliced);
            b->gameObject()->AddComponent<Button>();
            image("Icon", b->transform(), {0, 0.5f}, {0, 0.5f}, {60, 0}, {72, 72}, icon, Image::Type::Simple);
            if (i < 2) label("Caption", b->transform(), {40, 0}, i ? "Retry" : "Menu");
        }
        image("Finger", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {160, 160}, icon, Image::Type::Simple);
        image("Flame", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 0}, {100, 100}, icon, Image::Type::Simple);
        // The drawing guide's hand and the start and checkpoint markers over the track.
        for (int i = 0; i < 8; ++i)
            image("Guide", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-350.f + i * 100.f, -450}, {80, 80}, icon,
                  Image::Type::Simple);
        label("Hint", root->transform(), {0, -560}, "Draw your route");
        image("Flag", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 0}, {100, 100}, icon, Image::Type::Simple);
        for (int i = 0; i < 3; ++i)
            followers.push_back(image("CarMarker", root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {90, 90},
                                      icon, Image::Type::Simple)->transform());
        engine.Frame(1.f / 60.f);
        Frame();
        Frame();
    }
    // One frame of the UI: its layout, geometry and batches, then the draw lists to the back end.
    void Frame() {
        ++Time::Mutable().frameCount;
        ui->Update();
        ui->Draw(backend);
    }
};

void Report(benchmark::State& state, Hud& hud, long allocs, std::size_t uploads) {
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocs) / n;
    state.counters["uploads/frame"] = static_cast<double>(uploads) / n;
    state.counters["drawCalls"] = hud.ui->stats().drawCalls;
    state.counters["vertices"] = static_cast<double>(hud.ui->drawLists().front()->vertices.size());
    state.counters["elements"] = hud.elements;
    state.counters["labels"] = hud.labels;
}

void BM_HudUnchanged(benchmark::State& state) {
    Hud hud;
    const std::size_t uploads = hud.backend.uploads;
    const long before = allocations.load();
    for (auto _ : state) hud.Frame();
    Report(state, hud, allocations.load() - before, hud.backend.uploads - uploads);
}
BENCHMARK(BM_HudUnchanged);

void BM_HudOneCounterChanging(benchmark::State& state) {
    Hud hud;
    // The texts a counter shows, made beforehand: the benchmark measures the UI, not to_string.
    std::vector<std::string> values;
    for (int i = 0; i < 1000; ++i) values.push_back(std::to_string(1250 + i));
    std::size_t i = 0;
    for (int warm = 0; warm < 1000; ++warm) {
        hud.counter->SetText(values[warm]);
        hud.Frame();
    }
    const std::size_t uploads = hud.backend.uploads;
    const long before = allocations.load();
    for (auto _ : state) {
        hud.counter->SetText(values[i++ % values.size()]);
        hud.Frame();
    }
    Report(state, hud, allocations.load() - before, hud.backend.uploads - uploads);
}
BENCHMARK(BM_HudOneCounterChanging);

void BM_HudGaugeFillingAndMarkerMoving(benchmark::State& state) {
    Hud hud;
    float t = 0.f;
    for (int warm = 0; warm < 100; ++warm) hud.Frame();
    const long before = allocations.load();
    for (auto _ : state) {
        t += 0.001f;
        hud.gauge->SetFillAmount(t - static_cast<float>(static_cast<int>(t)));
        hud.marker->SetAnchoredPosition({415.f, 10.f * (t - static_cast<float>(static_cast<int>(t)))});
        hud.Frame();
    }
    Report(state, hud, allocations.load() - before, 0);
}
BENCHMARK(BM_HudGaugeFillingAndMarkerMoving);

// One race frame of the HUD: markers follow the cars, the animator re-writes the screen's pose,
// the score shows its next number. `drawn`: a renderer draws the HUD (geometry and batches).
void RaceHud(benchmark::State& state, bool drawn) {
    Hud hud;
    std::vector<std::string> values;
    for (int i = 0; i < 1000; ++i) values.push_back(std::to_string(1000 + i));
    std::size_t frame = 0;
    auto step = [&] {
        const float t = static_cast<float>(frame % 1000) * 0.01f;
        for (std::size_t i = 0; i < hud.followers.size(); ++i)
            hud.followers[i]->SetLocalPosition({100.f * static_cast<float>(i) + 40.f * t, -300.f + 30.f * t, 0.f});
        hud.screen->SetLocalScale(hud.screen->localScale());
        hud.counter->SetText(values[frame++ % values.size()]);
        ++Time::Mutable().frameCount;
        hud.ui->Update();
        if (drawn) hud.ui->Draw(hud.backend);
    };
    for (int warm = 0; warm < 1000; ++warm) step();
    const std::size_t uploads = hud.backend.uploads;
    const long before = allocations.load();
    for (auto _ : state) step();
    const long allocs = allocations.load() - before;
    if (drawn) {
        state.counters["rebuilt/frame"] = hud.ui->stats().graphicsRebuilt;
        state.counters["moved/frame"] = hud.ui->stats().graphicsMoved;
    }
    Report(state, hud, allocs, hud.backend.uploads - uploads);
}
void BM_RaceHudHeadless(benchmark::State& state) { RaceHud(state, false); }
void BM_RaceHudDrawn(benchmark::State& state) { RaceHud(state, true); }
BENCHMARK(BM_RaceHudHeadless);
BENCHMARK(BM_RaceHudDrawn);

}  // namespace
}  // namespace lapline::ui

void BM_BleedIconAtlasPage(benchmark::State& state) {
    const std::string file = lapline::ContentDir::Find("ui/atlas/icons_0.png");
    lapline::Image page;
    std::string error;
    if (file.empty() || !lapline::Image::LoadPng(file, page, error)) {
        state.SkipWithError("the icon atlas page is not built");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        lapline::Image img = page;
        state.ResumeTiming();
        lapline::ui::BleedColours(img);
        benchmark::DoNotOptimize(img.data().data());
    }
}
BENCHMARK(BM_BleedIconAtlasPage)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
