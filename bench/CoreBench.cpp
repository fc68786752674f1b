// Engine core costs: one Update dispatch per behaviour, and cloning a prefab-sized subtree.
#include <benchmark/benchmark.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace lapline;

namespace {
class Ticker : public Behaviour {
    LAPLINE_COMPONENT(Ticker, Behaviour)
public:
    void Update() override { ++ticks; }
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("speed", speed);
        v("offset", offset);
        v("target", target);
    }
    int ticks = 0;
    float speed = 1.f;
    glm::vec3 offset{0.f};
    Ref<Transform> target;
};
LAPLINE_REGISTER_COMPONENT(Ticker)
}  // namespace

static void BM_UpdateDispatch(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) GameObject::Create("t", &scene)->AddComponent<Ticker>();
    scene.RunPendingStarts();
    for (auto _ : state) scene.RunUpdate();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

static void BM_ClonePrefab50(benchmark::State& state) {
    Scene store("templates", false);
    Scene live;
    Scene::SetCurrent(&live);
    GameObject* root = GameObject::Create("root", &store);
    root->SetActive(false);
    // 50 objects in three levels, each with a behaviour that references its parent.
    std::vector<GameObject*> all{root};
    for (int i = 1; i < 50; ++i) {
        GameObject* parent = all[(i - 1) / 4];
        GameObject* go = GameObject::Create("n" + std::to_string(i), parent->transform());
        auto* t = go->AddComponent<Ticker>();
        t->target = parent->transform();
        all.push_back(go);
    }
    root->SetActive(true);
    for (auto _ : state) {
        GameObject* copy = Instantiate(*root);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        Scene::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    Scene::SetCurrent(nullptr);
}
BENCHMARK(BM_ClonePrefab50)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
