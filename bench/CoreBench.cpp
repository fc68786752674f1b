// Engine core costs: one Update dispatch per behaviour, cloning a prefab-sized subtree, world
// reads of a car-like hierarchy after its root moves, component lookups and event calls, and the
// per-frame work of particle effects that nothing draws.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Event.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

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

class Marker : public Component {
    LAPLINE_COMPONENT(Marker, Component)
};
class Spinner : public Behaviour {
    LAPLINE_COMPONENT(Spinner, Behaviour)
};
class Wheel : public Spinner {
    LAPLINE_COMPONENT(Wheel, Spinner)
};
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

// As in a race: about two in five behaviours switched off (screens and effects at rest), in
// among the others. Args: behaviours, and whether each one's memory lies far from the next.
static void BM_UpdateDispatchSomeOff(benchmark::State& state) {
    Scene scene;
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<char[]>> gaps;  // spreads the components over memory
    std::vector<Ticker*> tickers;
    for (int i = 0; i < n; ++i) {
        tickers.push_back(GameObject::Create("t", &scene)->AddComponent<Ticker>());
        if (state.range(1)) gaps.push_back(std::make_unique<char[]>(4096));
    }
    scene.RunPendingStarts();
    for (int i = 0; i < n; ++i)
        if (i % 5 == 1 || i % 5 == 3) tickers[static_cast<std::size_t>(i)]->SetEnabled(false);
    for (auto _ : state) scene.RunUpdate();
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatchSomeOff)->Args({72, 1})->Args({10000, 0})->Args({10000, 1});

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

// A car: a root turned every step and a dozen children in two levels (model, wheels, effects,
// colliders) whose world placement is read after each turn, as colliders and trails read theirs.
static void BM_ChildReadsAfterParentWrite(benchmark::State& state) {
    Scene scene;
    GameObject* car = GameObject::Create("car", &scene);
    std::vector<Transform*> children;
    for (int i = 0; i < 4; ++i) {
        GameObject* part = GameObject::Create("part", car->transform());
        part->transform()->SetLocalPosition({float(i), 0.5f, 1.f});
        children.push_back(part->transform());
        for (int k = 0; k < 2; ++k) {
            GameObject* leaf = GameObject::Create("leaf", part->transform());
            leaf->transform()->SetLocalPosition({0.f, float(k), 0.25f});
            leaf->transform()->SetLocalEulerAngles({0.f, 30.f * k, 0.f});
            children.push_back(leaf->transform());
        }
    }
    float angle = 0.f;
    for (auto _ : state) {
        angle += 0.5f;
        car->transform()->SetPositionAndRotation({angle, 0.f, 0.f}, glm::angleAxis(angle, glm::vec3(0.f, 1.f, 0.f)));
        for (Transform* t : children) {
            benchmark::DoNotOptimize(t->localToWorldMatrix());
            benchmark::DoNotOptimize(t->version());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(children.size()));
}
BENCHMARK(BM_ChildReadsAfterParentWrite);

// As the race does: cars under a shared parent are placed every step, and their world
// positions (only those) are read a few times before the next placement.
static void BM_PositionReadsAfterWrite(benchmark::State& state) {
    Scene scene;
    GameObject* level = GameObject::Create("level", &scene);
    level->transform()->SetLocalPosition({0.f, -1.f, 3.f});
    std::vector<Transform*> cars;
    for (int i = 0; i < 5; ++i) {
        GameObject* car = GameObject::Create("car", level->transform());
        for (int k = 0; k < 6; ++k) GameObject::Create("part", car->transform())->transform()->SetLocalPosition({k, 0.5f, 1.f});
        cars.push_back(car->transform());
    }
    float angle = 0.f;
    for (auto _ : state) {
        angle += 0.01f;
        for (Transform* car : cars) {
            car->SetPositionAndRotation({angle, 0.f, 2.f * angle}, glm::angleAxis(angle, glm::vec3(0.f, 1.f, 0.f)));
            for (int r = 0; r < 3; ++r) benchmark::DoNotOptimize(car->position());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cars.size()));
}
BENCHMARK(BM_PositionReadsAfterWrite);

// A lookup of the last of five components, and of a base class the component derives from.
static void BM_GetComponent(benchmark::State& state) {
    Scene scene;
    GameObject* go = GameObject::Create("holder", &scene);
    go->AddComponent<Ticker>();
    go->AddComponent<Marker>();
    go->AddComponent<Ticker>();
    go->AddComponent<Wheel>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(go->GetComponent<Wheel>());
        benchmark::DoNotOptimize(go->GetComponent<Spinner>());
        benchmark::DoNotOptimize(go->GetComponent<Marker>());
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_GetComponent);

// One call of an event with eight listeners that capture a little state.
static void BM_EventInvoke8(benchmark::State& state) {
    Event<int> e;
    std::int64_t sum = 0;
    const std::int64_t k0 = 1, k1 = 2, k2 = 3;
    for (int i = 0; i < 8; ++i) e.Subscribe([&sum, k0, k1, k2, i](int v) { sum += v * (k0 + k1 + k2 + i); });
    for (auto _ : state) e.Invoke(1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_EventInvoke8);

// Ten effects as on a race's cars (dust, sparks: world space, a steady rate, particles of a
// second or so), frames played headless: emission and ageing only, nothing drawn.
static void BM_ParticlesUndrawn(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    Engine engine(scene);
    for (int i = 0; i < 10; ++i) {
        GameObject* go = GameObject::Create("fx", &scene);
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->simulationSpace = ParticleSystem::SimulationSpace::World;
        ps->rateOverTime = 25.f;
        ps->startLifetime = 0.8f + 0.05f * i;
        ps->gravityModifier = 0.3f;
        go->SetActive(true);
    }
    for (int f = 0; f < 120; ++f) engine.Frame(1.f / 60.f);
    for (auto _ : state) engine.Frame(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ParticlesUndrawn);

BENCHMARK_MAIN();
