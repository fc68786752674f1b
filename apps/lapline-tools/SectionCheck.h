#pragma once
#include <memory>
#include <string>

#include <glm/vec3.hpp>

namespace lapline {

class CoreDef;
class GameObject;
class Section;
class Transform;
struct ContentErrors;

// One section template checked for racing (part of `lapline-tools check-content`): it is copied
// into a scene of its own with a physics world, set up as a game does it (road, cars, centre
// path), optionally mirrored, then probed with downward ray casts onto its road collider. Every
// problem is added to the errors with the section's file and the object or field concerned.
class SectionCheck {
public:
    // A car's footprint on its slot.
    static constexpr float kCarHalfWidth = 4.2f;
    static constexpr float kCarHalfLength = 8.f;

    SectionCheck(std::shared_ptr<CoreDef> def, std::string file, ContentErrors& errors)
        : defPtr_(std::move(def)), def_(*defPtr_), file_(std::move(file)), errors_(errors) {}

    // False when any check failed.
    bool Run(const GameObject& tmpl, bool mirror);

private:
    void CheckLoop();
    bool CheckRoad();
    void CheckFinishLine();
    void CheckSlots();
    void CheckCheckpoint();
    void CheckObstacles();
    void CheckCamera();

    // A downward ray from above `p` meets the road collider on one of its piste triangles.
    bool OnPiste(const glm::vec3& p) const;
    // The object's path below the section ("Slots/Slot2"), for messages.
    std::string PathOf(const Transform& t) const;
    void Fail(const std::string& where, const std::string& what);
    // The direction of the centre path near `p` (+z without one).
    glm::vec3 TrackDirectionAt(const glm::vec3& p) const;

    std::shared_ptr<CoreDef> defPtr_;
    const CoreDef& def_;
    std::string file_;
    ContentErrors& errors_;
    Section* section_ = nullptr;
    bool mirror_ = false;
    int roadLayer_ = 0;
    int failures_ = 0;
};

}  // namespace lapline
