#pragma once
#include <cstdint>
#include <string>

namespace lapline {

class GameObject;
class Component;
class Transform;

// Base of everything that lives in a scene: game objects and their components. Each object
// gets an instance id unique in the run and a slot in the handle table, so that Ref<T> can
// tell a live target from a destroyed one without owning it.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return instanceId_; }
    bool IsDestroyed() const { return destroyed_; }

    std::uint32_t HandleIndex() const { return handleIndex_; }
    std::uint32_t HandleGeneration() const { return handleGen_; }

    // Resolves a handle slot: the live object there, or null when the generation differs.
    static Object* FromHandle(std::uint32_t index, std::uint32_t generation);

protected:
    Object();
    bool destroyed_ = false;  // marked as soon as destruction is requested

private:
    friend class Scene;
    friend class GameObject;
    int instanceId_;
    std::uint32_t handleIndex_;
    std::uint32_t handleGen_;
};

}  // namespace lapline
