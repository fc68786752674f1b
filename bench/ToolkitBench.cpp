// Toolkit costs: one save of the player's record as the frame thread sees it (waiting for the
// crash-safe write with its fsyncs, or handing it to the background writer), a hand-out plus
// give-back of a warm pool, and the per-frame vibration request of a boosting player, with the heap
// allocations they make.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "engine/assets/Prefabs.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/SafeFile.h"
#include "game/app/SavedDataController.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/vibration/VibrationManager.h"

#include "bench/AllocationCounter.h"

using namespace lapline;

// Arg 0: the save waits for its write (SafeFile::Flush), as every save did on the frame thread;
// arg 1: the frame thread only hands it over, the writer being idle again before the next save
// (saves come seconds apart in a game).
static void BM_SaveData(benchmark::State& state) {
    const bool waits = state.range(0) == 0;
    Log::SetStderrLevel(LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "lapline-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    DataDir::SetOverride(pattern);
    Scene scene("bench");
    auto* saved = GameObject::Create("SavedData", &scene)->AddComponent<SavedDataController>();
    SavedData& data = saved->SavedData();
    data.inventory.SetCount(SavedDataTUType::LEVEL_IDX, 42);
    data.inventory.SetCount(SavedDataTUType::CURRENCY, 3'000'000'000LL);
    data.inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 0);
    std::vector<double> micros;
    bool ok = true;
    for (auto _ : state) {
        data.inventory.AddReward(SavedDataTUType::CURRENCY, 1);
        const auto t0 = std::chrono::steady_clock::now();
        ok = saved->SaveData() && ok;
        if (waits) ok = SafeFile::Flush() && ok;
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (!waits) {
            state.PauseTiming();
            ok = SafeFile::Flush() && ok;
            state.ResumeTiming();
        }
    }
    if (!ok) state.SkipWithError("a save failed");
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    DataDir::SetOverride("");
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Arg(0)->Arg(1);

static void BM_PoolHandOutAndGiveBack(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    Scene scene("bench");
    Scene::SetCurrent(&scene);
    ContentErrors errors;
    GameObject* coin = Prefabs::FromJson(
        Json::parse(R"({"name":"Coin","components":[{"type":"PooledObject"},{"type":"DelayedDestroy","delay":5}],
                        "children":[{"name":"Glow","components":[{"type":"PrefabSpawner"}]}]})"),
        "bench coin", errors);
    GameObject* managerObject = GameObject::Create("PoolsManager", &scene);
    managerObject->SetActive(false);
    GameObject* container = GameObject::Create("Pools", managerObject->transform());
    auto* manager = managerObject->AddComponent<PoolsManager>();
    manager->poolsContainer = container->transform();
    manager->preloadPrefabs.push_back(PreloadPrefab{coin->GetComponent<PooledObject>(), 4});
    managerObject->SetActive(true);
    GameObject* level = GameObject::Create("Level", &scene);
    // Warm-up: every copy has been out and back once.
    for (int i = 0; i < 8; ++i)
        PoolsManager::ReleaseObject(PoolsManager::InstantiatePrefab(coin, level->transform(), {}, {1, 0, 0, 0}, true));

    const long before = allocations.load();
    for (auto _ : state) {
        GameObject* c = PoolsManager::InstantiatePrefab(coin, level->transform(), {1.f, 0.f, 2.f}, {1, 0, 0, 0}, true);
        benchmark::DoNotOptimize(c);
        PoolsManager::ReleaseObject(c);
    }
    state.counters["allocs_per_iter"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    Scene::DestroyImmediate(coin);
}
BENCHMARK(BM_PoolHandOutAndGiveBack)->Unit(benchmark::kNanosecond);

// The player's SMALL vibration asked for on every frame of a boost, as in a race: most requests
// fall within the minimum delay of the last one and are dropped, one in six plays. Standard error
// shows warnings only, as in a player's run.
static void BM_VibrateEveryFrameWhileBoosting(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    VibrationManager::ResetForTests();
    Time::Reset();
    const long before = allocations.load();
    for (auto _ : state) {
        Time::Mutable().time += 1.f / 60.f;
        VibrationManager::Vibrate(VibrationType::SMALL);
    }
    state.counters["allocs_per_iter"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    Log::SetStderrLevel(LogLevel::Error);
}
BENCHMARK(BM_VibrateEveryFrameWhileBoosting)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
