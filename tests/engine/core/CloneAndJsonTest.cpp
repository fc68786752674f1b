/*
 * Exercises copying of object trees, reading and writing of JSON, and building of templates from
 * JSON. The records and components here list their data in a Fields method, and the visitor passed
 * to it decides whether a value is written out, read in or checked. Linker mixes references, a
 * nested record, an enum, wide integers and a curve, so it serves the clone, round-trip and prefab
 * tests alike. The error tests compare whole messages, so the file name, the field path and the
 * wording are all part of what is pinned. Ticker covers a copy placed at a position while an
 * engine runs the original.
 */
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonFields.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"

using namespace lapline;

namespace {
enum class Mode { Slow = 0, Fast = 1 };

struct Tuning {
    float speed = 35.f;
    std::vector<int> gears{1, 2};
    void Fields(FieldVisitor& v) {
        v("speed", speed);
        v("gears", gears);
    }
};

// The two awake members are not visited by Fields, so they tell what happened to this very
// instance. The clone and prefab tests rely on that to see whether and when Awake ran.
class Linker : public Behaviour {
    LAPLINE_COMPONENT(Linker, Behaviour)
public:
    Ref<Linker> inside;        // points within the copied subtree
    Ref<GameObject> outside;   // points elsewhere
    Ref<Transform> self;
    Tuning tuning;
    Mode mode = Mode::Slow;
    std::int64_t coins = 0;
    glm::vec3 offset{0.f};
    Color tint;
    AnimationCurve curve;
    std::string label;
    int awakeCalls = 0;
    float awakeSpeed = 0.f;
    // Keeps the speed as it stood when the hook ran. A later look at tuning could not tell whether
    // the value came before or after Awake.
    void Awake() override { ++awakeCalls; awakeSpeed = tuning.speed; }
    // The base is visited first, then the members under the keys that the JSON in these tests
    // uses. A member missing from this list would not reach the writer or be filled by the reader.
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("inside", inside);
        v("outside", outside);
        v("self", self);
        v("tuning", tuning);
        v("mode", mode);
        v("coins", coins);
        v("offset", offset);
        v("tint", tint);
        v("curve", curve);
        v("label", label);
    }
};
LAPLINE_REGISTER_COMPONENT(Linker)
}  // namespace

// Copies a two-level tree and checks that references into the tree point at the copies, while a
// reference to an object beside it still points at that same object.
TEST(Clone, RemapsInsideReferencesKeepsOutsideOnesAndCopiesFields) {
    Scene scene;
    GameObject* elsewhere = GameObject::Create("elsewhere", &scene);
    GameObject* root = GameObject::Create("root", &scene);
    GameObject* child = GameObject::Create("child", root->transform());
    auto* a = root->AddComponent<Linker>();
    auto* b = child->AddComponent<Linker>();
    a->inside = b;
    a->outside = elsewhere;
    a->self = child->transform();
    // The original's Awake already ran inside AddComponent, when speed was still 35. An awakeSpeed
    // of 47 in the copy can therefore come only from a field that was filled before the copy's own
    // Awake.
    a->tuning.speed = 47.f;
    a->tuning.gears = {3, 4, 5};
    a->mode = Mode::Fast;
    // The value is 1099511627783, which needs more than 32 bits; cut down to an int it would
    // become 7.
    a->coins = (1ll << 40) + 7;
    a->curve = AnimationCurve::Linear(0, 0, 1, 2);
    // By now the child's own Linker has had its Awake, so its count is 1. The 0 expected in the
    // copy shows both that the count is not carried over and that an inactive copy gets no Awake.
    child->SetActive(false);

    GameObject* copy = Instantiate(*root);
    auto* ca = copy->GetComponent<Linker>();
    auto* cb = copy->transform()->Find("child")->gameObject()->GetComponent<Linker>();
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->inside.get(), cb);
    EXPECT_EQ(ca->outside.get(), elsewhere);
    EXPECT_EQ(ca->self.get(), cb->transform());
    EXPECT_EQ(ca->tuning.gears, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(ca->mode, Mode::Fast);
    EXPECT_EQ(ca->coins, (1ll << 40) + 7);
    // The line runs from value 0 at time 0 to value 2 at time 1, so halfway it gives 1. A default
    // curve left in place of the copied one would not be expected to match.
    EXPECT_FLOAT_EQ(ca->curve.Evaluate(0.5f), 1.f);
    EXPECT_EQ(ca->awakeCalls, 1);
    EXPECT_FLOAT_EQ(ca->awakeSpeed, 47.f) << "fields are in place before Awake";
    EXPECT_EQ(cb->awakeCalls, 0) << "an inactive copy runs no creation hook";
    EXPECT_FALSE(cb->gameObject()->activeSelf());
}

// Writes a component through its own Fields, dumps it to text, parses that text and reads it into
// a second component, so both directions share one declaration of the keys.
TEST(Json, RoundTripThroughFieldDeclaration) {
    Scene scene;
    GameObject* go = GameObject::Create("go", &scene);
    auto* l = go->AddComponent<Linker>();
    l->tuning.speed = 12.5f;
    // This is 2^53 + 1. Passing through a double would round it to 9007199254740992, and the
    // equality check after reading would fail.
    l->coins = 9007199254740993ll;  // beyond double precision
    l->offset = {1, -2, 3};
    l->tint = Color{0.25f, 0.5f, 1.f, 1.f};
    // The quote and the backslash must be escaped in the text and restored on reading. The spaces
    // in this label also serve the layout check on the dumped text below.
    l->label = "quote \" and \\ slash";
    l->mode = Mode::Fast;
    Json out = Json::object();
    JsonWriter w(out);
    l->Fields(w);
    const std::string text = out.dump();
    // The first space after the key "tuning" must be the same one as the first after "label",
    // which lies inside the label's own text. That holds only if label is written after tuning, as
    // Fields declares them, and if the output between the two has no spaces.
    EXPECT_EQ(text.find(' ', text.find("\"tuning\"")), text.find(' ', text.find("\"label\""))) << text;

    auto* back = GameObject::Create("back", &scene)->AddComponent<Linker>();
    Json parsed;
    std::string perr;
    ASSERT_TRUE(ParseJson(text, parsed, perr));
    ContentErrors errors;
    // The callback stands in for reference lookup: it clears the reference and returns true, which
    // counts as resolved. That suits this test, since none of the references on the written
    // component was set.
    JsonReader r(parsed, "mem", errors, false, [](const Json&, RefAccess& ref, std::string&) { ref.Clear(); return true; });
    back->Fields(r);
    r.Finish();
    EXPECT_TRUE(errors.ok()) << errors.errors[0];
    EXPECT_EQ(back->coins, 9007199254740993ll);
    EXPECT_FLOAT_EQ(back->tuning.speed, 12.5f);
    EXPECT_EQ(back->offset, glm::vec3(1, -2, 3));
    EXPECT_EQ(back->label, l->label);
    EXPECT_EQ(back->mode, Mode::Fast);
    EXPECT_TRUE(back->tint.NearlyEquals(l->tint));
}

// Reading goes on after a bad value, so one pass reports both the wrong speed and the wrong second
// gear, the latter with its zero-based index. A key that the record does not declare gives a
// warning and leaves the error count alone.
TEST(Json, ErrorsNameFileAndFieldUnknownFieldsWarn) {
    Tuning t;
    Json in = Json::parse(R"({"speed": "fast", "gears": [1, "x"], "colour": 3})");
    ContentErrors errors;
    ReadRecord(in, t, "defs/Core.json", errors, false);
    ASSERT_EQ(errors.errors.size(), 2u);
    EXPECT_EQ(errors.errors[0], "defs/Core.json: speed: expected a number");
    EXPECT_EQ(errors.errors[1], "defs/Core.json: gears[1]: expected an integer");
    ASSERT_EQ(errors.warnings.size(), 1u);
    EXPECT_NE(errors.warnings[0].find("colour"), std::string::npos);
    // With the last argument true, a declared field that is absent from the JSON is an error. The
    // tests that pass false leave fields out freely and get no error for them.
    ContentErrors strict;
    Tuning t2;
    ReadRecord(Json::parse(R"({"speed": 3})"), t2, "d.json", strict, true);
    ASSERT_EQ(strict.errors.size(), 1u);
    EXPECT_EQ(strict.errors[0], "d.json: gears: missing field");
}

// A 32-bit field takes whole numbers within its range, written as integers or as whole floats;
// anything beyond the range is an error, not a wrapped or undefined value.
TEST(Json, ThirtyTwoBitIntegersOutsideTheirRangeAreErrors) {
    // Narrowing without a check would turn 2147483648 into -2147483648 and 18446744073709551615
    // into -1, both plausible looking values. The cases 1e20 and -3e9 arrive as floating point,
    // where a cast to int outside its range is undefined, so the range has to be tested before the
    // cast. 2.5 is in range but not whole and gets a different message.
    const struct {
        const char* gears;
        int value;  // when accepted
        const char* error;
    } cases[] = {
        {"[3.0]", 3, nullptr},
        {"[-2147483648]", INT32_MIN, nullptr},
        {"[2147483648]", 0, "d.json: gears[0]: expected a 32-bit integer"},
        {"[18446744073709551615]", 0, "d.json: gears[0]: expected a 32-bit integer"},
        {"[1e20]", 0, "d.json: gears[0]: expected a 32-bit integer"},
        {"[-3e9]", 0, "d.json: gears[0]: expected a 32-bit integer"},
        {"[2.5]", 0, "d.json: gears[0]: expected an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gears);
        Tuning t;
        ContentErrors errors;
        ReadRecord(Json::parse(std::string(R"({"speed": 1, "gears": )") + c.gears + "}"), t, "d.json", errors);
        if (!c.error) {
            EXPECT_TRUE(errors.ok());
            // The accepted element replaces the default gears {1, 2} instead of being appended to
            // them.
            EXPECT_EQ(t.gears, std::vector<int>{c.value});
        } else {
            EXPECT_EQ(errors.errors, std::vector<std::string>{c.error});
        }
    }
}

// Float fields take finite numbers within the float range: a larger one would become infinity.
// Every kind of float-based field is checked, and the message names the file and the field.
TEST(Json, NumbersBeyondTheFloatRangeAreErrors) {
    struct Holder {
        float f = 1.f;
        glm::vec3 v{0.f};
        glm::quat q{1, 0, 0, 0};
        Color c;
        AnimationCurve curve;
        double d = 0.;
        void Fields(FieldVisitor& fv) {
            fv("f", f);
            fv("v", v);
            fv("q", q);
            fv("c", c);
            fv("curve", curve);
            fv("d", d);
        }
    };
    // The first case holds values near the float limit of about 3.4028e38, which must pass. Its
    // quaternion has parts of 1e30, whose squares of 1e60 do not fit a float, so the length has to
    // be worked out in a way that avoids squaring them as floats. For the quaternion, colour and
    // curve, a number that is too large gets the same message as a wrong shape.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"f": 3.4e38, "v": [-3.4e38, 0, 1], "q": [1e30, 0, 0, 1e30]})", nullptr},
        {R"({"f": 1e39})", "h.json: f: expected a finite number within the float range"},
        {R"({"f": -1e300})", "h.json: f: expected a finite number within the float range"},
        {R"({"v": [0, 1e39, 0]})", "h.json: v: expected a finite number within the float range in each element"},
        {R"({"q": [0, 0, 0, 1e40]})", "h.json: q: expected [x, y, z, w] or {\"euler\": [x, y, z]}"},
        {R"({"q": {"euler": [0, 1e39, 0]}})", "h.json: q: expected [x, y, z, w] or {\"euler\": [x, y, z]}"},
        {R"({"c": [1, 1, 1e39]})", "h.json: c: expected a colour \"#rrggbb\" or [r, g, b, a]"},
        {R"({"curve": [[0, 1], [1e39, 2]]})", "h.json: curve: expected curve keys [time, value] or [time, value, inTangent, outTangent]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Holder h;
        ContentErrors errors;
        ReadRecord(Json::parse(c.json), h, "h.json", errors, false);
        if (!c.error) {
            EXPECT_TRUE(errors.ok()) << errors.errors[0];
            EXPECT_FLOAT_EQ(h.f, 3.4e38f);
            EXPECT_NEAR(glm::length(h.q), 1.f, 1e-6f) << "normalised without overflowing";
        } else {
            EXPECT_EQ(errors.errors, std::vector<std::string>{c.error});
            // This holds for each refused case: either f itself was refused, or the JSON has no f,
            // and both leave the default of 1.
            EXPECT_EQ(h.f, 1.f) << "a refused value is not stored";
        }
    }
}

// A ranged field keeps values within its bounds; outside (or NaN) is an error naming the field.
TEST(Json, RangedFieldsRefuseValuesOutsideTheirRange) {
    // For the vector field the bounds apply to each element separately, so [0, 11] fails on its
    // second element alone.
    struct Holder {
        float step = 0.1f;
        int passes = 2;
        glm::vec2 span{0.f};
        void Fields(FieldVisitor& v) {
            v.Ranged("step", step, 0.001f, 1.f);
            v.Ranged("passes", passes, 0, 8);
            v.Ranged("span", span, glm::vec2(-10.f), glm::vec2(10.f));
        }
    };
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"step": 0.001, "passes": 8, "span": [-10, 10]})", nullptr},
        {R"({"step": 1e-9})", "r.json: step: expected a value from 0.001 to 1"},
        {R"({"passes": 40})", "r.json: passes: expected a value from 0 to 8"},
        {R"({"span": [0, 11]})", "r.json: span: expected a value from [-10, -10] to [10, 10]"},
        {R"({"list": [{"passes": -1}]})", "r.json: list[0].passes: expected a value from 0 to 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Calling h.Fields directly puts the holder's keys at the top level of the JSON, with no
        // key for h itself. The list holds the same record one level down, so the same bad passes
        // value can be reported as "passes" or as "list[0].passes".
        struct Outer {
            Holder h;
            std::vector<Holder> list;
            void Fields(FieldVisitor& v) {
                h.Fields(v);
                v("list", list);
            }
        } o;
        ContentErrors errors;
        ReadRecord(Json::parse(c.json), o, "r.json", errors, false);
        if (!c.error) {
            EXPECT_TRUE(errors.ok());
            EXPECT_EQ(o.h.passes, 8);
        } else {
            EXPECT_EQ(errors.errors, std::vector<std::string>{c.error});
            // Passes keeps its default of 2 in the refused cases. In the list case the bad value
            // belongs to the list element, so the outer holder is not touched.
            EXPECT_EQ(o.h.passes, 2);
        }
    }
}

// Goes the whole way from JSON to a live object: the template is built without running hooks, then
// instantiated, and the copy must have its references, layer and fields in place.
TEST(Prefabs, TemplateFromJsonResolvesPathsAndInstantiates) {
    Scene scene;
    // The scene is a local, so the pointer set here is put back to null at the end of the test,
    // before the scene goes.
    Scene::SetCurrent(&scene);
    // The references name Body from a component on the root, while Body itself is described later
    // under children. They have to resolve although their target comes after them in the text. The
    // self field is a Transform reference and needs no component key.
    Json node = Json::parse(R"({
      "name": "Car", "layer": 3,
      "components": [{"type": "Linker", "inside": {"ref": "Body", "component": "Linker"},
                      "self": {"ref": "Body"}, "tuning": {"speed": 9, "gears": [7]}}],
      "children": [{"name": "Body", "active": false, "transform": {"localPosition": [0, 1, 0]},
                    "components": [{"type": "Linker", "label": "body"}]}]
    })");
    ContentErrors errors;
    GameObject* tmpl = Prefabs::FromJson(node, "prefabs/Car.json", errors);
    ASSERT_TRUE(tmpl) << (errors.errors.empty() ? "" : errors.errors[0]);
    EXPECT_EQ(tmpl->GetComponent<Linker>()->awakeCalls, 0) << "templates run no hooks";
    GameObject* car = Instantiate(*tmpl);
    auto* l = car->GetComponent<Linker>();
    EXPECT_EQ(car->layer(), 3);
    EXPECT_EQ(l->awakeCalls, 1);
    EXPECT_EQ(l->inside->label, "body");
    // The parent check tells the copy's Body from the template's: a reference still pointing into
    // the template would have the template root as its parent.
    EXPECT_EQ(l->inside->gameObject()->parent(), car);
    EXPECT_EQ(l->self->localPosition(), glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(l->tuning.speed, 9.f);

    ContentErrors bad;
    // An unknown component type makes the whole node fail with a null result, and the message
    // gives the path down to the type key.
    EXPECT_EQ(Prefabs::FromJson(Json::parse(R"({"components": [{"type": "Nope"}]})"), "prefabs/Bad.json", bad), nullptr);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.errors[0], "prefabs/Bad.json: components[0].type: unknown component type \"Nope\"");
    Scene::SetCurrent(nullptr);
}

// Authored node fields of the wrong kind are content errors with their path, never a throw.
TEST(Prefabs, NodeFieldsOfTheWrongKindAreErrors) {
    // The layer 4294967296 is 2^32, which would become 0 if cut to 32 bits and so pass for a valid
    // layer. The check must be made on the full value.
    const struct {
        const char* node;
        const char* error;
    } cases[] = {
        {R"({"name": 5})", "prefabs/Odd.json: name: expected a string"},
        {R"({"children": [{"name": ["Body"]}]})", "prefabs/Odd.json: children[0].name: expected a string"},
        {R"({"layer": 4294967296})", "prefabs/Odd.json: layer: expected an integer from 0 to 31"},
        {R"({"active": "yes"})", "prefabs/Odd.json: active: expected true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        ContentErrors errors;
        EXPECT_EQ(Prefabs::FromJson(Json::parse(c.node), "prefabs/Odd.json", errors), nullptr);
        ASSERT_EQ(errors.errors.size(), 1u);
        EXPECT_EQ(errors.errors[0], c.error);
    }
}

namespace {
// Counts its switch-offs and keeps a routine running; notes where it was at Awake.
class Ticker : public Behaviour {
    LAPLINE_COMPONENT(Ticker, Behaviour)
public:
    int disables = 0;
    int ticks = 0;
    // Starts at a value that is neither the origin nor the place the test uses, so a missing Awake
    // and an Awake that ran before placement both show up as a mismatch.
    glm::vec3 awakePosition{-1.f};
    void Awake() override { awakePosition = transform()->position(); }
    void OnDisable() override { ++disables; }
    // Waits before it counts, so ticks is still 0 after StartCoroutine and grows by one for each
    // frame that resumes it.
    Coroutine Tick() {
        for (;;) {
            co_await WaitForNextFrame();
            ++ticks;
        }
    }
};
LAPLINE_REGISTER_COMPONENT(Ticker)
}  // namespace

// A copy made at a place is placed before its creation hooks run, and copying a live object that
// way leaves the original alone: no switch-off, and its routines go on.
TEST(Clone, AtAPlaceLeavesALiveOriginalRunning) {
    Scene scene;
    Engine engine(scene);
    GameObject* original = GameObject::Create("original", &scene);
    auto* ticker = original->AddComponent<Ticker>();
    ticker->StartCoroutine(ticker->Tick());

    // The quaternion takes w first, so this is the identity rotation. The copy's Awake must
    // already see the position (5, 0, 7).
    GameObject* copy = Instantiator::Clone(*original, {5.f, 0.f, 7.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetComponent<Ticker>()->awakePosition, glm::vec3(5.f, 0.f, 7.f));
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(ticker->disables, 0);
    // The routine was started before the copy was made. One tick after this one frame shows that
    // cloning did not end it.
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(ticker->ticks, 1) << "the original's routine still runs";
    EXPECT_TRUE(original->activeInHierarchy());
}
