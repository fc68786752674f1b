/*
 * Resolves a controller's animated values to slots on live objects, then moves floats in and out
 * of those slots. Slot i stands for the controller's binding i, so a binding index stored in a
 * curve works here unchanged. Positions, scales, active flags, floats and colours reach their
 * target inside Write, whereas Euler angles wait in a record per object until Flush turns them
 * into one rotation. A round of writes must therefore end with Flush, or the rotations stay as
 * they were.
 */
#include "engine/anim/AnimatorBindings.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace lapline {
namespace {
using Target = AnimationBinding::Target;
}

void AnimatorBindings::Clear() {
    slots_.clear();
    eulers_.clear();
}

// Adds exactly one slot per binding, resolved or not, because Read and Write find a slot by
// position: leaving out a failed one would shift all those after it. With five bindings of which
// the second is missing, size() is still 5.
void AnimatorBindings::Bind(GameObject& root, const AnimatorController& controller) {
    Clear();
    for (const AnimationBinding& b : controller.bindings()) {
        Slot s;
        s.target = static_cast<int>(b.target);
        s.channel = b.channel;
        Transform* t = b.path.empty() ? root.transform() : root.transform()->Find(b.path);
        auto missing = [&](const std::string& what) {
            const std::string& file = controller.assetPath();
            Log::Warning("Animator on \"" + root.name() + "\"" + (file.empty() ? "" : " (" + file + ")") + ": " +
                         what + "; that curve is skipped");
        };
        if (!t) {
            missing("no object at \"" + b.path + "\"");
            // The slot goes in with empty handles, for which Read gives 0 and Write does nothing.
            slots_.push_back(s);
            continue;
        }
        GameObject* go = t->gameObject();
        s.object = Ref<GameObject>(go);
        if (b.target == Target::Float || b.target == Target::ColorChannel) {
            Component* found = nullptr;
            if (b.target == Target::Float) s.floatProperty = AnimatedProperties::FindFloat(*go, b.component, b.propertyName, &found);
            else s.colorProperty = AnimatedProperties::FindColor(*go, b.component, b.propertyName, &found);
            if (!found) {
                missing("no " + b.component + " with an animated " +
                        (b.target == Target::Float ? "float" : "colour") + " \"" + b.propertyName + "\" on \"" +
                        go->name() + "\"");
                // The object handle is dropped as well, so Read stops at its first test before it
                // looks at a property.
                s.object.Reset();
            }
            s.component = Ref<Component>(found);
        } else if (b.target == Target::LocalEulerAngles) {
            // The x, y and z bindings of one object share one record: the first creates it from
            // the object's present angles, the others find it by transform. With separate records
            // each would apply its own three angles in Flush, and the last would undo the others.
            for (std::size_t e = 0; e < eulers_.size() && s.euler < 0; ++e)
                if (eulers_[e].transform.get() == t) s.euler = static_cast<int>(e);
            if (s.euler < 0) {
                s.euler = static_cast<int>(eulers_.size());
                eulers_.push_back({Ref<Transform>(t), t->localEulerAngles(), t->localRotation(), false});
            }
        }
        slots_.push_back(s);
    }
}

// Needs a slot whose euler index is set, which Bind does for every resolved Euler target. Gives
// null when the transform is gone. The rotation is not compared while the record is dirty: if x
// has been written and y comes next, reloading the angles would lose x. The pointer leads into
// eulers_, so it is good only until the next Bind or Clear.
AnimatorBindings::EulerSlot* AnimatorBindings::SyncedEuler(const Slot& s) {
    EulerSlot& e = eulers_[static_cast<std::size_t>(s.euler)];
    Transform* t = e.transform.get();
    if (!t) return nullptr;
    // Someone else turned the object since the last write: start again from its rotation.
    if (!e.dirty && t->localRotation() != e.written) {
        e.euler = t->localEulerAngles();
        e.written = t->localRotation();
    }
    return &e;
}

float AnimatorBindings::Read(std::size_t i) {
    const Slot& s = slots_[i];
    GameObject* go = s.object.get();
    if (!go) return 0.f;
    switch (static_cast<Target>(s.target)) {
        case Target::LocalPosition: return go->transform()->localPosition()[s.channel];
        case Target::LocalScale: return go->transform()->localScale()[s.channel];
        case Target::LocalEulerAngles: {
            EulerSlot* e = SyncedEuler(s);
            return e ? e->euler[s.channel] : 0.f;
        }
        case Target::Active: return go->activeSelf() ? 1.f : 0.f;
        case Target::Float: {
            Component* c = s.component.get();
            return c ? s.floatProperty->get(*c) : 0.f;
        }
        case Target::ColorChannel: {
            Component* c = s.component.get();
            return c ? s.colorProperty->get(*c).ToVec4()[s.channel] : 0.f;
        }
    }
    return 0.f;
}

void AnimatorBindings::Write(std::size_t i, float value) {
    const Slot& s = slots_[i];
    // A property's component is dead with its object: it alone says whether to write. A value
    // already there is not written again: a setter may mark what it feeds (a UI mesh, a layout)
    // to be rebuilt.
    if (s.target == static_cast<int>(Target::Float)) {
        if (Component* c = s.component.get(); c && s.floatProperty->get(*c) != value) s.floatProperty->set(*c, value);
        return;
    }
    GameObject* go = s.object.get();
    if (!go) return;
    switch (static_cast<Target>(s.target)) {
        case Target::LocalPosition: {
            // Reads all three axes and changes one, so the others keep what they hold, including
            // what another channel wrote earlier in the same round.
            glm::vec3 p = go->transform()->localPosition();
            p[s.channel] = value;
            go->transform()->SetLocalPosition(p);
            break;
        }
        case Target::LocalScale: {
            glm::vec3 p = go->transform()->localScale();
            p[s.channel] = value;
            go->transform()->SetLocalScale(p);
            break;
        }
        case Target::LocalEulerAngles:
            if (EulerSlot* e = SyncedEuler(s)) {
                e->euler[s.channel] = value;
                e->dirty = true;
            }
            break;
        case Target::Active: {
            // A flag driven by a float: a value rising from 0 to 1 is still off at 0.49 and on
            // from 0.5.
            const bool on = value >= 0.5f;
            if (go->activeSelf() != on) go->SetActive(on);
            break;
        }
        case Target::Float: break;  // written above
        // A value already there is not written again: a setter may mark what it feeds (a UI
        // mesh, a layout) to be rebuilt.
        case Target::ColorChannel:
            if (Component* c = s.component.get()) {
                glm::vec4 v = s.colorProperty->get(*c).ToVec4();
                if (v[s.channel] == value) break;
                v[s.channel] = value;
                s.colorProperty->set(*c, Color::FromVec4(v));
            }
            break;
    }
}

void AnimatorBindings::Flush() {
    for (EulerSlot& e : eulers_) {
        if (!e.dirty) continue;
        // Cleared before the transform is tested, so a record whose object is gone is not tried
        // again on each call.
        e.dirty = false;
        if (Transform* t = e.transform.get()) {
            t->SetLocalEulerAngles(e.euler);
            // Taken back from the transform rather than computed from the angles: SyncedEuler
            // compares exactly, and a rounding difference would pass for a turn made by someone
            // else and replace the kept angles.
            e.written = t->localRotation();
        }
    }
}

}  // namespace lapline
