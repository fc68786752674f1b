#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Engine.h"
#include "engine/render/UIDrawList.h"

namespace lapline {
class GameObject;
class RenderBackend;
class RenderSystem;
}  // namespace lapline

namespace lapline::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class UIEventSystem;

// The UI's frame work, once per frame after the game's late updates: fit every root canvas to the
// screen, lay out the rectangles that changed, rebuild the geometry of the graphics that changed,
// and copy it into one batch per canvas (draw calls merged across elements that share a texture
// and shader); then draw the canvases in sorting order over the 3D scene through the render back
// end. With a back end that draws nothing (headless) everything but the drawing runs the same,
// so layout, hit tests and events behave identically.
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

    // Layout, geometry and batches brought up to date now (only what changed is redone). Runs
    // once per frame by itself, after the late updates.
    void Update();
    // Only the layout and the draw order, for ray casts in the middle of a frame.
    void UpdateLayout();

    // What the last Update did and what it drew (tests and benchmarks).
    struct Stats {
        int canvases = 0;
        int rectsLaidOut = 0;      // rectangles whose layout was recomputed
        int graphicsRebuilt = 0;   // graphics whose mesh was built again
        int graphicsMoved = 0;     // graphics moved to the screen again without a rebuild
        int batchesRebuilt = 0;    // canvases whose batch was copied together again
        int drawCalls = 0;
        int vertices = 0;
    };
    const Stats& stats() const { return stats_; }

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
    // The draw lists of the root canvases, in drawing order.
    std::vector<const UIDrawList*> drawLists() const;
    // Hands every canvas's draw list to `backend`, in drawing order (the render system's overlay
    // does it each frame; benchmarks and tools may call it).
    void Draw(RenderBackend& backend) const;

private:
    struct Node {
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
        int parent = -1;  // index in the canvas's nodes; -1 for the canvas itself
        int depth = 0;
    };
    struct CanvasEntry {
        Canvas* canvas = nullptr;
        std::vector<Node> nodes;       // hierarchy order; nodes[0] is the canvas
        std::vector<int> graphicNodes; // nodes that draw, in draw order
        std::vector<float> batchedAlpha;  // per graphic node, the groups' alpha last batched
        // Per node, this pass: the rectangle changed; the groups' state.
        std::vector<std::uint8_t> rectChanged;
        std::vector<float> alpha;
        std::vector<std::uint8_t> blocks, interactable;
        UIDrawList list;
        bool batchDirty = true;
    };

    void Relist();
    void ListNode(CanvasEntry& entry, GameObject* go, int parent, int depth);
    void LayoutCanvas(CanvasEntry& entry, const glm::vec2& screen);
    void UpdateGeometry(CanvasEntry& entry);
    void Batch(CanvasEntry& entry);
    // Scratch of Batch, kept so that batching again allocates nothing once it has grown.
    struct BatchMember {
        std::uint32_t graphic = 0;  // index in the canvas's graphicNodes
        std::uint32_t run = 0;      // run of that graphic's mesh
        glm::vec4 box{0.f};         // screen bounds: min x, min y, max x, max y
        int next = -1;              // next member of the same draw call
    };
    struct BatchCall {
        const UIMaterial* material = nullptr;
        int first = -1, last = -1;  // members
    };
    std::vector<BatchMember> members_;
    std::vector<BatchCall> calls_;
    std::vector<std::uint32_t> vertexBase_;
    void BeginStats();
    void RenderPhase();

    Engine& engine_;
    RenderSystem* render_ = nullptr;
    int overlay_ = 0;
    std::unique_ptr<UIEventSystem> events_;
    std::vector<std::unique_ptr<CanvasEntry>> canvases_;
    std::vector<std::unique_ptr<CanvasEntry>> relisted_;  // Relist's working list, kept for its storage
    std::vector<DrawnGraphic> order_;
    std::uint64_t listedHierarchy_ = 0;
    std::uint64_t listedCanvases_ = 0;
    std::uint64_t groupsVersion_ = 0;
    std::int64_t statsFrame_ = -1;
    std::int64_t renderedFrame_ = -1;
    Stats stats_;
    UISystem* previous_ = nullptr;
};

}  // namespace lapline::ui
