#include "engine/ui/UISystem.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderBackend.h"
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
    spare_.reserve(kSpareEntries);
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

std::vector<const UIDrawList*> UISystem::drawLists() {
    BuildDrawLists();
    std::vector<const UIDrawList*> out;
    for (const auto& e : canvases_) out.push_back(&e->list);
    return out;
}

const UISystem::Stats& UISystem::stats() {
    BuildDrawLists();
    return stats_;
}

bool UISystem::ListingStale() {
    const std::uint64_t now = GameObject::HierarchyVersion();
    if (now == listedHierarchy_) return false;
    // A change of the canvases themselves counts everywhere, so it is asked first: an entry's
    // canvas may be gone then.
    if (GameObject::EverywhereVersion() > listedHierarchy_ || canvases_.empty()) return true;
    for (const auto& e : canvases_)
        if (e->canvas->gameObject()->subtreeVersion() > listedHierarchy_) return true;
    listedHierarchy_ = now;  // the lists stand as of now
    return false;
}

void UISystem::Relist() {
    listedHierarchy_ = GameObject::HierarchyVersion();
    listing_ = ++listings_;
    // The new list is built in storage kept from the last time (the old entries are moved out).
    std::vector<std::unique_ptr<CanvasEntry>>& kept = relisted_;
    kept.clear();
    for (Canvas* c : Canvas::allCanvases()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        // An entry keeps its draw list (and the back end's buffers) while its canvas lives, and
        // its storage when the canvas is switched off and on again (a screen shown anew).
        std::unique_ptr<CanvasEntry> entry;
        for (auto& old : canvases_) {
            if (old && old->canvas == c) {
                entry = std::move(old);
                break;
            }
        }
        for (std::size_t i = 0; !entry && i < spare_.size(); ++i) {
            if (spare_[i]->canvas == c) {
                entry = std::move(spare_[i]);
                spare_.erase(spare_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (!entry && !spare_.empty()) {
            entry = std::move(spare_.back());
            spare_.pop_back();
        }
        if (!entry) entry = std::make_unique<CanvasEntry>();
        entry->canvas = c;
        entry->nodes.clear();
        entry->graphicNodes.clear();
        ListNode(*entry, c->gameObject(), -1, -1);
        const std::size_t n = entry->nodes.size();
        entry->rectChanged.assign(n, 0);
        entry->alpha.assign(n, 1.f);
        entry->blocks.assign(n, 1);
        entry->interactable.assign(n, 1);
        entry->batched.assign(entry->graphicNodes.size(), Batched{});
        entry->placed.resize(n);
        entry->moved.assign(n, 1);
        entry->placedValid = false;
        entry->pending.clear();
        entry->pending.reserve(entry->graphicNodes.size());
        entry->batchDirty = true;
        kept.push_back(std::move(entry));
    }
    // Entries of canvases switched off are kept (a few) for when they or others come back.
    for (auto& old : canvases_) {
        if (old && spare_.size() < kSpareEntries) spare_.push_back(std::move(old));
    }
    canvases_.swap(kept);
    kept.clear();  // entries of canvases that are gone, beyond the spares
}

void UISystem::ListNode(CanvasEntry& entry, GameObject* go, int parent, int rectParent) {
    if (!go->activeInHierarchy() || go->IsDestroyed()) return;
    Node n;
    n.transform = go->transform();
    n.parent = parent;
    n.rectParent = rectParent;
    for (const auto& c : go->components()) {
        if (c->IsDestroyed()) continue;
        Component* raw = c.get();
        // Rectangles and groups are final classes: their exact type tells them apart cheaply, so
        // the one cast left is the graphic's.
        const std::type_info& type = typeid(*raw);
        if (type == typeid(RectTransform)) {
            if (!n.rect) n.rect = static_cast<RectTransform*>(raw);
        } else if (type == typeid(CanvasGroup)) {
            if (!n.group) n.group = static_cast<CanvasGroup*>(raw);
        } else if (!n.graphic) {
            auto* g = dynamic_cast<Graphic*>(raw);
            if (g && g->isActiveAndEnabled()) n.graphic = g;
        }
    }
    const int index = static_cast<int>(entry.nodes.size());
    if (n.rect) {
        n.rect->listedIn_ = &entry;
        n.rect->listedIndex_ = index;
        n.rect->listing_ = listing_;
    }
    entry.nodes.push_back(n);
    if (n.graphic && n.rect) entry.graphicNodes.push_back(index);
    const int childSpace = n.rect ? index : rectParent;
    for (const auto& ch : go->children()) ListNode(entry, ch.get(), index, childSpace);
    entry.nodes[static_cast<std::size_t>(index)].end = static_cast<int>(entry.nodes.size());
}

void UISystem::UpdateLayout() {
    BeginStats();
    bool all = false;
    if (ListingStale()) {
        Relist();
        all = true;
    }
    // Sorting orders may change at any time: an insertion sort (stable, allocation-free) keeps the
    // canvases in order, equal orders in the order they were enabled.
    bool reordered = false;
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        for (std::size_t j = i; j > 0 && canvases_[j]->canvas->sortingOrder < canvases_[j - 1]->canvas->sortingOrder; --j) {
            std::swap(canvases_[j], canvases_[j - 1]);
            reordered = true;
        }
    }
    const glm::vec2 screen(Screen::size());
    // Each canvas's own fit (a few comparisons when nothing changed), and all that follows from it.
    for (auto& entry : canvases_) {
        const int n = static_cast<int>(entry->nodes.size());
        LayoutRange(*entry, 0, n, false, all, screen);
    }
    // The subtrees of the rectangles marked dirty since (one already laid out above costs a check).
    const std::vector<RectTransform*>& dirty = RectTransform::dirtyRects();
    if (!all) {
        // By index: laying out may mark more rectangles dirty (they are then taken too).
        for (std::size_t d = 0; d < dirty.size(); ++d) {
            RectTransform* r = dirty[d];
            if (!r || r->listing_ != listing_ || !r->listedIn_) continue;  // not under a drawn canvas now
            auto& entry = *static_cast<CanvasEntry*>(const_cast<void*>(r->listedIn_));
            const int i = r->listedIndex_;
            LayoutRange(entry, i, entry.nodes[static_cast<std::size_t>(i)].end, false, false, screen);
        }
    }
    if (!dirty.empty()) RectTransform::ClearDirtyRects();
    // The groups' states and the draw order, when the lists, their order or a group changed.
    if (all || reordered || CanvasGroup::changeVersion() != groupsVersion_) {
        groupsVersion_ = CanvasGroup::changeVersion();
        order_.clear();
        for (auto& entry : canvases_) UpdateStates(*entry);
    }
    stats_.canvases = static_cast<int>(canvases_.size());
}

void UISystem::LayoutRange(CanvasEntry& e, int first, int end, bool firstParentChanged, bool all,
                           const glm::vec2& screen) {
    for (int i = first; i < end;) {
        const auto at = static_cast<std::size_t>(i);
        const Node& node = e.nodes[at];
        bool changed = i == first ? firstParentChanged : e.rectChanged[static_cast<std::size_t>(node.parent)] != 0;
        int flags = 0;
        if (node.parent < 0) {
            flags = node.rect ? e.canvas->FitToScreen(screen, *node.rect) : e.canvas->FitToScreen(screen);
            changed = (flags & RectTransform::kRectChanged) != 0;
        } else if (node.rect) {
            // The nearest rectangle above gives the space this one is laid out in.
            const Rect parentRect =
                node.rectParent >= 0 ? e.nodes[static_cast<std::size_t>(node.rectParent)].rect->GetRect() : Rect{};
            flags = node.rect->UpdateLayout(parentRect, changed);
            changed = (flags & RectTransform::kRectChanged) != 0;
        }
        if (flags & RectTransform::kLaidOut) ++stats_.rectsLaidOut;
        e.rectChanged[at] = changed;
        // Below a rectangle that stayed as it was, only rectangles marked dirty themselves change,
        // and those are taken from the dirty list.
        i = all || changed ? i + 1 : node.end;
    }
}

void UISystem::UpdateStates(CanvasEntry& e) {
    const std::size_t n = e.nodes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Node& node = e.nodes[i];
        float alpha = 1.f;
        bool blocks = true, interactable = true;
        if (node.parent >= 0) {
            const auto p = static_cast<std::size_t>(node.parent);
            alpha = e.alpha[p];
            blocks = e.blocks[p] != 0;
            interactable = e.interactable[p] != 0;
        }
        if (CanvasGroup* g = node.group) {
            if (g->ignoreParentGroups()) {
                alpha = 1.f;
                blocks = interactable = true;
            }
            alpha *= g->alpha();
            blocks = blocks && g->blocksRaycasts();
            interactable = interactable && g->interactable();
        }
        e.alpha[i] = alpha;
        e.blocks[i] = blocks;
        e.interactable[i] = interactable;
    }
    for (int gi : e.graphicNodes) {
        const auto i = static_cast<std::size_t>(gi);
        order_.push_back({e.nodes[i].graphic, e.canvas, e.alpha[i], e.blocks[i] != 0, e.interactable[i] != 0});
    }
}

void UISystem::Update() { UpdateLayout(); }

void UISystem::BuildDrawLists() {
    UpdateLayout();
    stats_.drawCalls = stats_.vertices = 0;
    for (auto& entry : canvases_) {
        UpdateGeometry(*entry);
        if (entry->batchDirty) Batch(*entry);
        else if (!entry->pending.empty()) Patch(*entry);
        stats_.drawCalls += static_cast<int>(entry->list.commands.size());
        stats_.vertices += static_cast<int>(entry->list.vertices.size());
    }
}

void UISystem::FindMoved(CanvasEntry& e) {
    // A node moved when its local placement changed or a node above it moved; the canvas itself
    // by its world matrix (whatever may lie above it). Transforms that did not move are not
    // resolved at all.
    const std::size_t n = e.nodes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Node& node = e.nodes[i];
        const Transform* t = node.transform;
        bool moved;
        if (node.parent < 0) {
            const glm::mat4& world = t->localToWorldMatrix();
            moved = !e.placedValid || world != e.placedRoot;
            e.placedRoot = world;
        } else {
            moved = !e.placedValid || e.moved[static_cast<std::size_t>(node.parent)] != 0;
        }
        const CanvasEntry::Placement now{t->localPosition(), t->localRotation(), t->localScale()};
        if (!(now == e.placed[i])) {
            e.placed[i] = now;
            moved = true;
        }
        e.moved[i] = moved;
    }
    e.placedValid = true;
}

void UISystem::UpdateGeometry(CanvasEntry& e) {
    FindMoved(e);
    auto pend = [&e](std::size_t k, bool moved) {
        Batched& b = e.batched[k];
        if (!b.pending) {
            b.pending = true;
            e.pending.push_back(static_cast<std::uint32_t>(k));
        }
        b.moved = b.moved || moved;
    };
    for (std::size_t k = 0; k < e.graphicNodes.size(); ++k) {
        const auto i = static_cast<std::size_t>(e.graphicNodes[k]);
        const Node& node = e.nodes[i];
        Batched& b = e.batched[k];
        switch (node.graphic->UpdateGeometry(*node.rect, *node.transform, e.moved[i] != 0)) {
            case Graphic::GeometryUpdate::Rebuilt:
                ++stats_.graphicsRebuilt;
                // The same shape again (a counter's next number): its vertices go in place.
                if (node.graphic->shapeVersion() != b.shape) e.batchDirty = true;
                else pend(k, true);
                break;
            case Graphic::GeometryUpdate::Moved:
                ++stats_.graphicsMoved;
                pend(k, true);
                break;
            case Graphic::GeometryUpdate::Recolored:
                ++stats_.graphicsRecolored;
                pend(k, false);
                break;
            case Graphic::GeometryUpdate::None: break;
        }
        const float alpha = e.alpha[i];
        if (alpha != b.alpha) {
            // Shown or hidden by its groups: the batch changes its members; otherwise colours only.
            if ((alpha <= 0.f) != (b.alpha <= 0.f)) e.batchDirty = true;
            else pend(k, false);
        }
    }
}

void UISystem::CopyVertices(CanvasEntry& e, std::size_t k, bool bounds) {
    Batched& b = e.batched[k];
    const auto i = static_cast<std::size_t>(e.graphicNodes[k]);
    const float alpha = e.alpha[i];
    b.alpha = alpha;
    const std::vector<UIVertex>& verts = e.nodes[i].graphic->screenVertices_;
    UIVertex* out = e.list.vertices.data() + b.firstVertex;
    std::copy(verts.begin(), verts.end(), out);
    if (alpha < 1.f) {
        for (std::size_t v = 0; v < verts.size(); ++v)
            out[v].color.a = static_cast<std::uint8_t>(static_cast<float>(out[v].color.a) * alpha + 0.5f);
    }
    if (!bounds) return;
    glm::vec4 box(1e30f, 1e30f, -1e30f, -1e30f);
    for (std::size_t v = 0; v < verts.size(); ++v) {
        const glm::vec2& p = out[v].position;
        box = {std::min(box.x, p.x), std::min(box.y, p.y), std::max(box.z, p.x), std::max(box.w, p.y)};
    }
    b.box = box;
}

// Copies the canvas's graphics into one draw list with as few draw calls as the picture allows.
// Vertices go in draw order, one range per graphic, so a graphic that changes without changing
// its shape is copied into its own range again (Patch); the draw calls then change only when the
// merging below does.
void UISystem::Batch(CanvasEntry& e) {
    UIDrawList& list = e.list;
    list.Clear();
    for (std::size_t k = 0; k < e.graphicNodes.size(); ++k) {
        const auto i = static_cast<std::size_t>(e.graphicNodes[k]);
        Batched& b = e.batched[k];
        const Graphic* g = e.nodes[i].graphic;
        b.alpha = e.alpha[i];
        b.shape = g->shapeVersion();
        b.firstVertex = static_cast<std::uint32_t>(list.vertices.size());
        b.vertexCount = 0;
        b.pending = b.moved = false;
        if (b.alpha <= 0.f) continue;  // invisible, though still hit by pointers
        if (g->mesh_.indices().empty()) continue;
        b.vertexCount = static_cast<std::uint32_t>(g->screenVertices_.size());
        list.vertices.resize(list.vertices.size() + b.vertexCount);
        CopyVertices(e, k, true);
    }
    e.pending.clear();
    Group(e);
    e.grouping = grouping_;  // a copy: both keep their storage
    WriteIndices(e);
    ++list.version;
    e.batchDirty = false;
    ++stats_.batchesRebuilt;
}

void UISystem::Patch(CanvasEntry& e) {
    bool regroup = false;
    for (std::uint32_t k : e.pending) {
        Batched& b = e.batched[k];
        const auto i = static_cast<std::size_t>(e.graphicNodes[k]);
        const bool moved = b.moved;
        b.pending = b.moved = false;
        if (b.vertexCount == 0) {
            b.alpha = e.alpha[i];  // not drawn (hidden or empty): nothing in the batch to change
            continue;
        }
        const glm::vec4 box = b.box;
        CopyVertices(e, k, moved);
        regroup = regroup || (moved && b.box != box);
    }
    e.pending.clear();
    // Bounds that moved may change which draw calls can merge; the calls are written again only
    // when they did.
    if (regroup) {
        Group(e);
        if (grouping_ != e.grouping) {
            e.grouping = grouping_;  // a copy: both keep their storage
            WriteIndices(e);
        }
    }
    ++e.list.version;
    ++stats_.batchesPatched;
}

// Each run of triangles joins the latest earlier draw call of the same material when nothing
// drawn since that call overlaps it on the screen (drawing it earlier then changes nothing), and
// otherwise starts a new call. So a label between two sprites of one atlas does not split the
// sprites' call unless it covers one of them.
void UISystem::Group(CanvasEntry& e) {
    members_.clear();
    calls_.clear();
    for (std::size_t k = 0; k < e.graphicNodes.size(); ++k) {
        const Batched& b = e.batched[k];
        if (b.vertexCount == 0) continue;
        const Graphic* g = e.nodes[static_cast<std::size_t>(e.graphicNodes[k])].graphic;
        const glm::vec4& box = b.box;
        const auto runs = g->mesh_.runs();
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
                    const glm::vec4& o = e.batched[members_[static_cast<std::size_t>(m)].graphic].box;
                    overlaps = o.x < box.z && box.x < o.z && o.y < box.w && box.y < o.w;
                }
                if (overlaps) break;
            }
            const int member = static_cast<int>(members_.size());
            members_.push_back({static_cast<std::uint32_t>(k), r, -1});
            if (target < 0) {
                calls_.push_back({&material, member, member});
            } else {
                BatchCall& call = calls_[static_cast<std::size_t>(target)];
                members_[static_cast<std::size_t>(call.last)].next = member;
                call.last = member;
            }
        }
    }
    grouping_.clear();
    for (const BatchCall& call : calls_) {
        for (int m = call.first; m >= 0; m = members_[static_cast<std::size_t>(m)].next) {
            const BatchMember& bm = members_[static_cast<std::size_t>(m)];
            grouping_.push_back(static_cast<std::uint64_t>(bm.graphic) << 32 | bm.run);
        }
        grouping_.push_back(~std::uint64_t{0});
    }
}

void UISystem::WriteIndices(CanvasEntry& e) {
    UIDrawList& list = e.list;
    list.indices.clear();
    list.commands.clear();
    for (const BatchCall& call : calls_) {
        list.commands.push_back({*call.material, static_cast<std::uint32_t>(list.indices.size()), 0});
        for (int m = call.first; m >= 0; m = members_[static_cast<std::size_t>(m)].next) {
            const BatchMember& bm = members_[static_cast<std::size_t>(m)];
            const Graphic* g = e.nodes[static_cast<std::size_t>(e.graphicNodes[bm.graphic])].graphic;
            const UIMesh::Run& run = g->mesh_.runs()[bm.run];
            const auto& indices = g->mesh_.indices();
            const std::uint32_t base = e.batched[bm.graphic].firstVertex;
            for (std::uint32_t j = 0; j < run.indexCount; ++j) list.indices.push_back(indices[run.firstIndex + j] + base);
            list.commands.back().indexCount += run.indexCount;
        }
    }
}

void UISystem::Draw(RenderBackend& backend) {
    if (!backend.Draws()) return;
    BuildDrawLists();
    for (const auto& e : canvases_)
        if (!e->list.commands.empty()) backend.RenderUI(e->list);
}

}  // namespace lapline::ui
