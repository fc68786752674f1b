#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIEventSystem.h"
#include "UITestWorld.h"

namespace lapline::ui {
namespace {

std::shared_ptr<Sprite> SolidSprite(glm::u8vec4 c) {
    auto tex = std::make_shared<Texture>(lapline::Image(4, 4, c));
    return Sprite::FromTexture(tex);
}

// A HUD of images on two textures; every frame after the first must find nothing to redo until
// something changes, and then redo only that.
TEST_F(UITestWorld, NothingIsRebuiltWhenNothingChanged) {
    Canvas* canvas = MakeCanvas();
    auto a = SolidSprite({255, 0, 0, 255}), b = SolidSprite({0, 255, 0, 255});
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    std::vector<Image*> images;
    for (int i = 0; i < 20; ++i) {
        Image* img = MakeImage("I" + std::to_string(i), panel, {i * 10.f, 0}, {50, 50});
        img->SetSprite(i < 10 ? a : b);
        images.push_back(img);
    }
    Frame();
    EXPECT_EQ(ui.stats().graphicsRebuilt, 20);
    EXPECT_EQ(ui.stats().drawCalls, 2) << "one draw call per texture run";
    const std::uint64_t version = ui.drawLists().front()->version;

    Frame();
    const UISystem::Stats idle = ui.stats();
    EXPECT_EQ(idle.rectsLaidOut, 0);
    EXPECT_EQ(idle.graphicsRebuilt, 0);
    EXPECT_EQ(idle.graphicsMoved, 0);
    EXPECT_EQ(idle.batchesRebuilt, 0);
    EXPECT_EQ(ui.drawLists().front()->version, version) << "the back end uploads nothing";

    images[3]->SetType(Image::Type::Filled);
    images[3]->SetFillAmount(0.5f);
    Frame();
    EXPECT_EQ(ui.stats().graphicsRebuilt, 1);
    EXPECT_EQ(ui.stats().rectsLaidOut, 0);
    EXPECT_EQ(ui.stats().batchesRebuilt, 1);

    images[5]->rectTransform()->SetAnchoredPosition({0, 100});
    Frame();
    EXPECT_EQ(ui.stats().rectsLaidOut, 1);
    EXPECT_EQ(ui.stats().graphicsRebuilt, 0) << "a move re-places the mesh without building it";
    EXPECT_EQ(ui.stats().graphicsMoved, 1);
    EXPECT_EQ(ui.stats().batchesRebuilt, 0) << "its vertices go in place";
    EXPECT_EQ(ui.stats().batchesPatched, 1);
    EXPECT_GT(ui.drawLists().front()->version, version);
    // Where an image's vertices lie in the batch: after those of the images before it.
    auto firstVertex = [&](int image) {
        std::size_t at = 0;
        for (int i = 0; i < image; ++i) at += images[static_cast<std::size_t>(i)]->screenVertices().size();
        return at;
    };
    EXPECT_EQ(ui.drawLists().front()->vertices[firstVertex(5)].position.y, images[5]->screenVertices()[0].position.y);

    images[7]->SetColor(Color{0.f, 0.f, 1.f, 1.f});
    Frame();
    EXPECT_EQ(ui.stats().graphicsRebuilt, 0) << "a colour is rewritten in place";
    EXPECT_EQ(ui.stats().graphicsRecolored, 1);
    EXPECT_EQ(ui.drawLists().front()->vertices[firstVertex(7)].color, glm::u8vec4(0, 0, 255, 255));

    group->SetAlpha(0.5f);
    Frame();
    EXPECT_EQ(ui.stats().graphicsRebuilt, 0) << "group alpha is applied while batching";
    EXPECT_EQ(ui.stats().batchesRebuilt + ui.stats().batchesPatched, 1);
    EXPECT_EQ(ui.drawLists().front()->vertices.front().color.a, 128);

    // Interleaving the textures splits the runs.
    images[15]->SetSprite(a);
    images[16]->SetSprite(a);
    Frame();
    EXPECT_EQ(ui.stats().drawCalls, 4);
    Frame();
    EXPECT_EQ(ui.stats().batchesRebuilt, 0);

    // The screen turns: everything is laid out and placed again, nothing rebuilt but what resized.
    Screen::SetSize(960, 540);
    Frame();
    EXPECT_GT(ui.stats().rectsLaidOut, 0);
    EXPECT_EQ(ui.stats().graphicsMoved, 20);
    EXPECT_EQ(ui.stats().batchesRebuilt + ui.stats().batchesPatched, 1);
}

// Nobody draws (headless): frames lay out and hit-test as ever but build no geometry; whoever
// asks for it then gets what a drawing frame would have built.
TEST_F(UITestWorld, GeometryIsBuiltOnlyWhenTheDrawingSideAsks) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("I", canvas, {0, 0}, {100, 100});
    Image* other = MakeImage("J", canvas, {200, 0}, {100, 100});
    Frame();
    EXPECT_EQ(img->rebuildCount(), 0u);
    img->SetType(Image::Type::Filled);
    img->SetFillAmount(0.25f);
    other->rectTransform()->SetAnchoredPosition({250, 0});
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(img->rebuildCount(), 0u);
    EXPECT_EQ(other->transform()->localPosition().x, 250.f) << "the layout ran";
    std::vector<GameObject*> hits;
    UIEventSystem::Current()->RaycastAll({270 + 125, 480}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], other->gameObject());
    const UIDrawList& list = *ui.drawLists().front();
    EXPECT_EQ(img->rebuildCount(), 1u);
    EXPECT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.vertices[4].position.x, 270.f + 125.f - 25.f) << "the moved image as laid out";
}

// Frame after frame of moves (by setters and by the Transform directly), colours, group alphas
// (to zero and back), fills, sprite swaps and texts of the same length: the batch patched in place
// each frame must equal the batch put together from scratch.
TEST_F(UITestWorld, APatchedBatchEqualsOneBuiltFromScratch) {
    Canvas* canvas = MakeCanvas();
    auto a = SolidSprite({255, 0, 0, 255}), b = SolidSprite({0, 0, 255, 255});
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    std::vector<Image*> images;
    for (int i = 0; i < 12; ++i) {
        Image* img = MakeImage("I" + std::to_string(i), i < 6 ? static_cast<Component*>(panel) : canvas,
                               {i * 60.f - 300.f, (i % 3) * 80.f}, {100, 100});
        img->SetSprite(i % 2 ? a : b);
        images.push_back(img);
    }
    images[4]->SetType(Image::Type::Filled);
    auto snapshot = [](const UIDrawList& l) {
        std::vector<float> out;
        for (const UIVertex& v : l.vertices)
            out.insert(out.end(), {v.position.x, v.position.y, v.uv.x, v.uv.y, float(v.color.r), float(v.color.g),
                                   float(v.color.b), float(v.color.a)});
        for (std::uint32_t i : l.indices) out.push_back(static_cast<float>(i));
        for (const auto& c : l.commands)
            out.insert(out.end(), {static_cast<float>(c.firstIndex), static_cast<float>(c.indexCount),
                                   c.material.texture.get() == nullptr ? 0.f : 1.f});
        return out;
    };
    std::uint32_t seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    int patched = 0;
    for (int frame = 0; frame < 300; ++frame) {
        Image* img = images[static_cast<std::size_t>(next(12))];
        switch (next(6)) {
            case 0: img->rectTransform()->SetAnchoredPosition({next(600) - 300.f, next(400) - 200.f}); break;
            case 1: img->transform()->SetLocalPosition({next(600) - 300.f, next(400) - 200.f, 0.f}); break;
            case 2: img->SetColor(Color{static_cast<float>(next(2)), 1.f, static_cast<float>(next(2)), 0.5f + 0.5f * static_cast<float>(next(2))}); break;
            case 3: group->SetAlpha(next(3) * 0.5f); break;
            case 4: images[4]->SetFillAmount(next(5) * 0.25f); break;
            case 5: img->SetSprite(next(2) ? a : b); break;
        }
        if (next(4) == 0) panel->transform()->SetLocalScale(panel->transform()->localScale());  // unchanged
        Frame();
        const std::vector<float> built = snapshot(*ui.drawLists().front());
        patched += ui.stats().batchesPatched;
        const int rebuilt = ui.stats().batchesRebuilt;
        GameObject::BumpHierarchyVersion();  // everything listed and batched again
        EXPECT_EQ(snapshot(*ui.drawLists().front()), built) << "frame " << frame;
        ASSERT_EQ(ui.stats().batchesRebuilt, rebuilt + 1);
    }
    EXPECT_GT(patched, 100) << "most frames patch in place";
}

// Sprites of one texture share a draw call across a graphic of another texture drawn between
// them, unless that graphic lies under a later sprite: then the later sprite must stay above it.
TEST_F(UITestWorld, BatchingMergesAcrossOnlyWhatDoesNotOverlap) {
    Canvas* canvas = MakeCanvas();
    auto a = SolidSprite({255, 0, 0, 255}), b = SolidSprite({0, 0, 255, 255});
    Image* first = MakeImage("A1", canvas, {-300, 0}, {100, 100});
    Image* label = MakeImage("B", canvas, {0, 0}, {100, 100});
    Image* second = MakeImage("A2", canvas, {300, 0}, {100, 100});
    first->SetSprite(a);
    label->SetSprite(b);
    second->SetSprite(a);
    ui.Update();
    const UIDrawList& list = *ui.drawLists().front();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].material.texture, a->texture());
    EXPECT_EQ(list.commands[0].indexCount, 12u) << "both red sprites in the first call";

    second->rectTransform()->SetAnchoredPosition({50, 0});  // now over the blue one
    ui.BuildDrawLists();
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[1].material.texture, b->texture());
    EXPECT_EQ(list.commands[2].material.texture, a->texture()) << "the red sprite stays on top";
}

TEST_F(UITestWorld, CanvasesDrawBySortingOrderAndElementsInHierarchyOrder) {
    Canvas* top = MakeCanvas("Top", 0.f, 5);
    Canvas* bottom = MakeCanvas("Bottom", 0.f, -1);
    Image* t = MakeImage("T", top, {0, 0}, {10, 10});
    Image* b1 = MakeImage("B1", bottom, {0, 0}, {10, 10});
    Image* b2 = MakeImage("B2", b1, {0, 0}, {10, 10});
    Image* b3 = MakeImage("B3", bottom, {0, 0}, {10, 10});
    ui.Update();
    std::vector<Graphic*> order;
    for (const auto& d : ui.drawOrder()) order.push_back(d.graphic);
    EXPECT_EQ(order, (std::vector<Graphic*>{b1, b2, b3, t}));
    top->sortingOrder = -5;
    ui.Update();
    EXPECT_EQ(ui.drawOrder().front().graphic, t);
    b1->transform()->SetAsLastSibling();
    ui.Update();
    order.clear();
    for (const auto& d : ui.drawOrder()) order.push_back(d.graphic);
    EXPECT_EQ(order, (std::vector<Graphic*>{t, b3, b1, b2}));
}

// Graphics, rectangles and canvases destroyed at once or at the end of a frame, switched off or
// moved to another canvas leave the UI's lists without them before anything reads the lists again.
TEST_F(UITestWorld, DestroyedAndMovedElementsLeaveTheLists) {
    Canvas* a = MakeCanvas("A");
    Canvas* b = MakeCanvas("B", 0.f, 1);
    Image* keep = MakeImage("Keep", a, {0, 0}, {100, 100});
    Image* now = MakeImage("Now", a, {0, 0}, {100, 100});
    Image* later = MakeImage("Later", a, {0, 0}, {100, 100});
    Image* moved = MakeImage("Moved", a, {0, 0}, {100, 100});
    Frame();
    ASSERT_EQ(ui.drawOrder().size(), 4u);
    Scene::DestroyImmediate(now);  // the component only
    Scene::Destroy(later->gameObject());
    moved->transform()->SetParent(b->transform(), false);
    std::vector<GameObject*> hits;
    UIEventSystem::Current()->RaycastAll({270, 480}, hits);
    std::vector<std::string> names;
    for (auto* h : hits) names.push_back(h->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Moved", "Later", "Keep"})) << "Later goes at the end of the frame";
    Frame();
    UIEventSystem::Current()->RaycastAll({270, 480}, hits);
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(ui.stats().drawCalls, 2) << "one per canvas";
    Scene::DestroyImmediate(b->gameObject());
    keep->SetEnabled(false);
    Frame();
    EXPECT_TRUE(ui.drawOrder().empty());
    EXPECT_EQ(ui.drawLists().size(), 1u);
    EXPECT_EQ(ui.stats().drawCalls, 0);
}

struct HitCase {
    const char* name;
    bool middleBlocks;     // the middle panel's group blocksRaycasts
    bool topIgnoresGroups; // the top image's own group ignores the groups above
    bool topRaycastTarget;
    std::vector<std::string> hits;
};

class HitTest : public UITestWorld, public ::testing::WithParamInterface<HitCase> {};

// Pointer hits come top first: the higher canvas, then later elements over earlier ones; a group
// that does not block ray casts lets them through to what lies beneath; graphics that are not
// ray-cast targets and inactive ones are never hit.
TEST_P(HitTest, TopFirstHonouringCanvasGroups) {
    const HitCase& c = GetParam();
    Canvas* back = MakeCanvas("Back", 0.f, 0);
    Canvas* front = MakeCanvas("Front", 0.f, 1);
    MakeImage("Background", back, {0, 0}, {1000, 1000});
    Image* panel = MakeImage("Panel", back, {0, 0}, {400, 400});
    panel->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(c.middleBlocks);
    Image* inPanel = MakeImage("InPanel", panel, {0, 0}, {100, 100});
    Image* topImage = MakeImage("Top", inPanel, {0, 0}, {100, 100});
    topImage->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(c.topIgnoresGroups);
    topImage->SetRaycastTarget(c.topRaycastTarget);
    Image* hidden = MakeImage("Hidden", panel, {0, 0}, {100, 100});
    hidden->gameObject()->SetActive(false);
    MakeImage("Overlay", front, {0, 0}, {50, 50});
    MakeImage("Elsewhere", front, {300, 0}, {50, 50});

    std::vector<GameObject*> hits;
    UIEventSystem::Current()->RaycastAll({270, 480}, hits);
    std::vector<std::string> names;
    for (auto* h : hits) names.push_back(h->name());
    EXPECT_EQ(names, c.hits);
    UIEventSystem::Current()->RaycastAll({5, 5}, hits);
    EXPECT_TRUE(hits.empty()) << "nothing over that corner";
}

INSTANTIATE_TEST_SUITE_P(
    UI, HitTest,
    ::testing::Values(
        HitCase{"AllBlocking", true, false, true, {"Overlay", "Top", "InPanel", "Panel", "Background"}},
        HitCase{"PanelLetsThrough", false, false, true, {"Overlay", "Background"}},
        HitCase{"IgnoringParentGroups", false, true, true, {"Overlay", "Top", "Background"}},
        HitCase{"NotATarget", true, false, false, {"Overlay", "InPanel", "Panel", "Background"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
// Objects switched on and off outside every canvas (effects, cars) leave the UI's lists alone;
// a change below a canvas, or of the canvases, lists that UI again.
TEST_F(UITestWorld, OnlyChangesUnderACanvasListTheUIAgain) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage("I", canvas, {0, 0}, {100, 100});
    GameObject* effect = GameObject::Create("Effect", &scene);
    GameObject* spark = GameObject::Create("Spark", &scene);
    spark->transform()->SetParent(effect->transform());
    ui.BuildDrawLists();
    auto rebuiltAfter = [&](auto change) {
        change();
        Frame();
        ui.BuildDrawLists();
        return ui.stats().batchesRebuilt;
    };
    EXPECT_EQ(rebuiltAfter([&] { effect->SetActive(false); }), 0);
    EXPECT_EQ(rebuiltAfter([&] { effect->SetActive(true); }), 0);
    EXPECT_EQ(rebuiltAfter([&] { Scene::DestroyImmediate(spark); }), 0);
    EXPECT_EQ(rebuiltAfter([&] { img->gameObject()->SetActive(false); }), 1) << "a change under the canvas";
    EXPECT_EQ(ui.drawLists().front()->commands.size(), 0u);
    EXPECT_EQ(rebuiltAfter([&] { img->gameObject()->SetActive(true); }), 1);
    EXPECT_EQ(ui.drawLists().front()->commands.size(), 1u);
    EXPECT_EQ(rebuiltAfter([&] { img->SetEnabled(false); }), 1) << "a graphic switched off";
    EXPECT_EQ(rebuiltAfter([&] { img->SetEnabled(true); effect->transform()->SetParent(img->transform()); }), 1);
    EXPECT_EQ(rebuiltAfter([&] { effect->SetActive(false); }), 1) << "now it is under the canvas";
    EXPECT_EQ(rebuiltAfter([&] { effect->transform()->SetParent(nullptr); }), 1) << "and leaves it";
    EXPECT_EQ(rebuiltAfter([&] { effect->SetActive(true); }), 0);
    Canvas* second = MakeCanvas("Second");
    MakeImage("K", second, {0, 0}, {10, 10});
    ui.BuildDrawLists();
    EXPECT_EQ(ui.drawLists().size(), 2u) << "a new canvas is listed";
}

}  // namespace lapline::ui
