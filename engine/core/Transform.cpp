/*
 * Keeps each object's placement as local position, rotation and scale, and works out world values
 * from the parent chain when they are read. The local setters, field reading and re-parenting end
 * in MarkDirty, which flags this transform and its descendants; the readers then refresh what they
 * need, parent first. World-space setters convert their input into the parent's space and hand it
 * to the local setters. Hierarchy edits go through GameObject, which hands over ownership of the
 * object while it moves between sibling lists.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/QuaternionMath.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(Transform)

void Transform::Fields(FieldVisitor& v) {
    v("localPosition", localPosition_);
    v("localRotation", localRotation_);
    v("localScale", localScale_);
    // A reading visitor writes the members directly, past the setters, so the caches have to be
    // marked here.
    if (v.IsReading()) MarkDirty();
}

void Transform::MarkDirty() {
    dirty_ = true;
    positionStale_ = true;
    rotationStale_ = true;
    inverseDirty_ = true;
    // Descendants keep their own stamps and are just flagged: ResolveVersion finds this newer
    // stamp when it climbs through here.
    version_ = ++stamps_;
    versionStale_ = true;
    MarkDescendantsDirty();
}

void Transform::MarkDescendantsDirty() {
    if (!gameObject()) return;
    for (auto& ch : gameObject()->children()) {
        Transform* t = ch->transform();
        // dirty_ alone is not enough to stop: position(), rotation() and version() each clear
        // their own flag and leave dirty_ set, so a skipped child could go on returning an old
        // position. inverseDirty_ needs no test, as it is cleared only after dirty_ is.
        if (t->dirty_ && t->positionStale_ && t->rotationStale_ && t->versionStale_) continue;  // and so is everything below it
        t->dirty_ = true;
        t->positionStale_ = true;
        t->rotationStale_ = true;
        t->inverseDirty_ = true;
        t->versionStale_ = true;
        t->MarkDescendantsDirty();
    }
}

std::uint64_t Transform::ResolveVersion() const {
    // Takes the larger of the own stamp and the parent's version: own 5 under a parent at 9 gives
    // 9, and a later change here stamped 10 gives 10.
    std::uint64_t v = version_;
    if (const Transform* p = parent()) {
        const std::uint64_t pv = p->version();
        v = pv > v ? pv : v;
    }
    worldVersion_ = v;
    versionStale_ = false;
    return v;
}

namespace {
// translate(p) * mat4_cast(q) * scale(s), built in place: the same values without two full
// matrix products.
glm::mat4 LocalMatrix(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    // Scales the rotation's columns, so scale acts along the object's own axes before it is
    // turned. With no rotation and scale (2, 1, 1) the first column is (2, 0, 0, 0).
    return glm::mat4(glm::vec4(r[0] * s.x, 0.f), glm::vec4(r[1] * s.y, 0.f), glm::vec4(r[2] * s.z, 0.f),
                     glm::vec4(p, 1.f));
}

// The point `p` placed by `a` (bottom row 0 0 0 1), term for term as the full product sums it:
// the translation column of MulAffine(a, b) when b's is (p, 1).
glm::vec3 AffinePoint(const glm::mat4& a, const glm::vec3& p) {
    return glm::vec3(a[0]) * p.x + glm::vec3(a[1]) * p.y + glm::vec3(a[2]) * p.z + glm::vec3(a[3]);
}

// a * b for two placements (bottom rows 0 0 0 1), term for term as the full product sums them.
glm::mat4 MulAffine(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 out;
    for (int j = 0; j < 3; ++j) {
        const glm::vec4& c = b[j];
        out[j] = glm::vec4(glm::vec3(a[0]) * c.x + glm::vec3(a[1]) * c.y + glm::vec3(a[2]) * c.z, 0.f);
    }
    out[3] = glm::vec4(AffinePoint(a, glm::vec3(b[3])), 1.f);
    return out;
}
}  // namespace

void Transform::Resolve() const {
    const glm::mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
    if (const Transform* p = parent()) {
        // Climbs to the nearest clean ancestor and resolves downwards from there. A clean dirty_
        // means the parent's rotation and scale are current too, since all are filled together
        // here.
        if (p->dirty_) p->Resolve();
        world_ = MulAffine(p->world_, local);
        worldRotation_ = p->worldRotation_ * localRotation_;
        // A per-axis product, which cannot express the shear of a rotated child under an unevenly
        // scaled parent; world_ does hold it.
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    positionStale_ = false;
    rotationStale_ = false;
}

const glm::mat4& Transform::WorldInverse() const {
    // dirty_ is tested as well because the inverse is built from world_, which
    // localToWorldMatrix() brings up to date first.
    if (dirty_ || inverseDirty_) {
        worldInverse_ = glm::inverse(localToWorldMatrix());
        inverseDirty_ = false;
    }
    return worldInverse_;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    const glm::quat n = glm::normalize(q);
    // Compared after normalizing, so a quaternion with w 2 and x, y, z 0 equals the identity and
    // marks nothing. The negated quaternion is the same rotation but compares as different, and
    // does mark.
    if (n == localRotation_) return;
    localRotation_ = n;
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    const glm::quat n = glm::normalize(q);
    if (p == localPosition_ && n == localRotation_) return;
    localPosition_ = p;
    localRotation_ = n;
    MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) Resolve();
    return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return WorldInverse(); }

// A position or a rotation read alone works out only what it returns, the same value the full
// composition gives: a moved object's position and heading are asked for far more often than its
// whole matrix.
glm::vec3 Transform::position() const {
    if (dirty_ && positionStale_) {
        const Transform* p = parent();
        // Needs the parent's full matrix, as its rotation and scale move the point: a parent at x
        // 10 with scale 2 puts local x 1 at 12. Just this column becomes current; dirty_ stays set
        // for the rest of world_.
        world_[3] = glm::vec4(p ? AffinePoint(p->localToWorldMatrix(), localPosition_) : localPosition_, 1.f);
        positionStale_ = false;
    }
    return glm::vec3(world_[3]);
}

glm::quat Transform::rotation() const {
    if (dirty_ && rotationStale_) {
        const Transform* p = parent();
        // Climbs through rotations alone, so no matrix is built on the way.
        worldRotation_ = p ? p->rotation() * localRotation_ : localRotation_;
        rotationStale_ = false;
    }
    return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
    if (dirty_) Resolve();
    return worldScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
    Transform* par = parent();
    // Undoes the parent's whole placement: under a parent at x 10 with scale 2, world x 14 is
    // stored as local 2.
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    Transform* par = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    Transform* par = parent();
    if (par) {
        // Both values go in through one call, so descendants are marked once.
        SetLocalPositionAndRotation(par->InverseTransformPoint(p), glm::inverse(par->rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}

glm::vec3 Transform::eulerAngles() const { return QuaternionMath::EulerAngles(rotation()); }
glm::vec3 Transform::localEulerAngles() const { return QuaternionMath::EulerAngles(localRotation_); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(QuaternionMath::Euler(d.x, d.y, d.z)); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    SetLocalRotation(QuaternionMath::Euler(d.x, d.y, d.z));
}

// Built from rotation alone, so scale does not change these axes, and a mirrored parent does not
// flip them.
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.f, 0.f, 1.f); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1.f, 0.f, 0.f); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0.f, 1.f, 0.f); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldInverse() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    // With w 0 the translation column drops out, unlike the w 1 used for points.
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.f));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(WorldInverse() * glm::vec4(v, 0.f));
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    if (worldSpace) SetPosition(position() + delta);
    else SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat r = QuaternionMath::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace) SetRotation(r * rotation());
    else SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& up) {
    glm::vec3 dir = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(QuaternionMath::LookRotation(dir, up));
}

Transform* Transform::parent() const {
    GameObject* go = gameObject();
    return go && go->parent() ? go->parent()->transform() : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    // No parent on either side means nothing to do just when the object is in a scene; without one
    // it still goes on to be attached.
    if (np == go->parent() && (np || go->scene())) {
        return;
    }
    // IsChildOf is true for the transform itself, so self-parenting is refused too. A cycle would
    // keep the walks up through parent() from ending.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot parent " + go->name() + " under its own descendant " + np->name());
        return;
    }
    // Read before detaching, while the old parent chain still defines them.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    // Holds ownership of the object, and so of this transform, until AttachTo takes it over.
    auto self = go->DetachFromParent();
    go->AttachTo(np, std::move(self), -1);
    if (worldPositionStays) {
        if (newParent) {
            localPosition_ = newParent->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * wr);
            glm::vec3 ps = newParent->lossyScale();
            // A parent axis of nearly zero scale cannot be divided out, so the world value is
            // kept: 6 under 2 gives 3, 6 under 0 stays 6.
            auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values are kept, because the ancestors changed. It comes before
    // RefreshActive so that whatever that sets off reads the new placement.
    MarkDirty();
    go->RefreshActive();
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[index]->transform();
}

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    // Without a parent the siblings are the scene's roots, so such an object must belong to a
    // scene.
    const auto& list = go->parent() ? go->parent()->children() : go->scene()->roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == go) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    GameObject* p = go->parent();
    // The object leaves the list first, so the index applies to the remaining siblings. The parent
    // is unchanged, hence no marking.
    auto self = go->DetachFromParent();
    go->AttachTo(p, std::move(self), index);
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(-1); }

Transform* Transform::Find(std::string_view path) const {
    const GameObject* cur = gameObject();
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skipped parts make "/A//./B" the same as "A/B", and an empty path yields this transform.
        if (part.empty() || part == ".") continue;
        const GameObject* next = nullptr;
        for (auto& ch : cur->children()) {
            // Takes the first match and does not backtrack: with two children named A, "A/B"
            // searches under the first one alone.
            if (ch->name() == part && !ch->IsDestroyed()) { next = ch.get(); break; }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return cur->transform();
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // A null ancestor gives false, since the loop ends before comparing null.
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace lapline
