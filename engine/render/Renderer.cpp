/*
 * Keeps the process-wide list of enabled renderers that RenderSystem walks each frame, and the
 * ordered sorting-layer names. OnEnable and OnDisable add and remove a renderer, while SortKey
 * folds its layer and order into the one integer that draw items are sorted by.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace lapline {
namespace {
std::vector<Renderer*>& ActiveList() {
    static std::vector<Renderer*> list;
    return list;
}
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}
}  // namespace

// Normally OnDisable has already taken it off the list; never leave a dangling entry.
Renderer::~Renderer() { Renderer::OnDisable(); }

void Renderer::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("sortingLayerName", sortingLayerName_);
    v("sortingOrder", sortingOrder_);
}

void Renderer::OnEnable() {
    // The flag makes both calls repeatable: a second enable cannot list the renderer twice, and
    // the destructor's OnDisable does nothing if it has already left.
    if (registered_) return;
    ActiveList().push_back(this);
    registered_ = true;
}

void Renderer::OnDisable() {
    if (!registered_) return;
    auto& list = ActiveList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
}

const std::vector<Renderer*>& Renderer::Active() { return ActiveList(); }

void Renderer::SetSortingLayers(std::vector<std::string> names) {
    // SortKey falls back on "Default", so the list must contain it. A missing one goes first,
    // drawing beneath the rest; one already present keeps its place.
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    Layers() = std::move(names);
}

const std::vector<std::string>& Renderer::SortingLayers() { return Layers(); }

int Renderer::SortKey() const {
    const auto& layers = Layers();
    auto it = std::find(layers.begin(), layers.end(), sortingLayerName_);
    if (it == layers.end()) {
        static std::set<std::string> warned;
        // insert reports true only for a new name, so an unknown layer is logged once, not every
        // frame.
        if (warned.insert(sortingLayerName_).second) {
            Log::Warning("Renderer: no sorting layer named \"" + sortingLayerName_ + "\"; drawing it in \"Default\"");
        }
        it = std::find(layers.begin(), layers.end(), "Default");
    }
    // Layers are 65536 apart, so ranges cannot meet: layer 0 ends at 32767 and layer 1 starts at
    // 65536 - 32767 = 32769.
    const int layer = static_cast<int>(it - layers.begin());
    // Orders beyond ±32767 fold onto the ends; the layer always wins.
    return layer * 65536 + std::clamp(sortingOrder_, -32767, 32767);
}

void Renderer::RequestScreenshot(const std::string& path) {
    if (RenderSystem* rs = RenderSystem::Current()) {
        rs->RequestScreenshot(path);
        return;
    }
    Log::Error("Screenshot " + path + " not written: nothing renders in this run");
}

}  // namespace lapline
