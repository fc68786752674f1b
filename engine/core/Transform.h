#pragma once
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace lapline {

// Position, rotation and scale of a game object, and its place in the hierarchy.
// Every game object has exactly one, created with it. World values are derived from the
// parents' full transforms (negative scale included: a mirrored parent mirrors its children).
// They are cached: a change marks the transform and its descendants dirty, and the first read
// recomputes them from the (by then clean) parent. Marking stops at a descendant that is already
// dirty, since its own descendants are too: only reads clean a transform, and a read cleans every
// ancestor first. So a car turned several times between two reads pays for its children once.
// A position read works out the world position alone (from the parent's matrix), a rotation read
// the world rotation alone (from the parent's), while the rest is stale.
// Writing the value a transform already has changes nothing and marks nothing.
class Transform final : public Component {
    LAPLINE_COMPONENT(Transform, Component)
public:
    void Fields(FieldVisitor& v) override;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 eulerAngles() const;
    glm::vec3 localEulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;  // +z
    glm::vec3 right() const;    // +x
    glm::vec3 up() const;       // +y

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;  // rotation and scale
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& up = {0.f, 1.f, 0.f});

    // Hierarchy.
    Transform* parent() const;
    Transform* root() const;
    // Moves this object under `parent` (null: to the scene's root). With worldPositionStays the
    // world placement is kept, otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    // Finds a descendant by a '/'-separated path of names relative to this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    // Grows whenever this transform's world placement may have changed: every change stamps the
    // changed transform with a new value of one counter shared by all, and a transform's version
    // is the latest stamp on its way to the root (so a parent's move counts, a re-parenting too).
    std::uint64_t version() const { return versionStale_ ? ResolveVersion() : worldVersion_; }

private:
    friend class GameObject;
    friend class Instantiator;
    friend class InstantiatorAccess;
    friend class NodeBuilder;
    friend class Prefabs;
    void MarkDirty();
    void MarkDescendantsDirty();
    void Resolve() const;
    std::uint64_t ResolveVersion() const;
    const glm::mat4& WorldInverse() const;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    mutable glm::mat4 world_{1.f};
    mutable glm::mat4 worldInverse_{1.f};
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable glm::vec3 worldScale_{1.f};
    // world_, worldRotation_ and worldScale_ are stale; positionStale_, rotationStale_: world_[3],
    // worldRotation_ are too (a position or rotation read fills in that alone).
    mutable bool dirty_ = true;
    mutable bool positionStale_ = true;
    mutable bool rotationStale_ = true;
    mutable bool inverseDirty_ = true;
    // version() as last worked out, valid while !versionStale_ (kept like the world cache: a
    // change marks the descendants whose version was read since, and a read cleans the
    // ancestors first).
    mutable bool versionStale_ = true;
    mutable std::uint64_t worldVersion_ = 0;
    std::uint64_t version_ = 0;
    static inline std::uint64_t stamps_ = 0;
};

}  // namespace lapline
