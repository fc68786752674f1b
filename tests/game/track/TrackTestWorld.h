#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/Section.h"
#include "game/track/Trajectory.h"
#include "game/track/TrajectoryPoint.h"

namespace lapline::tracktest {

inline TrajectoryPoint Point(const glm::vec3& point, const glm::vec3& in, const glm::vec3& out, float addHeight = 0.f) {
    TrajectoryPoint p;
    p.point = point;
    p.tangeantIn = in;
    p.tangeantOut = out;
    p.addHeight = addHeight;
    return p;
}

// A closed loop of four quarter circles of `radius` around the origin, counter-clockwise seen from
// above (x right, z up the picture), starting and ending at (radius, 0, 0).
inline std::vector<TrajectoryPoint> CircleLoop(float radius) {
    const float k = 0.5523f * radius;
    const float r = radius;
    return {
        Point({r, 0, 0}, {r, 0, -k}, {r, 0, k}),
        Point({0, 0, r}, {k, 0, r}, {-k, 0, r}),
        Point({-r, 0, 0}, {-r, 0, k}, {-r, 0, -k}),
        Point({0, 0, -r}, {-k, 0, -r}, {k, 0, -r}),
        Point({r, 0, 0}, {r, 0, -k}, {r, 0, k}),
    };
}

// A scene with the definitions on a root object and a section object below it carrying a
// trajectory, as a section template is laid out.
struct TrackTestWorld {
    Scene scene{"track"};
    std::shared_ptr<CoreDef> def = std::make_shared<CoreDef>();
    GameObject* root = nullptr;
    GameObject* sectionObject = nullptr;
    Section* section = nullptr;
    Trajectory* trajectory = nullptr;

    TrackTestWorld() {
        Time::Reset();
        Scene::SetCurrent(&scene);
        root = GameObject::Create("Root", &scene);
        root->AddComponent<CoreDefProvider>()->coreDef = def;
        sectionObject = GameObject::Create("Section", root->transform());
        section = sectionObject->AddComponent<Section>();
        trajectory = sectionObject->AddComponent<Trajectory>();
    }
};

}  // namespace lapline::tracktest
