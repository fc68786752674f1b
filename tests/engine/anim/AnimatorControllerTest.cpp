/*
 * Checks how controller JSON becomes an AnimatorController and how an Animator gets one from
 * content. The parameterized test feeds FromJson one mistaken document per row and compares the
 * start of the first error. The test after it reads back values that FromJson works out when the
 * content leaves them out. The last test writes a controller file into a temporary content folder,
 * fills an Animator's fields through a JsonReader, then runs engine frames to see the object turn.
 * That test redirects the content folder and uses the shared asset cache, so it clears the cache
 * at both ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AnimTestPanel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/TempFolder.h"

using namespace lapline;

namespace {

// One row of the table below. The name becomes the suffix of the generated test's name, so it must
// be unique within the table and hold nothing but letters, digits and underscores.
struct BadController {
    const char* name;
    const char* json;
    const char* error;  // expected "<file>: <path>: <what>" (a prefix of the first error)
};

// Needs no state of its own; it ties the test body to the rows, which arrive through GetParam().
class MalformedController : public ::testing::TestWithParam<BadController> {};

// Authoring mistakes are content errors naming the file, the field and what is wrong, and no
// controller is made.
TEST_P(MalformedController, IsRejectedWithFileAndField) {
    ContentErrors errors;
    // The text in the rows is well-formed JSON, so Json::parse gets through it and the mistake is
    // left for FromJson to find and report.
    auto c = AnimatorController::FromJson(Json::parse(GetParam().json), "anim/Menu.json", errors);
    EXPECT_FALSE(c);
    // Must stop the test here, because the next line indexes the first error.
    ASSERT_FALSE(errors.errors.empty());
    // rfind with position 0 can match only at the very start, so this is a prefix test. It lets a
    // row such as WrongFieldType name the field and leave the rest of the wording open.
    EXPECT_EQ(errors.errors[0].rfind(GetParam().error, 0), 0u) << errors.errors[0];
}

// The first error alone is compared, so a row should be valid apart from its one mistake.
// UnknownDestination, for instance, has an exit time, as otherwise the rule that a transition
// needs a condition or an exit time would be broken too.
INSTANTIATE_TEST_SUITE_P(
    Anim, MalformedController,
    ::testing::Values(
        BadController{"UnknownParameterType", R"({"parameters": [{"name": "A", "type": "boolean"}]})",
                      "anim/Menu.json: parameters[0].type: expected \"float\", \"int\", \"bool\" or \"trigger\""},
        BadController{"DuplicateParameter",
                      R"({"parameters": [{"name": "A", "type": "bool"}, {"name": "A", "type": "int"}]})",
                      "anim/Menu.json: parameters[1].name: a second parameter named \"A\""},
        BadController{"WrongFieldType", R"({"states": [{"name": "S", "speed": "fast"}]})",
                      "anim/Menu.json: states[0].speed:"},
        BadController{"UnknownClip", R"({"states": [{"name": "S", "clip": "Nope"}]})",
                      "anim/Menu.json: states[0].clip: no clip named \"Nope\""},
        BadController{"UnknownDestination",
                      R"({"states": [{"name": "S", "transitions": [{"to": "T", "hasExitTime": true}]}]})",
                      "anim/Menu.json: states[0].transitions[0].to: no state named \"T\""},
        BadController{"TransitionThatWouldFireEveryFrame", R"({"states": [{"name": "S", "transitions": [{"to": "S"}]}]})",
                      "anim/Menu.json: states[0].transitions[0].conditions: a transition needs a condition or an exit time"},
        BadController{"AnyStateWithoutCondition", R"({"states": [{"name": "S"}], "anyState": [{"to": "S"}]})",
                      "anim/Menu.json: anyState[0].conditions: a transition from any state needs a condition"},
        BadController{"ModeThatDoesNotFitTheParameter",
                      R"({"parameters": [{"name": "Go", "type": "trigger"}],
                          "states": [{"name": "S", "transitions": [{"to": "S", "conditions": [{"parameter": "Go", "mode": "greater"}]}]}]})",
                      "anim/Menu.json: states[0].transitions[0].conditions[0].mode: \"greater\" does not apply"},
        BadController{"FloatEquality",
                      R"({"parameters": [{"name": "F", "type": "float"}],
                          "states": [{"name": "S", "transitions": [{"to": "S", "conditions": [{"parameter": "F", "mode": "equals"}]}]}]})",
                      "anim/Menu.json: states[0].transitions[0].conditions[0].mode: \"equals\" does not apply"},
        BadController{"UnknownConditionParameter",
                      R"({"states": [{"name": "S", "transitions": [{"to": "S", "conditions": [{"parameter": "X", "mode": "if"}]}]}]})",
                      "anim/Menu.json: states[0].transitions[0].conditions[0].parameter: no parameter named \"X\""},
        BadController{"UnknownTransformProperty",
                      R"({"clips": [{"name": "C", "curves": [{"property": "position.x", "curve": [[0, 1]]}]}]})",
                      "anim/Menu.json: clips[0].curves[0].property: unknown property \"position.x\""},
        BadController{"CurveWithoutKeys",
                      R"({"clips": [{"name": "C", "curves": [{"property": "localScale.x", "curve": []}]}]})",
                      "anim/Menu.json: clips[0].curves[0].curve: a curve needs at least one key"},
        BadController{"EventPastTheEnd",
                      R"({"clips": [{"name": "C", "length": 0.5, "events": [{"time": 0.75, "function": "DisableNow"}]}]})",
                      "anim/Menu.json: clips[0].events[0].time: the time must lie within the clip"},
        BadController{"UnknownDefaultState", R"({"states": [{"name": "S"}], "defaultState": "T"})",
                      "anim/Menu.json: defaultState: no state named \"T\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The clip gives no length and the controller no default state, so both have to be derived. The
// events are authored out of order on purpose.
TEST(AnimatorControllerTest, ClipLengthAndDefaultStateComeFromTheContent) {
    ContentErrors errors;
    auto c = AnimatorController::FromJson(Json::parse(R"({
      "clips": [{"name": "C", "curves": [{"property": "localScale.x", "curve": [[0, 1], [0.4, 2]]},
                                         {"property": "localScale.x", "path": "a", "curve": [[0, 1]]}],
                 "events": [{"time": 0.6, "function": "Ping"}, {"time": 0.1, "function": "Pong"}]}],
      "states": [{"name": "First"}, {"name": "Second", "clip": "C"}]})"),
                                          "anim/X.json", errors);
    ASSERT_TRUE(c) << errors.errors[0];
    // The last key lies at 0.4 s and the last event at 0.6 s; the later of the two becomes the
    // length.
    EXPECT_FLOAT_EQ(c->clips()[0].length, 0.6f) << "the last key or event";
    EXPECT_EQ(c->clips()[0].events[0].functionName, "Pong") << "events in time order";
    // Both curves drive localScale.x, but one targets the animator's own object and the other the
    // child "a", so they are two separate bindings.
    EXPECT_EQ(c->bindings().size(), 2u);
    // Without a "defaultState" field the first state, index 0, is the one to start in.
    EXPECT_EQ(c->defaultState(), 0);
    EXPECT_EQ(c->ClipOf(1), &c->clips()[0]);
    // "First" names no clip, which is allowed and gives a null clip rather than an error.
    EXPECT_EQ(c->ClipOf(0), nullptr);
}

// An animator authored in a prefab names its controller by content path; the file loads once
// through the asset database and drives the object.
TEST(AnimatorControllerTest, AuthoredAnimatorLoadsItsControllerFromContent) {
    TempFolder content;
    // The redirect and the empty cache must both be in place before the reader resolves the
    // controller path below.
    ContentDir::SetOverride(content.Path());
    AssetDatabase::ClearCache();
    std::filesystem::create_directories(content / "anim");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything reads the file. The tangents of 360 equal the slope of the curve, which makes the
    // turn an even 360 degrees per second.
    std::ofstream(content / "anim/Spin.json") << R"({
      "parameters": [{"name": "Spin", "type": "bool"}],
      "clips": [{"name": "Turn", "length": 1, "loop": true,
                 "curves": [{"property": "localEulerAngles.z", "curve": [[0, 0, 360, 360], [1, 360, 360, 360]]}]}],
      "states": [{"name": "Still", "transitions": [{"to": "Turn", "conditions": [{"parameter": "Spin", "mode": "if"}]}]},
                 {"name": "Turn", "clip": "Turn"}]})";

    Time::Reset();
    Scene scene("anim");
    Engine engine(scene);
    GameObject* go = GameObject::Create("wheel", &scene);
    auto* animator = go->AddComponent<Animator>();
    ContentErrors errors;
    // The authored mode is the number 1, which has to come out as UnscaledTime. The starting value
    // turns Spin on, so the wheel leaves "Still" without any call from the test.
    const Json authored = Json::parse(R"({"controller": "anim/Spin.json", "updateMode": 1,
                                          "parameterValues": [{"name": "Spin", "boolValue": true}]})");
    JsonReader reader(authored, "prefabs/Wheel.json", errors);
    animator->Fields(reader);
    reader.Finish();
    ASSERT_TRUE(errors.ok()) << errors.errors[0];
    ASSERT_TRUE(animator->controller);
    EXPECT_EQ(animator->controller->assetPath(), "anim/Spin.json");
    // Compares pointers: a second load by the same path must return the object the animator
    // already holds.
    EXPECT_EQ(AssetDatabase::Load<AnimatorController>("anim/Spin.json"), animator->controller) << "loaded once";
    EXPECT_EQ(animator->updateMode, AnimatorUpdateMode::UnscaledTime);

    // The first frame takes the transition and plays 0.125 s of "Turn", the second brings it to
    // 0.25 s. A quarter of a 360 degree turn is 90.
    for (int i = 0; i < 2; ++i) engine.Frame(0.125f);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 90.f, 1e-3f);

    ContentErrors missing;
    const Json wrong = Json::parse(R"({"controller": "anim/Nope.json"})");
    // Uses an error list of its own, so errors[0] below is certain to come from this read.
    JsonReader bad(wrong, "prefabs/Wheel.json", missing);
    animator->Fields(bad);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.errors[0].find("cannot read the animator controller anim/Nope.json"), std::string::npos)
        << missing.errors[0];

    // The cache outlives the test, so the controller loaded from the temporary folder is dropped
    // before other tests load content.
    AssetDatabase::ClearCache();
    ContentDir::SetOverride("");
}

}  // namespace
