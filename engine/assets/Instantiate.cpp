#include "engine/assets/Instantiate.h"

#include <unordered_map>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldCopy.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace lapline {
namespace {
constexpr std::size_t kSpareChildren = 2;
}  // namespace


void FieldPlayer::VisitRef(const char*, RefAccess& r) {
    auto* v = Next<FieldRecorder::RefValue>();
    if (!v) return;
    if (!v->set) { r.Clear(); return; }
    Object* target = v->target;
    if (remap_ && target) {
        if (auto it = remap_->find(target); it != remap_->end()) target = it->second;
    }
    if (!target) {
        // The original pointed at something already destroyed: the copy does too (empty).
        r.Clear();
        return;
    }
    r.AssignObject(target);
}

void CopyFields(Component& src, Component& dst, const std::unordered_map<const Object*, Object*>* remap) {
    FieldRecorder rec;
    src.Fields(rec);
    FieldPlayer player(rec.values, remap);
    dst.Fields(player);
}

namespace {
struct CloneJob {
    std::unordered_map<const Object*, Object*> remap;
    std::vector<std::pair<Component*, Component*>> pairs;
};
}  // namespace

class InstantiatorAccess {
public:
    static std::unique_ptr<GameObject> Build(const GameObject& src, Scene* scene, CloneJob& job) {
        std::unique_ptr<GameObject> dst(new GameObject(src.name(), scene));
        dst->SetTag(src.tag());
        dst->layer_ = src.layer();
        dst->activeSelf_ = src.activeSelf();
        job.remap[&src] = dst.get();
        const auto& comps = src.components();
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* sc = comps[i].get();
            if (sc->IsDestroyed()) continue;
            Component* dc;
            if (i == 0) {
                dc = dst->transform();
            } else {
                auto made = ComponentRegistry::Create(sc->TypeName());
                if (!made) {
                    Log::Error(std::string("Cannot copy unregistered component ") + sc->TypeName() + " on " +
                               src.name());
                    continue;
                }
                dc = made.get();
                made->gameObject_ = dst.get();
                dst->components_.push_back(std::move(made));
            }
            job.remap[sc] = dc;
            job.pairs.emplace_back(sc, dc);
        }
        // Room for a couple more children than the template has: effects and sounds attached to
        // a copy in play (a car's crash, its boost) then take no allocation.
        dst->children_.reserve(src.children().size() + kSpareChildren);
        for (auto& ch : src.children()) {
            if (ch->IsDestroyed()) continue;
            auto c = Build(*ch, scene, job);
            c->parent_ = dst.get();
            dst->children_.push_back(std::move(c));
        }
        return dst;
    }

    // Puts a detached copy under `parent` (its scene's root when null); its creation hooks run
    // when it is active in the hierarchy there.
    static void Attach(std::unique_ptr<GameObject> copy, Transform* parent) {
        GameObject* raw = copy.get();
        raw->AttachTo(parent ? parent->gameObject() : nullptr, std::move(copy), -1);
        raw->transform()->MarkDirty();
        raw->RefreshActive();
    }
};

std::unique_ptr<GameObject> Instantiator::CloneDetached(const GameObject& original, Scene* scene) {
    CloneJob job;
    auto copy = InstantiatorAccess::Build(original, scene, job);
    for (auto& [s, d] : job.pairs) CopyFields(*s, *d, &job.remap);
    return copy;
}

namespace {
// The copy under `parent` (the current scene's root when null), switched on as the original is
// unless `startInactive`.
GameObject* CloneUnder(const GameObject& original, Transform* parent, bool startInactive) {
    Scene* scene = parent ? parent->gameObject()->scene() : Scene::Current();
    if (!scene) {
        Log::Error("Instantiate without a scene");
        return nullptr;
    }
    auto copy = Instantiator::CloneDetached(original, scene);
    if (startInactive) copy->SetActive(false);  // detached: no hook runs
    GameObject* raw = copy.get();
    InstantiatorAccess::Attach(std::move(copy), parent);
    return raw;
}
}  // namespace

GameObject* Instantiator::Clone(const GameObject& original, Transform* parent) {
    return CloneUnder(original, parent, false);
}

GameObject* Instantiator::CloneInactive(const GameObject& original, Transform* parent) {
    return CloneUnder(original, parent, true);
}

GameObject* Instantiator::Clone(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    // Placed before its creation hooks run, as a copy made at a position is: built switched off,
    // placed, then switched on as the original is (which is left untouched).
    GameObject* copy = CloneInactive(original, parent);
    if (!copy) return nullptr;
    copy->transform()->SetPositionAndRotation(position, rotation);
    copy->SetActive(original.activeSelf());
    return copy;
}

}  // namespace lapline
