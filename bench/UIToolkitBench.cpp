// Toolkit UI costs on a full-screen HUD (60 images, 12 labels, 8 buttons): the per-frame question
// of the game's touch listener, whether a touch began on a control (UIUtils::IsInputBlocked),
// over empty space and over a button; a counter writing a new formatted value to its label; and a
// formatted lookup of the current locale. Each reports its heap allocations per call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "services/localization/LocalizationManager.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIUtils.h"

#include "bench/AllocationCounter.h"

using namespace lapline;

namespace {

// A portrait HUD: a grid of 60 icons, 12 labels, 8 buttons along the bottom.
struct Hud {
    Scene scene{"hud"};
    Engine engine{scene};
    ui::UISystem ui{engine, nullptr};
    UIIncrementableCounter* counter = nullptr;
    UIIncrementableCounter* score = nullptr;  // a plain number, as the race's score

    Hud() {
        Log::SetStderrLevel(LogLevel::Error);
        Time::Reset();
        Screen::SetSize(540, 960);
        GameObject* canvas = GameObject::Create("Canvas", &scene);
        canvas->AddComponent<ui::Canvas>();
        auto rect = [&](const std::string& name, glm::vec2 at, glm::vec2 size) {
            GameObject* go = GameObject::Create(name, canvas->transform());
            auto* r = go->AddComponent<ui::RectTransform>();
            r->SetAnchoredPosition(at);
            r->SetSizeDelta(size);
            return go;
        };
        for (int i = 0; i < 60; ++i) rect("Icon", {-450.f + 90.f * (i % 10), 300.f + 90.f * (i / 10)}, {80, 80})->AddComponent<ui::Image>();
        for (int i = 0; i < 12; ++i) {
            GameObject* go = rect("Label", {-300.f + 200.f * (i % 4), -100.f - 80.f * (i / 4)}, {180, 60});
            go->AddComponent<ui::Text>()->SetText("LEVEL 12");
            auto* wrapper = go->AddComponent<TextWrapper>();
            if (i == 0) {
                counter = go->AddComponent<UIIncrementableCounter>();
                counter->text = wrapper;
                counter->strFormat = "+{0}";
            } else if (i == 1) {
                score = go->AddComponent<UIIncrementableCounter>();
                score->text = wrapper;
            }
        }
        for (int i = 0; i < 8; ++i) {
            GameObject* go = rect("Button", {-420.f + 120.f * i, -850.f}, {110, 110});
            go->AddComponent<ui::Image>();
            go->AddComponent<ui::Button>();
        }
        engine.Frame(1 / 60.f);
    }
};

// Screen pixels of a canvas point (the canvas is 1080×1920 units over 540×960 pixels).
glm::vec2 ScreenOf(glm::vec2 canvasPoint) { return glm::vec2(270.f, 480.f) + canvasPoint * 0.5f; }

void IsInputBlocked(benchmark::State& state, glm::vec2 canvasPoint, bool expected) {
    Hud hud;
    const glm::vec2 p = ScreenOf(canvasPoint);
    if (UIUtils::IsInputBlocked(p) != expected) {
        state.SkipWithError("the point does not hit what it should");
        return;
    }
    const long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(UIUtils::IsInputBlocked(p));
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_IsInputBlockedOverEmptySpace(benchmark::State& state) { IsInputBlocked(state, {0.f, -500.f}, false); }
void BM_IsInputBlockedOverAButton(benchmark::State& state) { IsInputBlocked(state, {-420.f, -850.f}, true); }

// A counter showing a new value: format, wrapper, label (the label's rebuild happens in the UI's
// update, measured by the engine's HUD benchmark).
void BM_CounterShowsANewValue(benchmark::State& state) {
    Hud hud;
    std::int64_t v = 1000;
    const long before = allocations.load();
    for (auto _ : state) hud.counter->Init(++v);
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

// The race's score counting: a new plain number every frame, then the UI's frame (headless: the
// layout; nothing draws, so no label is shaped).
void BM_ScoreCountingEachFrame(benchmark::State& state) {
    Hud hud;
    std::int64_t v = 0;
    auto step = [&] {
        hud.score->SetTargetValue(v += 7);
        hud.score->incDuration = 0.f;
        hud.score->Update();
        ++Time::Mutable().frameCount;
        hud.ui.Update();
    };
    for (int warm = 0; warm < 100; ++warm) step();
    const long before = allocations.load();
    for (auto _ : state) step();
    if (hud.score->currentValue() != v) state.SkipWithError("the counter did not show its target");
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                        benchmark::Counter::kAvgIterations);
}

void BM_LocalizeFormat(benchmark::State& state) {
    Scene scene("loc");
    GameObject* go = GameObject::Create("Localization", &scene);
    go->SetActive(false);
    auto* manager = go->AddComponent<LocalizationManager>();
    manager->localesList = AssetDatabase::Load<LocalesList>("defs/locales/LocalesList.json");
    manager->autoSetLang = false;
    go->SetActive(true);
    manager->SetLanguage(SystemLanguage::French);
    const std::vector<std::string> args = {"2", "3"};
    if (manager->LocalizeFormat("hud.laps", args) != "TOUR 2/3") {
        state.SkipWithError("unexpected text");
        return;
    }
    const long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(manager->LocalizeFormat("hud.laps", args));
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_IsInputBlockedOverEmptySpace);
BENCHMARK(BM_IsInputBlockedOverAButton);
BENCHMARK(BM_CounterShowsANewValue);
BENCHMARK(BM_ScoreCountingEachFrame);
BENCHMARK(BM_LocalizeFormat);
BENCHMARK_MAIN();
