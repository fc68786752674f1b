/*
 * Pins down the engine's maths helpers on values that can be worked out by hand: scalars, vectors,
 * quaternions, colours, rectangles and animation curves. Most tests are tables whose results are
 * computed while the table is built, followed by a loop that compares them and prints the case
 * name on failure. Smoothing, repeated turning and constant curves are instead stepped or sampled
 * in loops, with a property checked at each step. The expected values also fix the conventions:
 * angles in degrees, +x right, +y up, +z forward, and a positive yaw turning forward to the right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/QuaternionMath.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2Math.h"
#include "engine/math/Vector3Math.h"

using namespace lapline;

namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    // Each component is compared on its own with an absolute tolerance. The tests are written as
    // <=, which is false for NaN, so a NaN on either side fails instead of slipping through.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

::testing::AssertionResult Near(const glm::vec2& a, const glm::vec2& b, float eps = 1e-4f) {
    // Lifts both points to z = 0 so the two overloads share one comparison and one message.
    return Near(glm::vec3(a, 0.f), glm::vec3(b, 0.f), eps);
}

// Same rotation (q and -q are the same rotation).
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float maxDegrees = 0.05f) {
    const float angle = QuaternionMath::Angle(a, b);
    // The angle is in degrees, and as above a NaN angle counts as a failure.
    if (angle <= maxDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// One row of a table of single numbers, used by the scalar and the vector tests. The call under
// test runs when the row is built, so the loop just compares.
struct ScalarCase {
    const char* what;
    float got;
    float expected;
};

}  // namespace

// ---------------------------------------------------------------- scalars

TEST(MathScalar, KnownValues) {
    // Angle differences come back in the range above -180 up to 180: from 10 to 350 is 340, which
    // becomes -20, and from 0 to -190 becomes 170. LerpAngle adds part of that difference to its
    // start and does not wrap the result: 350 plus half of 20 is 360, not 0. Repeat stays in the
    // period for negative input too, so -0.5 with period 2 gives 1.5. PingPong runs back down
    // after its length: 2.5 with length 2 gives 1.5.
    const ScalarCase cases[] = {
        {"Lerp inside", Mathf::Lerp(0, 10, 0.25f), 2.5f},
        {"Lerp clamps below", Mathf::Lerp(0, 10, -1), 0},
        {"Lerp clamps above", Mathf::Lerp(0, 10, 2), 10},
        {"LerpUnclamped extrapolates", Mathf::LerpUnclamped(0, 10, 2), 20},
        {"InverseLerp inside", Mathf::InverseLerp(0, 10, 5), 0.5f},
        {"InverseLerp reversed ends", Mathf::InverseLerp(10, 0, 2.5f), 0.75f},
        {"InverseLerp clamps below", Mathf::InverseLerp(0, 10, -5), 0},
        {"InverseLerp clamps above", Mathf::InverseLerp(0, 10, 15), 1},
        {"InverseLerp equal ends, value on them", Mathf::InverseLerp(3, 3, 3), 0},
        {"InverseLerp equal ends, value away", Mathf::InverseLerp(3, 3, 10), 0},
        {"Clamp below", Mathf::Clamp(-2.f, -1.f, 1.f), -1},
        {"Clamp01 above", Mathf::Clamp01(1.5f), 1},
        {"MoveTowards partial", Mathf::MoveTowards(0, 10, 3), 3},
        {"MoveTowards does not overshoot", Mathf::MoveTowards(0, 10, 20), 10},
        {"MoveTowards downwards", Mathf::MoveTowards(5, -5, 2), 3},
        {"MoveTowards lands exactly", Mathf::MoveTowards(5, 4, 2), 4},
        {"DeltaAngle across 0", Mathf::DeltaAngle(10, 350), -20},
        {"DeltaAngle across 0 the other way", Mathf::DeltaAngle(350, 10), 20},
        {"DeltaAngle half turn", Mathf::DeltaAngle(0, 180), 180},
        {"DeltaAngle beyond a turn", Mathf::DeltaAngle(0, 540), 180},
        {"DeltaAngle negative", Mathf::DeltaAngle(0, -190), 170},
        {"MoveTowardsAngle the short way", Mathf::MoveTowardsAngle(350, 10, 5), 355},
        {"MoveTowardsAngle lands on target", Mathf::MoveTowardsAngle(350, 10, 30), 10},
        {"LerpAngle the short way", Mathf::LerpAngle(350, 10, 0.5f), 360},
        {"LerpAngle clamps", Mathf::LerpAngle(0, 90, 3), 90},
        {"Repeat", Mathf::Repeat(5.5f, 2), 1.5f},
        {"Repeat negative", Mathf::Repeat(-0.5f, 2), 1.5f},
        {"Repeat on a multiple", Mathf::Repeat(4, 2), 0},
        {"Repeat of a zero period", Mathf::Repeat(3, 0), 0},
        {"PingPong start", Mathf::PingPong(0, 2), 0},
        {"PingPong rising", Mathf::PingPong(1, 2), 1},
        {"PingPong top", Mathf::PingPong(2, 2), 2},
        {"PingPong falling", Mathf::PingPong(2.5f, 2), 1.5f},
        {"PingPong back at 0", Mathf::PingPong(4, 2), 0},
        {"PingPong second period", Mathf::PingPong(5, 2), 1},
        {"PingPong negative time", Mathf::PingPong(-1, 2), 1},
        {"PingPong of a zero length", Mathf::PingPong(1, 0), 0},
        {"SmoothStep middle", Mathf::SmoothStep(0, 10, 0.5f), 5},
        {"SmoothStep quarter", Mathf::SmoothStep(0, 10, 0.25f), 1.5625f},
        {"SmoothStep clamps", Mathf::SmoothStep(0, 10, 2), 10},
        {"Sign of zero", Mathf::Sign(0), 1},
        {"Sign of negative", Mathf::Sign(-0.1f), -1},
    };
    // The smooth step is 3t² - 2t³: at a quarter that is 0.1875 - 0.03125 = 0.15625, times 10
    // gives 1.5625. Equal ends in InverseLerp and zero periods in Repeat and PingPong must give 0,
    // where a plain division would give NaN or infinity.
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-5f) << c.what;

    EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
    // Half a unit at a million is a relative difference of 5e-7 and passes, while 0.001 at 1 does
    // not.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f)) << "the tolerance is relative";
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.001f));
    // Next to zero a relative tolerance shrinks with the values, so even 1e-30 counts as different
    // from 0.
    EXPECT_FALSE(Mathf::Approximately(0.f, 1e-30f));
    EXPECT_NEAR(Mathf::kDeg2Rad * 180.f, 3.14159265f, 1e-6f);
    EXPECT_NEAR(Mathf::kRad2Deg * Mathf::kDeg2Rad, 1.f, 1e-6f);
}

// The velocity is passed by reference and carries the state of the motion from one step to the
// next, so a caller has to keep one variable per smoothed value and not reset it between steps.
TEST(MathScalar, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        const char* what;
        float start, target, velocity;
    };
    const Case cases[] = {
        {"from rest, upwards", 0, 10, 0},
        {"from rest, downwards", 10, -5, 0},
        {"thrown hard at the target", 0, 10, 500},
        {"thrown away from the target", 0, 10, -50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Flips the sign for a downward run so that one comparison serves both directions: from 10
        // to -5, x - target stays positive until arrival and dir = -1 makes it negative.
        const float dir = c.target > c.start ? 1.f : -1.f;
        float x = c.start, v = c.velocity;
        // 600 steps of a sixtieth are 10 seconds, more than thirty times the smoothing time of
        // 0.3, which leaves ample time to settle.
        for (int i = 0; i < 600; ++i) {
            x = Mathf::SmoothDamp(x, c.target, v, 0.3f, Mathf::kInfinity, 1.f / 60.f);
            // Zero is allowed, since landing exactly on the target is not passing it. The start
            // velocity of 500 is the hard case: it would cover over 8 units of the 10 in a single
            // step.
            ASSERT_LE((x - c.target) * dir, 0.f) << "passed the target at step " << i;
        }
        EXPECT_NEAR(x, c.target, 1e-3f);
    }

    // The speed limit holds once the spring is up to speed.
    float x = 0, v = 0, maxStep = 0;
    // 5 seconds at 2 units a second is 10 units at the very most, and the start from rest costs a
    // part of that, hence the bound of 8 further down.
    for (int i = 0; i < 300; ++i) {
        const float next = Mathf::SmoothDamp(x, 100, v, 0.5f, 2.f, 1.f / 60.f);
        maxStep = std::max(maxStep, next - x);
        x = next;
    }
    // At the limit one step is 2/60, about 0.033; the factor leaves one per cent for rounding.
    EXPECT_LE(maxStep, 2.f / 60.f * 1.01f);
    EXPECT_GT(x, 8.f) << "it still moves at about the limit";

    // Sitting on the target with a leftover velocity stays there.
    v = 5;
    // Both results are compared exactly: the position must stay at 10 and the velocity must be
    // cleared, or the leftover 5 would push the value off the target on a later step.
    EXPECT_EQ(Mathf::SmoothDamp(10, 10, v, 0.3f, Mathf::kInfinity, 1.f / 60.f), 10.f);
    EXPECT_EQ(v, 0.f);
    // A zero or negative step changes nothing and produces no NaN.
    for (float dt : {0.f, -0.1f}) {
        // Set again for each step length because SmoothDamp may write to it. The velocity has to
        // survive too, so that motion goes on after a paused frame.
        v = 3;
        EXPECT_EQ(Mathf::SmoothDamp(4, 10, v, 0.3f, Mathf::kInfinity, dt), 4.f) << dt;
        EXPECT_EQ(v, 3.f) << dt;
    }
}

// ---------------------------------------------------------------- vectors

TEST(MathVector3, KnownValues) {
    using V = Vector3Math;
    struct Case {
        const char* what;
        glm::vec3 got, expected;
    };
    // MoveTowards covers a distance, not a fraction: (3, 0, 4) is 5 long, so a step of 2 gives two
    // fifths of it, (1.2, 0, 1.6). Perpendicular maps (x, y, z) to (-z, 0, x) and keeps the
    // horizontal length. RotateTowards takes a largest turn in degrees, then a largest change of
    // length: with a length step of 0 the result keeps length 1 even when the target is 2 long.
    // Exactly opposite directions have no single plane to turn in, so the turn goes about up and
    // passes through +x.
    const Case cases[] = {
        {"Normalize at the threshold is zero", V::Normalize({0, 0, 1e-5f}), {0, 0, 0}},
        {"Normalize just above the threshold", V::Normalize({0, 0, 2e-5f}), {0, 0, 1}},
        {"Normalize", V::Normalize({3, 0, 4}), {0.6f, 0, 0.8f}},
        {"Normalize zero", V::Normalize({0, 0, 0}), {0, 0, 0}},
        {"Lerp clamps above", V::Lerp({0, 0, 0}, {2, 4, 6}, 2), {2, 4, 6}},
        {"Lerp clamps below", V::Lerp({0, 0, 0}, {2, 4, 6}, -1), {0, 0, 0}},
        {"LerpUnclamped", V::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), {3, 6, 9}},
        {"MoveTowards partial", V::MoveTowards({0, 0, 0}, {3, 0, 4}, 2), {1.2f, 0, 1.6f}},
        {"MoveTowards does not overshoot", V::MoveTowards({0, 0, 0}, {3, 0, 4}, 10), {3, 0, 4}},
        {"MoveTowards exact distance", V::MoveTowards({1, 1, 1}, {1, 1, 6}, 5), {1, 1, 6}},
        {"Cross", V::Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}},
        {"Scale", V::Scale({1, 2, 3}, {4, 5, 6}), {4, 10, 18}},
        {"Project", V::Project({1, 2, 3}, {0, 2, 0}), {0, 2, 0}},
        {"Project on zero", V::Project({1, 2, 3}, {0, 0, 0}), {0, 0, 0}},
        {"ProjectOnPlane", V::ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}},
        {"Reflect", V::Reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0}},
        {"ClampMagnitude shortens", V::ClampMagnitude({3, 0, 4}, 2), {1.2f, 0, 1.6f}},
        {"ClampMagnitude keeps", V::ClampMagnitude({3, 0, 4}, 10), {3, 0, 4}},
        {"Perpendicular of forward is left", V::Perpendicular({0, 0, 1}), {-1, 0, 0}},
        {"Perpendicular of right is forward", V::Perpendicular({1, 0, 0}), {0, 0, 1}},
        {"Perpendicular drops height", V::Perpendicular({3, 5, 4}), {-4, 0, 3}},
        {"RotateTowards turns by the max", V::RotateTowards({0, 0, 1}, {1, 0, 0}, 30, 0), {0.5f, 0, 0.8660254f}},
        {"RotateTowards does not pass", V::RotateTowards({0, 0, 1}, {2, 0, 0}, 200, 0), {1, 0, 0}},
        {"RotateTowards length step", V::RotateTowards({0, 0, 1}, {0, 0, 5}, 0, 1), {0, 0, 2}},
        {"RotateTowards length and turn", V::RotateTowards({0, 0, 2}, {3, 0, 0}, 90, 100), {3, 0, 0}},
        {"RotateTowards opposite turns about up", V::RotateTowards({0, 0, 1}, {0, 0, -1}, 90, 0), {1, 0, 0}},
    };
    // Vectors of length 1e-5 or less normalise to zero, not to a unit vector, so callers must
    // expect a zero direction. The two threshold rows differ by a whole unit in the result, far
    // more than the tolerance of Near.
    for (const auto& c : cases) EXPECT_TRUE(Near(c.got, c.expected)) << c.what;

    // Turning from forward to right about up counts as +90, and Perpendicular of forward points
    // left, which gives -90. The angle to a zero vector is defined as 0 instead of NaN.
    const ScalarCase scalars[] = {
        {"Magnitude", V::Magnitude({3, 0, 4}), 5},
        {"SqrMagnitude", V::SqrMagnitude({3, 0, 4}), 25},
        {"Distance", V::Distance({1, 1, 1}, {4, 1, 5}), 5},
        {"Dot", V::Dot({1, 2, 3}, {4, 5, 6}), 32},
        {"Angle right", V::Angle({1, 0, 0}, {0, 3, 0}), 90},
        {"Angle opposite", V::Angle({1, 0, 0}, {-1, 0, 0}), 180},
        {"Angle with zero", V::Angle({0, 0, 0}, {1, 0, 0}), 0},
        {"SignedAngle right turn", V::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90},
        {"SignedAngle left turn", V::SignedAngle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90},
        {"SignedAngle of the perpendicular", V::SignedAngle({0, 0, 1}, V::Perpendicular({0, 0, 1}), {0, 1, 0}), -90},
    };
    for (const auto& c : scalars) EXPECT_NEAR(c.got, c.expected, 1e-3f) << c.what;
}

// As with the scalar version, v holds the motion between steps. "Thrown at the target" starts at
// 500 units a second along a path only 5 units long; "sideways" starts at right angles to the
// path.
TEST(MathVector3, SmoothDampReachesTargetWithoutPassingIt) {
    const glm::vec3 start{0, 0, 0}, target{3, 0, 4};
    struct Case {
        const char* what;
        glm::vec3 velocity;
    };
    const Case cases[] = {{"from rest", {0, 0, 0}}, {"thrown at the target", {300, 0, 400}}, {"sideways", {0, 20, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        glm::vec3 x = start, v = c.velocity;
        for (int i = 0; i < 600; ++i) {
            x = Vector3Math::SmoothDamp(x, target, v, 0.25f, Mathf::kInfinity, 1.f / 60.f);
            // The dot product turns positive once x is beyond the plane through the target at
            // right angles to the path. Movement to the side is therefore allowed. The path is 5
            // long, so 1e-5 stands for an overshoot of about 2e-6 units, which is rounding.
            ASSERT_LE(Vector3Math::Dot(target - start, x - target), 1e-5f) << "passed the target at step " << i;
        }
        EXPECT_TRUE(Near(x, target, 1e-3f));
    }
    glm::vec3 v{1, 0, 0};
    // A step of zero returns the current position even with a velocity and a speed limit set.
    EXPECT_TRUE(Near(Vector3Math::SmoothDamp({1, 2, 3}, {5, 5, 5}, v, 0.3f, 10.f, 0.f), {1, 2, 3}));
}

// The 2D helpers follow the rules of the 3D ones: short vectors normalise to zero, Lerp clamps and
// a zero vector has an angle of 0.
TEST(MathVector2, KnownValues) {
    using V = Vector2Math;
    EXPECT_TRUE(Near(V::Normalize({1e-6f, 0}), {0, 0}));
    EXPECT_TRUE(Near(V::Normalize({0, -4}), {0, -1}));
    EXPECT_TRUE(Near(V::Lerp({0, 0}, {10, 10}, -1), {0, 0}));
    EXPECT_TRUE(Near(V::Lerp({0, 0}, {10, 10}, 0.3f), {3, 3}));
    EXPECT_TRUE(Near(V::MoveTowards({0, 0}, {3, 4}, 50), {3, 4}));
    EXPECT_TRUE(Near(V::ClampMagnitude({3, 4}, 1), {0.6f, 0.8f}));
    EXPECT_NEAR(V::Distance({0, 0}, {3, 4}), 5, 1e-6f);
    EXPECT_NEAR(V::Angle({1, 0}, {0, 2}), 90, 1e-4f);
    EXPECT_NEAR(V::Angle({0, 0}, {0, 2}), 0, 1e-6f);
    // Positive is the turn from +x towards +y, which is counterclockwise with y drawn upwards.
    EXPECT_NEAR(V::SignedAngle({1, 0}, {0, 1}), 90, 1e-4f);
    EXPECT_NEAR(V::SignedAngle({1, 0}, {0, -1}), -90, 1e-4f);
}

// ---------------------------------------------------------------- rotations

TEST(MathQuaternion, LookRotation) {
    using Q = QuaternionMath;
    struct Case {
        const char* what;
        glm::vec3 forward;
    };
    // The directions are deliberately not all unit length, since LookRotation has to normalise its
    // input itself.
    const Case cases[] = {
        {"right", {1, 0, 0}}, {"back", {0, 0, -1}}, {"diagonal, not unit", {2, 0, 2}}, {"climbing", {0, 1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::quat q = Q::LookRotation(c.forward);
        // Forward is +z, so the rotated z axis must lie along the requested direction.
        EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), Vector3Math::Normalize(c.forward)));
        // Looking along a direction leaves the roll open. A level right axis settles it except for
        // the upside-down answer, which the next check rules out.
        EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0.f, 1e-5f) << "right stays horizontal";
        EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0.f) << "up stays up";
    }
    // Looking at +x is a yaw of 90 degrees.
    EXPECT_TRUE(SameRotation(Q::LookRotation({1, 0, 0}), Q::Euler(0, 90, 0)));
    // Near compares plain numbers, so this also fixes the written form: 90 and not -270.
    EXPECT_TRUE(Near(Q::EulerAngles(Q::LookRotation({1, 0, 0})), {0, 90, 0}, 1e-3f));
    EXPECT_TRUE(SameRotation(Q::LookRotation({0, 0, 1}), Q::Identity()));
    // A zero direction points nowhere, and the result is the identity instead of a quaternion full
    // of NaN.
    EXPECT_TRUE(SameRotation(Q::LookRotation({0, 0, 0}), Q::Identity()));
    // Straight up along the up vector still gives a usable rotation that looks there.
    const glm::quat up = Q::LookRotation({0, 3, 0});
    // With forward parallel to up, their cross product is zero and gives no right axis. The
    // expected fallback keeps right at +x, which makes the result predictable.
    EXPECT_TRUE(Near(up * glm::vec3(0, 0, 1), {0, 1, 0}));
    EXPECT_TRUE(Near(up * glm::vec3(1, 0, 0), {1, 0, 0}));
    // A custom up rolls the rotation.
    EXPECT_TRUE(Near(Q::LookRotation({0, 0, 1}, {1, 0, 0}) * glm::vec3(0, 1, 0), {1, 0, 0}));
}

TEST(MathQuaternion, EulerAppliesZThenXThenY) {
    using Q = QuaternionMath;
    struct Case {
        const char* what;
        glm::vec3 euler, input, expected;
    };
    // The combined rows are chosen so that another order gives another answer. For (90, 90, 0) on
    // forward, pitch first turns it down to (0, -1, 0) and yaw then leaves it there; yaw first
    // would turn it to (1, 0, 0), which pitch cannot move. For (90, 0, 90) on right, roll lifts it
    // to up and pitch then tips it to forward.
    const Case cases[] = {
        {"yaw turns forward to right", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {"pitch turns forward down", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"roll turns right to up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {"x then y: forward", {90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
        {"x then y: up", {90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
        {"x then y: right", {90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {"z then x: right", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        {"z then y: up", {0, 90, 90}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) EXPECT_TRUE(Near(Q::Euler(c.euler) * c.input, c.expected)) << c.what;
}

TEST(MathQuaternion, EulerAnglesRoundTrip) {
    using Q = QuaternionMath;
    // The angles put in and the form expected back, which differ when the input lies outside the
    // range EulerAngles writes.
    struct Case {
        glm::vec3 in, out;
    };
    // Angles come back from 0 up to but not including 360, so -10 reads 350 and 735 reads 15. A
    // pitch of 180 cannot come back as such, because x is limited to 90 either way from level; the
    // same rotation is then written with y and z at 180.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{80, 300, 45}, {80, 300, 45}},
        {{-10, -90, 0}, {350, 270, 0}},
        {{350, 10, 200}, {350, 10, 200}},
        {{0, 720 + 15, 0}, {0, 15, 0}},
        {{180, 0, 0}, {0, 180, 180}},  // the same rotation, written with x in [-90, 90]
        {{90, 30, 0}, {90, 30, 0}},    // gimbal lock: z comes back as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        const glm::vec3 back = Q::EulerAngles(Q::Euler(c.in));
        // The comparison does not wrap around, so 359.99 in place of 0 would fail here although it
        // is nearly the same angle.
        EXPECT_TRUE(Near(back, c.out, 0.05f));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            // Strict, so a full turn has to be written as 0.
            EXPECT_LT(back[i], 360.f);
        }
    }
    // Inside gimbal lock the angles differ but describe the same rotation.
    const glm::quat locked = Q::Euler(90, 30, 20);
    // With x at 90, yaw and roll turn about the same line and only their difference counts: (90,
    // 30, 20) is the same rotation as (90, 10, 0). That is why the rotations are compared and not
    // the angles.
    EXPECT_TRUE(SameRotation(Q::Euler(Q::EulerAngles(locked)), locked, 0.1f));
}

TEST(MathQuaternion, RotateTowardsAndInterpolation) {
    using Q = QuaternionMath;
    // A pure yaw of 90 degrees, so each expected value below is a simple share of it.
    const glm::quat from = Q::Identity(), to = Q::Euler(0, 90, 0);
    struct Case {
        const char* what;
        glm::quat got;
        float degreesFromStart;
    };
    // -to is the same rotation as to with every component negated. Interpolating towards it
    // without first matching the signs would go the long way round, and halfway would not be at 45
    // degrees.
    const Case cases[] = {
        {"RotateTowards by the max", Q::RotateTowards(from, to, 30), 30},
        {"RotateTowards stops on the target", Q::RotateTowards(from, to, 120), 90},
        {"RotateTowards negative does not move", Q::RotateTowards(from, to, -10), 0},
        {"Slerp half", Q::Slerp(from, to, 0.5f), 45},
        {"Slerp clamps above", Q::Slerp(from, to, 2), 90},
        {"Slerp clamps below", Q::Slerp(from, to, -1), 0},
        {"SlerpUnclamped extrapolates", Q::SlerpUnclamped(from, to, 1.5f), 135},
        {"Lerp half", Q::Lerp(from, to, 0.5f), 45},
        {"Lerp takes the short way", Q::Lerp(from, -to, 0.5f), 45},
        {"Slerp takes the short way", Q::Slerp(from, -to, 0.5f), 45},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Q::Angle(from, c.got), c.degreesFromStart, 0.05f) << c.what;
        // The angle from the start alone would also accept a turn about a wrong axis. Together
        // with the angle left to the target it places the result on the arc: 30 and 60, or 135 and
        // 45 when extrapolated past the end.
        EXPECT_NEAR(Q::Angle(c.got, to), std::fabs(90.f - c.degreesFromStart), 0.05f) << c.what << ": on the arc";
    }
    // Repeated steps arrive exactly and stay.
    glm::quat q = Q::Euler(10, 200, 30);
    const glm::quat goal = Q::Euler(0, 20, 0);
    // Two rotations are at most 180 degrees apart, so 100 steps of 5 degrees are more than enough
    // and the later ones test that the goal is held.
    for (int i = 0; i < 100; ++i) q = Q::RotateTowards(q, goal, 5);
    // Compared exactly, so the last step has to land on the goal itself and not merely close to
    // it.
    EXPECT_EQ(Q::Angle(q, goal), 0.f);
    // Part of the way it is exactly the slerp by its share of the angle, ends of any length and
    // either sign included (cars turn with it: their races depend on every bit).
    const glm::quat ends[][2] = {{Q::Euler(10, 200, 30) * 2.f, Q::Euler(0, 20, 0) * 0.5f},
                                 {Q::Euler(80, -40, 5), -Q::Euler(85, -30, 0) * 3.f},
                                 {glm::quat(0.9f, 0.1f, 0.3f, 0.f), glm::quat(0.2f, 0.f, 1.1f, 0.4f)}};
    // The pairs are scaled or negated on purpose. They must lie more than 3 degrees apart, because
    // a share of 3 / angle above 1 would be clamped by Slerp and the step would just reach its
    // target.
    for (const auto& e : ends) {
        const float angle = Q::Angle(e[0], e[1]);
        const glm::quat step = Q::RotateTowards(e[0], e[1], 3.f);
        const glm::quat slerp = Q::Slerp(e[0], e[1], 3.f / angle);
        // Equality of the components, not SameRotation: a change to the arithmetic of either
        // function that alters the last digit fails here.
        EXPECT_EQ(step, slerp) << angle;
    }
}

TEST(MathQuaternion, AxisFromToInverse) {
    using Q = QuaternionMath;
    EXPECT_TRUE(Near(Q::AngleAxis(90, {0, 2, 0}) * glm::vec3(0, 0, 1), {1, 0, 0})) << "axis need not be unit";
    // A zero axis names no rotation, so the angle is ignored and the identity comes back.
    EXPECT_TRUE(SameRotation(Q::AngleAxis(90, {0, 0, 0}), Q::Identity()));
    // 250 degrees one way is 110 the other, and Angle reports the smaller.
    EXPECT_NEAR(Q::Angle(Q::Identity(), Q::AngleAxis(250, {1, 1, 0})), 110, 0.05f) << "the short way";

    struct Case {
        glm::vec3 from, to;
    };
    // Includes directions of unequal length and an exactly opposite pair, where the axis is not
    // determined by the two vectors.
    const Case cases[] = {{{0, 0, 1}, {1, 0, 0}}, {{0, 0, 2}, {0, 5, 5}}, {{1, 2, 3}, {-3, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}};
    for (const auto& c : cases) {
        const glm::quat q = Q::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * Vector3Math::Normalize(c.from), Vector3Math::Normalize(c.to)));
        // Many rotations carry one direction onto another. Requiring the rotation angle to equal
        // the angle between them picks the smallest, without extra twist about the result.
        EXPECT_NEAR(Q::Angle(Q::Identity(), q), Vector3Math::Angle(c.from, c.to), 0.05f);
    }
    EXPECT_TRUE(Near(Q::FromToRotation({0, 0, 1}, {0, 0, -1}) * glm::vec3(0, 1, 0), {0, 1, 0}))
        << "a half turn of a horizontal direction keeps up";
    // A zero vector gives no direction to turn from, so nothing is turned.
    EXPECT_TRUE(SameRotation(Q::FromToRotation({0, 0, 0}, {1, 0, 0}), Q::Identity()));

    const glm::quat q = Q::Euler(20, 130, -40);
    EXPECT_TRUE(SameRotation(Q::Multiply(Q::Inverse(q), q), Q::Identity()));
    EXPECT_TRUE(Near(Q::Rotate(Q::Inverse(q), Q::Rotate(q, {1, 2, 3})), {1, 2, 3}));
    // Pitch first takes forward to down, and yaw leaves down where it is. The other order would
    // end at (1, 0, 0).
    EXPECT_TRUE(Near(Q::Rotate(Q::Multiply(Q::Euler(0, 90, 0), Q::Euler(90, 0, 0)), {0, 0, 1}), {0, -1, 0}))
        << "the right-hand rotation is applied first";
    // All components zero describe no rotation, and dividing by that length would give NaN; both
    // functions must answer with the identity.
    const glm::quat zero(0, 0, 0, 0);
    EXPECT_TRUE(SameRotation(Q::Inverse(zero), Q::Identity()));
    EXPECT_TRUE(SameRotation(Q::Normalize(zero), Q::Identity()));
}

// ---------------------------------------------------------------- colour and rectangle

TEST(MathColor, ConstructionBlendAndCompare) {
    struct Case {
        const char* what;
        Color got, expected;
    };
    // Hex values hold red in the highest colour byte, so 0xFF8000 is 255, 128, 0, and each byte is
    // divided by 255. FromHexRGBA expects alpha in the lowest byte, while FromHex takes it as a
    // separate number that is 1 when left out. Lerp treats alpha like the other channels: a
    // quarter of the way from opaque white to clear gives 0.75 in all four.
    const Case cases[] = {
        {"hex", Color::FromHex(0xFF8000), {1, 128 / 255.f, 0, 1}},
        {"hex with alpha", Color::FromHex(0x00FF00, 0.5f), {0, 1, 0, 0.5f}},
        {"hex rgba", Color::FromHexRGBA(0x336699CC), {0x33 / 255.f, 0x66 / 255.f, 0x99 / 255.f, 0xCC / 255.f}},
        {"rgba8", Color::FromRGBA8(255, 0, 51, 128), {1, 0, 0.2f, 128 / 255.f}},
        {"lerp half", Color::Lerp(Color::Black(), Color::White(), 0.5f), {0.5f, 0.5f, 0.5f, 1}},
        {"lerp clamps", Color::Lerp(Color::Black(), Color::Red(), 3), Color::Red()},
        {"lerp to clear fades alpha", Color::Lerp(Color::White(), Color::Clear(), 0.25f), {0.75f, 0.75f, 0.75f, 0.75f}},
        {"tint", Color{0.5f, 1, 1, 1} * Color{1, 0.5f, 0, 0.5f}, {0.5f, 0.5f, 0, 0.5f}},
        {"with alpha", Color::Red().WithAlpha(0.25f), {1, 0, 0, 0.25f}},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.got.NearlyEquals(c.expected, 1e-5f)) << c.what;

    // The default tolerance lies between these two differences, 0.00005 and 0.01; the next two
    // calls move it to either side of 0.01.
    EXPECT_TRUE(Color::White().NearlyEquals({1, 1, 1, 0.99995f}));
    EXPECT_FALSE(Color::White().NearlyEquals({1, 1, 1, 0.99f}));
    EXPECT_FALSE(Color::White().NearlyEquals({1, 1, 1, 0.99f}, 1e-3f));
    EXPECT_TRUE(Color::White().NearlyEquals({1, 1, 1, 0.99f}, 0.02f));
    // Compared with ==, so the trip through a vec4 may not change a channel.
    EXPECT_TRUE(Color::FromVec4(Color::Blue().ToVec4()) == Color::Blue());
}

TEST(MathRect, ContainsCentreAndCorners) {
    // Position first, then size: the far corner is (110, 70) and the centre (60, 45).
    const Rect r{10, 20, 100, 50};
    EXPECT_TRUE(Near(r.center(), {60, 45}));
    EXPECT_TRUE(Near(r.min(), {10, 20}));
    EXPECT_TRUE(Near(r.max(), {110, 70}));
    struct Case {
        glm::vec2 p;
        bool inside;
    };
    // The low edges belong to the rectangle and the high edges do not, so a point on the border
    // shared by two neighbours lies in just one of them.
    const Case cases[] = {{{10, 20}, true},  {{60, 45}, true},  {{109.9f, 69.9f}, true}, {{110, 45}, false},
                          {{60, 70}, false}, {{9.9f, 45}, false}, {{60, 19.9f}, false}};
    for (const auto& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;

    // The same area written from its far corner with a negative size. min, max and Contains have
    // to sort the ends out first.
    const Rect flipped{110, 70, -100, -50};
    EXPECT_TRUE(Near(flipped.min(), {10, 20}));
    EXPECT_TRUE(Near(flipped.max(), {110, 70}));
    EXPECT_TRUE(flipped.Contains({60, 45}));

    EXPECT_TRUE(r.Overlaps(Rect::MinMaxRect(100, 60, 200, 200)));
    EXPECT_FALSE(r.Overlaps(Rect::MinMaxRect(110, 20, 200, 70))) << "touching edges do not overlap";
    EXPECT_TRUE(Rect::FromCenter({60, 45}, {100, 50}) == r);
    // Half the width and the full height from the near corner: 10 + 50 and 20 + 50.
    EXPECT_TRUE(Near(r.PointFromNormalized({0.5f, 1}), {60, 70}));
}

// ---------------------------------------------------------------- animation curve

TEST(MathCurve, EvaluateHermite) {
    using K = AnimationCurve::Keyframe;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        AnimationCurve curve;
        float t, expected;
    };
    // With flat tangents a segment is a smooth step: from 10 to 20 over the times 2 to 6, time 3
    // is a quarter of the way and gives 10 + 1.5625. Key tangents are slopes per unit of time,
    // given as in then out. For slopes 1 and -1 over an interval of 2, the middle is 2 * (0.125 +
    // 0.125) = 0.5; without the factor of 2 it would be 0.25.
    const Case cases[] = {
        // Linear tangents over an interval of 2: the curve must stay on the line, which only holds
        // when the tangents are scaled by the key interval.
        {"linear quarter", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1},
        {"linear midpoint", AnimationCurve::Linear(0, 0, 2, 4), 1, 2},
        {"linear clamped before", AnimationCurve::Linear(0, 0, 2, 4), -1, 0},
        {"linear clamped after", AnimationCurve::Linear(0, 0, 2, 4), 3, 4},
        {"flat tangents midpoint", AnimationCurve::EaseInOut(0, 0, 1, 10), 0.5f, 5},
        {"flat tangents quarter is a smooth step", AnimationCurve::EaseInOut(0, 0, 1, 10), 0.25f, 1.5625f},
        {"flat tangents over a long interval", AnimationCurve::EaseInOut(2, 10, 6, 20), 3, 11.5625f},
        {"tangents scale with the interval", AnimationCurve({K{0, 0, 0, 1}, K{2, 0, -1, 0}}), 1, 0.5f},
        {"three keys, second segment", AnimationCurve({K{0, 0}, K{1, 10}, K{3, 0}}), 2, 5},
        {"on a middle key", AnimationCurve({K{0, 0}, K{1, 10}, K{3, 0}}), 1, 10},
        {"constant", AnimationCurve::Constant(0, 1, 5), 0.7f, 5},
        {"infinite tangent holds the value", AnimationCurve({K{0, 1, 0, inf}, K{1, 3, 0, 0}}), 0.9f, 1},
        {"empty", AnimationCurve(), 0.5f, 0},
        {"one key before", AnimationCurve({K{1, 7}}), 0, 7},
        {"one key after", AnimationCurve({K{1, 7}}), 5, 7},
        {"NaN time reads the first key", AnimationCurve::Linear(0, 2, 1, 4), std::nanf(""), 2},
    };
    // Times outside the keys read the nearest end key, an empty curve reads 0, and a NaN time must
    // still give an ordinary number.
    for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

TEST(MathCurve, KeysEditing) {
    AnimationCurve curve;
    // AddKey returns the index at which the key was stored, which depends on its time and not on
    // the order of the calls; -1 means it was refused.
    EXPECT_EQ(curve.AddKey(1, 10), 0);
    EXPECT_EQ(curve.AddKey(3, 30), 1);
    EXPECT_EQ(curve.AddKey(2, 20), 1) << "inserted in time order";
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(2, 99), -1) << "a key already has that time";
    ASSERT_EQ(curve.length(), 4);
    // Captures the curve by reference, so each call lists the times as they are at that moment.
    const auto times = [&] {
        std::vector<float> t;
        for (const auto& k : curve.keys()) t.push_back(k.time);
        return t;
    };
    EXPECT_EQ(times(), (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(curve.keys()[2].value, 20.f) << "the refused key changed nothing";

    // Moving a key past others re-sorts and reports the new index.
    EXPECT_EQ(curve.MoveKey(0, {2.5f, 25, 0, 0}), 2);
    // The key that was at time 0 now stands between 2 and 3, and the keys it passed have each
    // moved down one index. Indices held by a caller are stale after such a move.
    EXPECT_EQ(times(), (std::vector<float>{1, 2, 2.5f, 3}));
    // Moving onto another key's time keeps the old time: no key is lost or replaced.
    EXPECT_EQ(curve.MoveKey(3, {1, 77, 0, 0}), 3);
    ASSERT_EQ(curve.length(), 4);
    EXPECT_EQ(curve.keys()[3].time, 3.f);
    // Only the time was refused; the new value was taken over, and the key at time 1 keeps its own
    // value.
    EXPECT_EQ(curve.keys()[3].value, 77.f);
    EXPECT_EQ(curve.keys()[0].value, 10.f);
    EXPECT_EQ(curve.MoveKey(9, {5, 5, 0, 0}), -1);

    // Index 1 is the key at time 2. The two calls after it are out of range and must leave the
    // curve unchanged.
    curve.RemoveKey(1);
    curve.RemoveKey(-1);
    curve.RemoveKey(10);
    EXPECT_EQ(times(), (std::vector<float>{1, 2.5f, 3}));

    curve.SetKeys({{3, 0}, {1, 2}, {2, 1}});
    EXPECT_EQ(times(), (std::vector<float>{1, 2, 3})) << "set keys come back sorted";
    // Halfway between the keys (1, 2) and (2, 1) with flat tangents, which is the mean of their
    // values.
    EXPECT_NEAR(curve.Evaluate(1.5f), 1.5f, 1e-5f);
    EXPECT_TRUE(curve == AnimationCurve({{1, 2}, {2, 1}, {3, 0}}));
    EXPECT_FALSE(curve == AnimationCurve({{1, 2}, {2, 1}}));
}

TEST(MathCurve, NonFiniteTimesAreRefused) {
    // Collects log messages from here on, so it has to exist before the curve is built.
    LogCapture log;
    const float nan = std::nanf("");
    // NaN has no place in a sorted list, since every comparison with it is false, and an infinite
    // time would give an interval of no use. The two finite keys remain and are sorted.
    AnimationCurve curve({{1, 1}, {nan, 5}, {0, 0}, {std::numeric_limits<float>::infinity(), 9}});
    EXPECT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys()[0].time, 0.f);
    EXPECT_EQ(curve.AddKey(nan, 3), -1);
    EXPECT_EQ(curve.length(), 2);
    // Three keys are refused altogether, two by the constructor and one by AddKey, yet two
    // warnings are expected, so there is not one for each key.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-5f);
}

// A curve reported constant must evaluate to exactly that value (same bits) everywhere, since an
// animator writes the constant in place of evaluating; others are refused.
TEST(MathCurve, ConstantCurvesEvaluateToTheirValueBitForBit) {
    using K = AnimationCurve::Keyframe;
    // constant is the answer IsConstant must give; the value it reports is checked against
    // Evaluate and needs no column here.
    struct Case {
        const char* name;
        AnimationCurve curve;
        bool constant;
    };
    // A flat curve is not enough to count as constant, because the blend of the two end values can
    // round: 0.3 and 0.5 on flat keys are expected to be refused. A single key qualifies despite
    // its sloped tangents, as there is nothing to blend. In the last row the span is 6e38, beyond
    // the largest float of about 3.4e38, so the interval becomes infinite.
    const std::vector<Case> cases = {
        {"one key", AnimationCurve({{0.3f, 0.7f, 5.f, -2.f}}), true},
        {"on weight", AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}}), true},
        {"off weight", AnimationCurve({{0, 0, 0, 0}, {1, 0, 0, 0}}), true},
        {"power of two, three keys, uneven spans", AnimationCurve({{-0.7f, -64, 0, -0.f}, {0.013f, -64, 0, 0}, {9.5f, -64, 0, 0}}), true},
        {"large power of two", AnimationCurve({{0, 1024, 0, 0}, {0.37f, 1024, 0, 0}}), true},
        {"value the cubic may round", AnimationCurve({{0, 0.3f, 0, 0}, {1, 0.3f, 0, 0}}), false},
        {"a fraction of a power of two", AnimationCurve({{0, 0.5f, 0, 0}, {1, 0.5f, 0, 0}}), false},
        {"negative zero", AnimationCurve({{0, -0.f, 0, 0}, {1, -0.f, 0, 0}}), false},
        {"values differ", AnimationCurve({{0, 1, 0, 0}, {1, 2, 0, 0}}), false},
        {"a sloped tangent", AnimationCurve({{0, 1, 0, 0.5f}, {1, 1, 0, 0}}), false},
        {"a span wider than a float", AnimationCurve({{-3e38f, 1, 0, 0}, {3e38f, 1, 0, 0}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value found in none of the curves, so an IsConstant that returned true without writing
        // its result would fail the comparison below.
        float value = -123.f;
        ASSERT_EQ(c.curve.IsConstant(&value), c.constant);
        if (!c.constant) continue;
        const std::vector<K>& keys = c.curve.keys();
        // Starts one unit before the first key and ends one after the last, so the clamped ends
        // are sampled too.
        const float t0 = keys.front().time - 1.f;
        const float t1 = keys.back().time + 1.f;
        // Dense samples, and the floats right next to every key.
        std::vector<float> ts;
        // The ends are included, which makes 200001 samples.
        for (int i = 0; i <= 200000; ++i) ts.push_back(t0 + (t1 - t0) * static_cast<float>(i) / 200000.f);
        for (const K& k : keys) {
            float t = k.time;
            // Each pass steps from the float reached by the last one, giving the 64 floats
            // directly below the key; the second loop starts from the key again and goes up.
            for (int i = 0; i < 64; ++i) ts.push_back(t = std::nextafter(t, -1e30f));
            t = k.time;
            for (int i = 0; i < 64; ++i) ts.push_back(t = std::nextafter(t, 1e30f));
        }
        // A NaN time must also read the constant.
        ts.push_back(std::nanf(""));
        for (float t : ts) {
            const float got = c.curve.Evaluate(t);
            // Compares the bytes, because == would take 0 and -0 as equal although their bits
            // differ.
            ASSERT_EQ(std::memcmp(&got, &value, sizeof got), 0) << "at t=" << t << ": " << got << " vs " << value;
        }
    }
}
