#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Prefabs.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"

using namespace lapline;

// The drawn route floats 2 units over the road and, like every see-through surface, writes no
// depth: among see-through surfaces the sorting order decides what shows on top. The tire marks
// lie on the road, so they draw before the route (or a stopped car's last mark covers the route
// with a grey see-through band); the checkpoint's marker must stay visible through a route drawn
// across it, so it draws after it. Distance to the camera must not change that.
TEST(RouteLayers, TireMarksDrawUnderTheRouteAndTheCheckpointMarkerOverIt) {
    GameObject* drawer = Prefabs::Load("prefabs/RaceDrawer.json");
    ASSERT_TRUE(drawer);
    auto* route = drawer->GetComponent<LineRenderer>();
    ASSERT_TRUE(route);
    ASSERT_TRUE(route->material.transparent);
    const int routeKey = route->SortKey();

    for (const char* car : {"prefabs/cars/PlayerCar.json", "prefabs/cars/AiCarGreen.json", "prefabs/cars/AiCarOrange.json",
                            "prefabs/cars/AiCarPurple.json", "prefabs/cars/AiCarRed.json"}) {
        GameObject* prefab = Prefabs::Load(car);
        ASSERT_TRUE(prefab) << car;
        const auto trails = prefab->GetComponentsInChildren<TrailRenderer>(true);
        EXPECT_EQ(trails.size(), 2u) << car << ": the tire marks on and off the road";
        for (const TrailRenderer* trail : trails) EXPECT_LT(trail->SortKey(), routeKey) << car << " " << trail->name();
    }

    GameObject* checkpoint = Prefabs::Load("prefabs/Checkpoint.json");
    ASSERT_TRUE(checkpoint);
    int seeThrough = 0;
    for (const MeshRenderer* part : checkpoint->GetComponentsInChildren<MeshRenderer>(true)) {
        for (const Material& m : part->materials) {
            if (!m.transparent) continue;
            ++seeThrough;
            EXPECT_GT(part->SortKey(), routeKey) << part->name();
        }
    }
    EXPECT_GT(seeThrough, 0) << "the marker's ring is see-through";
}
