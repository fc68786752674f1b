#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

namespace lapline::ui {
namespace {
UISystem*& CurrentSystem() {
    static UISystem* current = nullptr;
    return current;
}
}  // namespace

UISystem::UISystem(Engine& engine) : UISystem(engine, RenderSystem::Current()) {}

UISystem::UISystem(Engine& engine, RenderSystem* render) : engine_(engine), render_(render) {
    previous_ = CurrentSystem();
    CurrentSystem() = this;
    events_ = std::make_unique<UIEventSystem>(*this);
    engine_.AddSystem(this);
    // Drawn as an overlay of the render system, so it lands over the 3D scene whatever the order
    // the systems were added in.
    if (render_) {
        overlay_ = render_->AddOverlay([this](RenderBackend& backend) {
            RenderPhase();
            Draw(backend);
        });
    }
}

UISystem::~UISystem() {
    if (render_) render_->RemoveOverlay(overlay_);
    engine_.RemoveSystem(this);
    events_.reset();
    if (CurrentSystem() == this) CurrentSystem() = previous_;
}

UISystem* UISystem::Current() { return CurrentSystem(); }

void UISystem::BeginFrame() { events_->Process(); }

void UISystem::Render() { RenderPhase(); }

void UISystem::RenderPhase() {
    // Once per frame after the late updates, whether the render system's overlay or this
    // system's own hook comes first (headless, the overlay never runs).
    if (renderedFrame_ == Time::frameCount()) return;
    renderedFrame_ = Time::frameCount();
    Update();
}

void UISystem::BeginStats() {
    if (statsFrame_ == Time::frameCount()) return;
    statsFrame_ = Time::frameCount();
    stats_ = Stats{};
}

std::vector<const UIDrawList*> UISystem::drawLists() const {
    std::vector<const UIDrawList*> out;
    for (const auto& e : canvases_) out.push_back(&e->list);
    return out;
}

void UISystem::Relist() {
    listedHierarchy_ = GameObject::HierarchyVersion();
    // The new list is built in storage kept from the last time (the old entries are moved out).
    std::vector<std::unique_ptr<CanvasEntry>>& kept = relisted_;
    kept.clear();
    for (Canvas* c : Canvas::allCanvases()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        // An entry keeps its draw list (and the back end's buffers) while its canvas lives.
        std::unique_ptr<CanvasEntry> entry;
        for (auto& old : canvases_) {
            if (old && old->canvas == c) {
                entry = std::move(old);
                break;
            }
        }
        if (!entry) {
            entry = std::make_unique<CanvasEntry>();
            entry->canvas = c;
        }
        entry->nodes.clear();
        entry->graphicNodes.clear();
        ListNode(*entry, c->gameObject(), -1, 0);
        entry->batchedAlpha.assign(entry->graphicNodes.size(), -1.f);
        entry->batchDirty = true;
        kept.push_back(std::move(entry));
    }
    canvases_.swap(kept);
    kept.clear();  // entries of canvases that are gone
}

void UISystem::ListNode(CanvasEntry& entry, GameObject* go, int parent, int depth) {
    if (!go->activeInHierarchy() || go->IsDestroyed()) return;
    Node n;
    n.parent = parent;
    n.depth = depth;
    for (const auto& c : go->components()) {
        if (c->IsDestroyed()) continue;
        Component* raw = c.get();
        if (!n.rect) n.rect = dynamic_cast<RectTransform*>(raw);
        if (!n.group) n.group = dynamic_cast<CanvasGroup*>(raw);
        if (!n.graphic) {
            auto* g = dynamic_cast<Graphic*>(raw);
            if (g && g->isActiveAndEnabled()) n.graphic = g;
        }
    }
    const int index = static_cast<int>(entry.nodes.size());
    entry.nodes.push_back(n);
    if (n.graphic && n.rect) entry.graphicNodes.push_back(index);
    for (const auto& ch : go->children()) ListNode(entry, ch.get(), index, depth + 1);
}

void UISystem::UpdateLayout() {
    BeginStats();
    if (GameObject::HierarchyVersion() != listedHierarchy_) Relist();
    // Sorting orders may change at any time: an insertion sort (stable, allocation-free) keeps the
    // canvases in order, equal orders in the order they were enabled.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        for (std::size_t j = i; j > 0 && canvases_[j]->canvas->sortingOrder < canvases_[j - 1]->canvas->sortingOrder; --j)
            std::swap(canvases_[j], canvases_[j - 1]);
    }
    const glm::vec2 screen(Screen::size());
    order_.clear();
    for (auto& entry : canvases_) LayoutCanvas(*entry, screen);
    stats_.canvases = static_cast<int>(canvases_.size());
}

void UISystem::LayoutCanvas(CanvasEntry& e, const glm::vec2& screen) {
    const std::size_t n = e.nodes.size();
    e.rectChanged.resize(n);
    e.alpha.resize(n);
    e.blocks.resize(n);
    e.interactable.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Node& node = e.nodes[i];
        float alpha = 1.f;
        bool blocks = true, interactable = true;
        bool changed = false;
        int flags = 0;
        if (node.parent < 0) {
            flags = e.canvas->FitToScreen(screen);
            changed = (flags & RectTransform::kRectChanged) != 0;
        } else {
            const auto p = static_cast<std::size_t>(node.parent);
            alpha = e.alpha[p];
            blocks = e.blocks[p] != 0;
            interactable = e.interactable[p] != 0;
            changed = e.rectChanged[p] != 0;
            if (node.rect) {
                // The nearest rectangle above gives the space this one is laid out in.
                int up = node.parent;
                while (up >= 0 && !e.nodes[static_cast<std::size_t>(up)].rect) up = e.nodes[static_cast<std::size_t>(up)].parent;
                const Rect parentRect = up >= 0 ? e.nodes[static_cast<std::size_t>(up)].rect->GetRect() : Rect{};
                flags = node.rect->UpdateLayout(parentRect, changed);
                changed = (flags & RectTransform::kRectChanged) != 0;
            }
        }
        if (flags & RectTransform::kLaidOut) ++stats_.rectsLaidOut;
        if (CanvasGroup* g = node.group) {
            if (g->ignoreParentGroups()) {
                alpha = 1.f;
                blocks = interactable = true;
            }
            alpha *= g->alpha();
            blocks = blocks && g->blocksRaycasts();
            interactable = interactable && g->interactable();
        }
        e.rectChanged[i] = changed;
        e.alpha[i] = alpha;
        e.blocks[i] = blocks;
        e.interactable[i] = interactable;
    }
    for (int gi : e.graphicNodes) {
        const auto i = static_cast<std::size_t>(gi);
        order_.push_back({e.nodes[i].graphic, e.canvas, e.alpha[i], e.blocks[i] != 0, e.interactable[i] != 0});
    }
}

void UISystem::Update() {
    UpdateLayout();
    for (auto& entry : canvases_) {
        UpdateGeometry(*entry);
        if (entry->batchDirty) Batch(*entry);
        stats_.drawCalls += static_cast<int>(entry->list.commands.size());
        stats_.vertices += static_cast<int>(entry->list.vertices.size());
    }
}

void UISystem::UpdateGeometry(CanvasEntry& e) {
    for (std::size_t k = 0; k < e.graphicNodes.size(); ++k) {
        const auto i = static_cast<std::size_t>(e.graphicNodes[k]);
        const Node& node = e.nodes[i];
        const Transform* t = node.rect->transform();
        switch (node.graphic->UpdateGeometry(*node.rect, t->localToWorldMatrix(), t->version())) {
            case Graphic::GeometryUpdate::Rebuilt:
                ++stats_.graphicsRebuilt;
                e.batchDirty = true;
                break;
            case Graphic::GeometryUpdate::Moved:
                ++stats_.graphicsMoved;
                e.batchDirty = true;
                break;
            case Graphic::GeometryUpdate::None: break;
        }
        if (e.batchedAlpha[k] != e.alpha[i]) e.batchDirty = true;
    }
}

// Copies the canvas's graphics into one draw list with as few draw calls as the picture allows.
// Graphics are taken in draw order; each run of triangles joins the latest earlier draw call of
// the same material when nothing drawn since that call overlaps it on the screen (drawing it
// earlier then changes nothing), and otherwise starts a new call. So a label between two sprites
// of one atlas does not split the sprites' call unless it covers one of them.
void UISystem::Batch(CanvasEntry& e) {
    UIDrawList& list = e.list;
    list.Clear();
    members_.clear();
    calls_.clear();
    vertexBase_.assign(e.graphicNodes.size(), 0);
    for (std::size_t k = 0; k < e.graphicNodes.size(); ++k) {
        const auto i = static_cast<std::size_t>(e.graphicNodes[k]);
        const float alpha = e.alpha[i];
        e.batchedAlpha[k] = alpha;
        if (alpha <= 0.f) continue;  // invisible, though still hit by pointers
        const Graphic* g = e.nodes[i].graphic;
        if (g->mesh().indices().empty()) continue;
        const auto& verts = g->screenVertices();
        const auto base = static_cast<std::uint32_t>(list.vertices.size());
        vertexBase_[k] = base;
        list.vertices.insert(list.vertices.end(), verts.begin(), verts.end());
        glm::vec4 box(1e30f, 1e30f, -1e30f, -1e30f);
        for (std::size_t v = base; v < list.vertices.size(); ++v) {
            UIVertex& vx = list.vertices[v];
            if (alpha < 1.f) vx.color.a = static_cast<std::uint8_t>(static_cast<float>(vx.color.a) * alpha + 0.5f);
            box = {std::min(box.x, vx.position.x), std::min(box.y, vx.position.y), std::max(box.z, vx.position.x),
                   std::max(box.w, vx.position.y)};
        }
        const auto runs = g->mesh().runs();
        for (std::uint32_t r = 0; r < runs.size(); ++r) {
            if (runs[r].indexCount == 0) continue;
            const UIMaterial& material = runs[r].material;
            // The call to join: the latest one of this material, unless something drawn after it
            // lies under this run.
            int target = -1;
            for (int c = static_cast<int>(calls_.size()) - 1; c >= 0; --c) {
                const BatchCall& call = calls_[static_cast<std::size_t>(c)];
                if (*call.material == material) {
                    target = c;
                    break;
                }
                bool overlaps = false;
                for (int m = call.first; m >= 0 && !overlaps; m = members_[static_cast<std::size_t>(m)].next) {
                    const glm::vec4& o = members_[static_cast<std::size_t>(m)].box;
                    overlaps = o.x < box.z && box.x < o.z && o.y < box.w && box.y < o.w;
                }
                if (overlaps) break;
            }
            const int member = static_cast<int>(members_.size());
            members_.push_back({static_cast<std::uint32_t>(k), r, box, -1});
            if (target < 0) {
                calls_.push_back({&material, member, member});
            } else {
                BatchCall& call = calls_[static_cast<std::size_t>(target)];
                members_[static_cast<std::size_t>(call.last)].next = member;
                call.last = member;
            }
        }
    }
    for (const BatchCall& call : calls_) {
        list.commands.push_back({*call.material, static_cast<std::uint32_t>(list.indices.size()), 0});
        for (int m = call.first; m >= 0; m = members_[static_cast<std::size_t>(m)].next) {
            const BatchMember& bm = members_[static_cast<std::size_t>(m)];
            const Graphic* g = e.nodes[static_cast<std::size_t>(e.graphicNodes[bm.graphic])].graphic;
            const UIMesh::Run& run = g->mesh().runs()[bm.run];
            const auto& indices = g->mesh().indices();
            const std::uint32_t base = vertexBase_[bm.graphic];
            for (std::uint32_t j = 0; j < run.indexCount; ++j) list.indices.push_back(indices[run.firstIndex + j] + base);
            list.commands.back().indexCount += run.indexCount;
        }
    }
    ++list.version;
    e.batchDirty = false;
    ++stats_.batchesRebuilt;
}

void UISystem::Draw(RenderBackend& backend) const {
    for (const auto& e : canvases_)
        if (!e->list.commands.empty()) backend.RenderUI(e->list);
}

}  // namespace lapline::ui
