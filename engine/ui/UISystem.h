#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Engine.h"
#include "engine/render/UIDrawList.h"

namespace lapline {
class GameObject;
class RenderBackend;
class RenderSystem;
class Transform;
}  // namespace lapline

namespace lapline::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class UIEventSystem;

// The UI's frame work, once per frame after the game's late updates: fit every root canvas to the
// screen and lay out the rectangles that changed (only the dirty subtrees), so hit tests and
// events see this frame's layout. The geometry and the batches only serve drawing: they are
// brought up to date when the drawing side asks (Draw to a back end that draws, drawLists(),
// stats()), and then only for what changed: a rebuilt graphic builds its own mesh, a moved one
// re-places its own vertices, a colour or group alpha change rewrites colours; a canvas's batch
// takes changed vertices in place and is put together again only when a mesh's shape or the draw
// calls it merges into change. With a back end that draws nothing (headless) no geometry is
// built, yet layout, hit tests and events behave identically.
//
// It owns the UI event system, which turns touches into pointer events at the start of each
// frame. Create one after the input system (so its touches are this frame's) and after the
// render system it draws with.
class UISystem final : public EngineSystem {
public:
    // `render` may be null (no drawing); by default the current render system.
    explicit UISystem(Engine& engine);
    UISystem(Engine& engine, RenderSystem* render);
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    static UISystem* Current();
    UIEventSystem& eventSystem() { return *events_; }

    void BeginFrame() override;
    void Render() override;

    // Layout and draw order brought up to date now (only what changed is redone). Runs once per
    // frame by itself, after the late updates.
    void Update();
    // The same, for ray casts in the middle of a frame (a few comparisons when nothing changed).
    void UpdateLayout();
    // Geometry and batches of every canvas brought up to date with the layout (only what changed
    // is redone). Draw, drawLists() and stats() call it: whoever draws or inspects them.
    void BuildDrawLists();

    // What this frame's layout did and what the geometry built for drawing did (tests and
    // benchmarks; asking builds the geometry first).
    struct Stats {
        int canvases = 0;
        int rectsLaidOut = 0;       // rectangles whose layout was recomputed
        int graphicsRebuilt = 0;    // graphics whose mesh was built again
        int graphicsMoved = 0;      // graphics moved to the screen again without a rebuild
        int graphicsRecolored = 0;  // graphics whose vertex colours alone were rewritten
        int batchesRebuilt = 0;     // canvases whose batch was put together again
        int batchesPatched = 0;     // canvases whose batch took changed vertices in place
        int drawCalls = 0;
        int vertices = 0;
    };
    const Stats& stats();

    // The graphics of every canvas in draw order (bottom first) with the CanvasGroup state that
    // applies to each, as of the last Update.
    struct DrawnGraphic {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        float alpha = 1.f;
        bool blocksRaycasts = true;
        bool interactable = true;
    };
    const std::vector<DrawnGraphic>& drawOrder() const { return order_; }
    // The draw lists of the root canvases, in drawing order (built now).
    std::vector<const UIDrawList*> drawLists();
    // Hands every canvas's draw list to `backend`, in drawing order, when the back end draws (the
    // render system's overlay does it each frame; benchmarks and tools may call it).
    void Draw(RenderBackend& backend);

private:
    struct Node {
        Transform* transform = nullptr;
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
        int parent = -1;      // index in the canvas's nodes; -1 for the canvas itself
        int rectParent = -1;  // the nearest node above with a rectangle (its space is this one's)
        int end = 0;          // one past the last node of this node's subtree
    };
    // What the batch holds of one graphic.
    struct Batched {
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        std::uint64_t shape = 0;  // the graphic's shapeVersion when batched
        float alpha = -1.f;       // the groups' alpha applied
        glm::vec4 box{0.f};       // screen bounds: min x, min y, max x, max y
        bool pending = false;     // its vertices must be copied in again
        bool moved = false;       // ... and its bounds taken again
    };
    struct CanvasEntry {
        Canvas* canvas = nullptr;
        std::vector<Node> nodes;       // hierarchy order; nodes[0] is the canvas
        std::vector<int> graphicNodes; // nodes that draw, in draw order
        std::vector<Batched> batched;  // per graphic node
        std::vector<std::uint32_t> pending;  // graphic indices whose vertices changed
        // Per node, the local placement its Transform had when the geometry was last brought up
        // to date (a node whose placement and parents' are unchanged has not moved, however its
        // Transform was written to), and whether it moved in this pass.
        struct Placement {
            glm::vec3 position{0.f};
            glm::quat rotation{1.f, 0.f, 0.f, 0.f};
            glm::vec3 scale{1.f};
            bool operator==(const Placement&) const = default;
        };
        std::vector<Placement> placed;
        std::vector<std::uint8_t> moved;
        glm::mat4 placedRoot{0.f};  // the canvas's own world matrix then
        bool placedValid = false;
        // Per node: the rectangle changed in this layout pass; the groups' state.
        std::vector<std::uint8_t> rectChanged;
        std::vector<float> alpha;
        std::vector<std::uint8_t> blocks, interactable;
        // The draw calls of the batch, as the members they merge: (graphic << 32 | run) per
        // member, a call's end marked by ~0.
        std::vector<std::uint64_t> grouping;
        UIDrawList list;
        bool batchDirty = true;
    };

    // Whether the tree below a listed canvas (or the set of canvases) changed since the listing:
    // objects switched on and off elsewhere (effects, cars) leave the lists as they are.
    bool ListingStale();
    void Relist();
    void ListNode(CanvasEntry& entry, GameObject* go, int parent, int rectParent);
    // Lays out nodes [first, end) of the entry. `all`: every node is visited (after a relist);
    // otherwise the subtree of a rectangle whose rectangle did not change is skipped.
    void LayoutRange(CanvasEntry& entry, int first, int end, bool firstParentChanged, bool all,
                     const glm::vec2& screen);
    void UpdateStates(CanvasEntry& entry);
    void FindMoved(CanvasEntry& entry);
    void UpdateGeometry(CanvasEntry& entry);
    void Batch(CanvasEntry& entry);
    void Patch(CanvasEntry& entry);
    void CopyVertices(CanvasEntry& entry, std::size_t k, bool bounds);
    // Merges the batched graphics' runs into draw calls (members_, calls_) and writes their
    // signature to grouping_.
    void Group(CanvasEntry& entry);
    void WriteIndices(CanvasEntry& entry);
    // Scratch of Batch, kept so that batching again allocates nothing once it has grown.
    struct BatchMember {
        std::uint32_t graphic = 0;  // index in the canvas's graphicNodes
        std::uint32_t run = 0;      // run of that graphic's mesh
        int next = -1;              // next member of the same draw call
    };
    struct BatchCall {
        const UIMaterial* material = nullptr;
        int first = -1, last = -1;  // members
    };
    std::vector<BatchMember> members_;
    std::vector<BatchCall> calls_;
    std::vector<std::uint64_t> grouping_;
    void BeginStats();
    void RenderPhase();

    Engine& engine_;
    RenderSystem* render_ = nullptr;
    int overlay_ = 0;
    std::unique_ptr<UIEventSystem> events_;
    std::vector<std::unique_ptr<CanvasEntry>> canvases_;
    std::vector<std::unique_ptr<CanvasEntry>> relisted_;  // Relist's working list, kept for its storage
    std::vector<std::unique_ptr<CanvasEntry>> spare_;     // entries of canvases switched off
    static constexpr std::size_t kSpareEntries = 8;
    std::vector<DrawnGraphic> order_;
    std::uint64_t listedHierarchy_ = 0;
    // This system's latest listing: a number unique among all listings of all UI systems, so a
    // rectangle names the listing that placed it unambiguously.
    std::uint64_t listing_ = 0;
    static inline std::uint64_t listings_ = 0;
    std::uint64_t groupsVersion_ = 0;
    glm::vec2 laidOutScreen_{-1.f};
    std::int64_t statsFrame_ = -1;
    std::int64_t renderedFrame_ = -1;
    Stats stats_;
    UISystem* previous_ = nullptr;
};

}  // namespace lapline::ui
