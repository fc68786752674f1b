/*
 * Drives a TrailRenderer and a LineRenderer on scene objects and checks the meshes they build. The
 * trail test moves its object and sets the global clock by hand; PrepareFrame then records and
 * expires points, and Collect turns what is left into a mesh. The line test sets its points
 * directly, and Collect appends an item to the caller's list when there is something to draw.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace lapline {
namespace {

TEST(TrailRenderer, RecordsByDistanceExpiresByAgeAndStopsWhenNotEmitting) {
    Time::Reset();
    Scene scene("trail");
    GameObject* go = GameObject::Create("Car", &scene);
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 1.f;
    trail->minVertexDistance = 1.f;
    trail->startWidth = 2.f;
    trail->endWidth = 0.f;
    trail->alignment = LineAlignment::FlatUp;
    // Position and clock are set before PrepareFrame, since the point it records depends on both.
    auto step = [&](float z, float t) {
        go->transform()->SetPosition({0.f, 0.f, z});
        Time::Mutable().time = t;
        trail->PrepareFrame();
    };
    step(0.f, 0.f);
    step(0.5f, 0.1f);  // too close to record
    step(1.2f, 0.2f);
    // 1.2 beyond the last recorded point at z = 1.2, so it becomes the third.
    step(2.4f, 0.3f);
    EXPECT_EQ(trail->positionCount(), 3);

    std::vector<RenderFrame::Item> items;
    trail->Collect({}, items);
    ASSERT_EQ(items.size(), 1u);
    const Mesh& m = trail->mesh();
    ASSERT_EQ(m.vertexCount(), 2 * 3);  // the head is the last recorded point here
    // Oldest point (age 0.3) is 2 × (1 − 0.3) wide, the head 2 wide, lying flat.
    EXPECT_NEAR(glm::distance(m.vertices()[0], m.vertices()[1]), 1.4f, 1e-4f);
    EXPECT_NEAR(glm::distance(m.vertices()[4], m.vertices()[5]), 2.f, 1e-4f);
    for (const auto& v : m.vertices()) EXPECT_EQ(v.y, 0.f);

    // The cutoff is 1.25 − 1 = 0.25: points from 0 and 0.2 go, the one from 0.3 stays. The object
    // has not moved, so none is added.
    step(2.4f, 1.25f);  // the first two points are now older than a second
    EXPECT_EQ(trail->positionCount(), 1);
    trail->emitting = false;
    // A move of 7.6 would record a point if emitting; the old one, aged 0.98, just survives.
    step(10.f, 1.28f);
    EXPECT_EQ(trail->positionCount(), 1);
    step(10.f, 2.f);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    step(10.f, 2.1f);
    step(20.f, 2.2f);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST(LineRenderer, PositionsInLocalSpaceFollowTheObject) {
    Scene scene("line");
    GameObject* go = GameObject::Create("Route", &scene);
    auto* line = go->AddComponent<LineRenderer>();
    line->alignment = LineAlignment::FlatUp;
    line->SetPositionCount(3);
    line->SetPosition(0, {0.f, 0.f, 0.f});
    line->SetPosition(1, {0.f, 0.f, 10.f});
    line->SetPosition(2, {0.f, 0.f, 20.f});
    {
        LogCapture log;
        line->SetPosition(3, {1.f, 1.f, 1.f});
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    EXPECT_EQ(line->positionCount(), 3);
    // The new slot starts as a copy of the last point.
    line->SetPositionCount(4);
    EXPECT_EQ(line->GetPosition(3), glm::vec3(0.f, 0.f, 20.f));
    line->SetPositionCount(3);

    go->transform()->SetPosition({5.f, 1.f, 0.f});
    std::vector<RenderFrame::Item> items;
    line->Collect({}, items);
    ASSERT_EQ(line->mesh().vertexCount(), 6);
    EXPECT_NEAR(line->mesh().bounds().center.x, 0.f, 1e-5f);  // world space by default

    line->useWorldSpace = false;
    line->Collect({}, items);
    EXPECT_NEAR(line->mesh().bounds().center.x, 5.f, 1e-5f);
    EXPECT_NEAR(line->mesh().bounds().center.y, 1.f, 1e-5f);
    // The list was not cleared between the two Collect calls, and each added one item.
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(items.back().mesh, &line->mesh());
    EXPECT_TRUE(items.back().material->transparent);

    // A single point has no segment to draw.
    line->SetPositionCount(1);
    items.clear();
    line->Collect({}, items);
    EXPECT_TRUE(items.empty());
}

}  // namespace
}  // namespace lapline
