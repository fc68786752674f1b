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

    // A slot of the handle table: its generation changes when its object goes.
    struct HandleSlot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };

    // Resolves a handle slot: the live object there, or null when the generation differs.
    // Inline: every Ref<T> read comes here, many times a frame.
    static Object* FromHandle(std::uint32_t index, std::uint32_t generation) {
        if (index >= handleCount_) return nullptr;
        const HandleSlot& s = handleSlots_[index];
        if (s.generation != generation || s.object == nullptr || s.object->destroyed_) return nullptr;
        return s.object;
    }

protected:
    Object();
    bool destroyed_ = false;  // marked as soon as destruction is requested

private:
    friend class Scene;
    friend class GameObject;
    // The handle table's storage, owned in Object.cpp and republished whenever it grows.
    static inline const HandleSlot* handleSlots_ = nullptr;
    static inline std::uint32_t handleCount_ = 0;
    int instanceId_;
    std::uint32_t handleIndex_;
    std::uint32_t handleGen_;
};

}  // namespace lapline
