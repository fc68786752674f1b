#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include <stb/stb_image.h>

#include "engine/assets/Asset.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/TempFolder.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"

namespace lapline {
namespace {

constexpr int kW = 180, kH = 320;

// An upright PNG read back, addressed with the origin at the bottom-left like screen points.
struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // Asks for four channels whatever the file holds, so that At can step by four bytes. If
    // loading fails, rgba stays empty and At must not be called.
    explicit Png(const std::string& path) {
        int comp = 0;
        unsigned char* p = stbi_load(path.c_str(), &w, &h, &comp, 4);
        if (p) rgba.assign(p, p + w * h * 4);
        stbi_image_free(p);
    }
    // The point must lie inside the picture. Rows are stored from the top while screen points
    // count from the bottom: with a height of 320, y = 0.5 reads row 319 and y = 319.5 reads row
    // 0.
    glm::ivec3 At(glm::vec3 screen) const {
        int x = int(screen.x), y = h - 1 - int(screen.y);
        const unsigned char* q = &rgba[(y * w + x) * 4];
        return {q[0], q[1], q[2]};
    }
};

// A scene drawn by the render system through the GL back end into one shared offscreen window.
class RenderSystemTest : public ::testing::Test {
protected:
    // The environment is set before the window is created, because SDL chooses its video driver
    // when it starts up. The window is released into a raw static pointer and lives until
    // TearDownTestSuite deletes it.
    static void SetUpTestSuite() {
        env_ = new ScopedEnv;
        env_->Set("SDL_VIDEODRIVER", "offscreen");
        env_->Set("DISPLAY", std::nullopt);
        Window::Options o;
        o.width = kW;
        o.height = kH;
        o.mode = Window::Mode::Offscreen;
        window_ = Window::Create(o).release();
    }
    static void TearDownTestSuite() {
        // The window goes first, while the environment it was created under is still in place.
        delete window_;
        window_ = nullptr;
        delete env_;
        env_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure here makes the test skip its body, so tests can rely on a window and a
        // back end.
        ASSERT_NE(window_, nullptr) << "no OpenGL 3.3 core context";
        auto backend = GlRenderBackend::Create(*window_);
        ASSERT_NE(backend, nullptr);
        Time::Reset();
        system_ = std::make_unique<RenderSystem>(std::move(backend));
        engine_.AddSystem(system_.get());
    }
    // The order matters: the scene's objects go while the render system still exists, and the
    // engine, which was handed a bare pointer, gives the system up before it is destroyed.
    void TearDown() override {
        scene_.Clear();
        engine_.RemoveSystem(system_.get());
        system_.reset();
    }

    // Blue is the colour of an empty picture here, so a blue pixel means that nothing was drawn
    // there. The camera looks along +z.
    Camera* MakeCamera(const glm::vec3& pos, const char* tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera", &scene_);
        go->SetTag(tag);
        go->transform()->SetPosition(pos);
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = Camera::ClearFlags::SolidColor;
        cam->backgroundColor = Color::Blue();
        return cam;
    }
    // The box is 2 wide, so the face towards the cameras lies at z − 1, which is where the tests
    // sample it. Unlit, it shows its exact material colour.
    GameObject* MakeBox(const glm::vec3& pos, const Color& c, const char* name = "Box") {
        GameObject* go = GameObject::Create(name, &scene_);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->sharedMesh = AssetDatabase::Load<Mesh>("builtin:box?size=2");
        auto* r = go->AddComponent<MeshRenderer>();
        r->material().color = c;
        r->material().lit = false;
        return go;
    }
    // Runs one frame and returns its picture, taken through the screenshot request.
    Png Shoot() {
        const std::string path = tmp_ / "frame.png";
        // Without this, a screenshot that failed would go unnoticed, as the picture of an earlier
        // call would be read instead.
        std::filesystem::remove(path);
        // The request has to come before the frame that is meant to fulfil it.
        Renderer::RequestScreenshot(path);
        engine_.Frame(1.f / 60.f);
        return Png(path);
    }

    static inline ScopedEnv* env_ = nullptr;
    static inline Window* window_ = nullptr;
    Scene scene_{"render"};
    Engine engine_{scene_};
    std::unique_ptr<RenderSystem> system_;
    TempFolder tmp_;
};

TEST_F(RenderSystemTest, CameraAndMeshRendererShowTheMaterialColourWhereTheCameraProjectsIt) {
    Camera* cam = MakeCamera({0.f, 0.f, -10.f});
    MakeBox({-2.f, 0.f, 0.f}, Color::Red());
    EXPECT_EQ(cam->pixelWidth(), kW);
    EXPECT_EQ(cam->pixelHeight(), kH);
    LogCapture log;
    Png png = Shoot();
    ASSERT_EQ(png.w, kW);
    EXPECT_TRUE(log.Contains("Screenshot written to"));
    const glm::vec3 box = cam->WorldToScreenPoint({-2.f, 0.f, -1.f});
    EXPECT_LT(box.x, kW / 2.f);
    EXPECT_EQ(png.At(box), glm::ivec3(255, 0, 0));
    // The mirrored point has no box: the red one covers x from −3 to −1 only.
    EXPECT_EQ(png.At(cam->WorldToScreenPoint({2.f, 0.f, -1.f})), glm::ivec3(0, 0, 255));
    EXPECT_EQ(system_->lastCameraCount(), 1);
    EXPECT_EQ(system_->lastItemCount(), 1u);
}

TEST_F(RenderSystemTest, OnlyEnabledRenderersUnderActiveObjectsOnTheCamerasLayersDraw) {
    Camera* cam = MakeCamera({0.f, 0.f, -10.f});
    GameObject* hidden = MakeBox({-2.5f, 2.5f, 0.f}, Color::Red(), "hidden");
    GameObject* off = MakeBox({2.5f, 2.5f, 0.f}, Color::Red(), "off");
    GameObject* culled = MakeBox({-2.5f, -2.5f, 0.f}, Color::Red(), "culled");
    GameObject* shown = MakeBox({2.5f, -2.5f, 0.f}, Color::Green(), "shown");
    hidden->SetActive(false);
    off->GetComponent<MeshRenderer>()->SetEnabled(false);
    culled->SetLayer(5);
    // Every layer but 5, so that only the box named culled drops out through the mask; the other
    // two are hidden by their object or their renderer.
    cam->cullingMask = ~(1 << 5);
    Png png = Shoot();
    for (GameObject* go : {hidden, off, culled}) {
        EXPECT_EQ(png.At(cam->WorldToScreenPoint(go->transform()->position() - glm::vec3(0, 0, 1))), glm::ivec3(0, 0, 255))
            << go->name();
    }
    EXPECT_EQ(png.At(cam->WorldToScreenPoint(shown->transform()->position() - glm::vec3(0, 0, 1))), glm::ivec3(0, 255, 0));
    // Switching back on draws again.
    hidden->SetActive(true);
    // Also shows that the earlier blue came from the switch, not from a box out of view.
    png = Shoot();
    EXPECT_EQ(png.At(cam->WorldToScreenPoint({-2.5f, 2.5f, -1.f})), glm::ivec3(255, 0, 0));
}

TEST_F(RenderSystemTest, PrefabWithBuiltinMeshMaterialsAndLineRendersAfterInstantiation) {
    Camera* cam = MakeCamera({0.f, 0.f, -10.f});
    const Json node = Json::parse(R"({
        "name": "Marker",
        "components": [
            {"type": "MeshFilter", "sharedMesh": "builtin:box?size=3"},
            {"type": "MeshRenderer", "materials": [{"color": "#00ff00", "lit": false}]}
        ],
        "children": [{
            "name": "Line",
            "components": [{"type": "LineRenderer", "positions": [[-4, 3, 0], [4, 3, 0]],
                            "startWidth": 1, "endWidth": 1, "startColor": "#ffff00", "endColor": "#ffff00",
                            "alignment": 1}]
        }]
    })");
    ContentErrors errors;
    GameObject* tmpl = Prefabs::FromJson(node, "Marker", errors);
    ASSERT_TRUE(errors.ok()) << (errors.errors.empty() ? "" : errors.errors.front());
    ASSERT_NE(tmpl, nullptr);
    GameObject* copy = Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    // The line faces its object's +z; the camera looks along +z at its back: two-sided, still seen.
    Png png = Shoot();
    EXPECT_EQ(png.At(cam->WorldToScreenPoint({0.f, 0.f, -1.5f})), glm::ivec3(0, 255, 0));
    // The line runs at y = 3 with width 1, so it covers y from 2.5 to 3.5. This point is on it,
    // clear of the box that ends at 1.5, and the next one at y = 4.5 is above it.
    EXPECT_EQ(png.At(cam->WorldToScreenPoint({3.f, 3.f, 0.f})), glm::ivec3(255, 255, 0));
    EXPECT_EQ(png.At(cam->WorldToScreenPoint({3.f, 4.5f, 0.f})), glm::ivec3(0, 0, 255));
}

TEST_F(RenderSystemTest, LightFromTheCurrentLightComponent) {
    Camera* cam = MakeCamera({0.f, 0.f, -10.f});
    GameObject* box = MakeBox({0.f, 0.f, 0.f}, Color::White());
    box->GetComponent<MeshRenderer>()->material().lit = true;
    GameObject* lightGo = GameObject::Create("Sun", &scene_);
    auto* light = lightGo->AddComponent<Light>();
    light->ambientColor = Color{0.2f, 0.2f, 0.2f, 1.f};
    light->intensity = 0.5f;
    // Shining along +z: straight onto the box face the camera sees.
    const glm::vec3 face = cam->WorldToScreenPoint({0.f, 0.f, -1.f});
    // Ambient 0.2 plus intensity 0.5 at full incidence gives 0.7 of white, about 178.
    EXPECT_NEAR(Shoot().At(face).r, 0.7f * 255.f, 2.f);
    lightGo->SetActive(false);  // no light: lit surfaces show their own colour
    EXPECT_NEAR(Shoot().At(face).r, 255.f, 1.f);
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndMainPrefersTheTag) {
    Camera* first = MakeCamera({0.f, 0.f, -10.f}, "Untagged");
    Camera* tagged = MakeCamera({0.f, 0.f, -10.f});
    // The tag wins although the other camera was created first. Without a tagged one, the first
    // enabled camera is taken.
    EXPECT_EQ(Camera::main(), tagged);
    tagged->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), tagged);
    first->SetEnabled(true);

    // The later camera keeps the earlier picture and draws its own layer over it.
    MakeBox({-2.f, 0.f, 0.f}, Color::Red());
    GameObject* overlayBox = MakeBox({2.f, 0.f, 0.f}, Color::Green());
    overlayBox->SetLayer(3);
    first->cullingMask = ~(1 << 3);
    tagged->cullingMask = 1 << 3;
    tagged->depth = 1.f;
    // MakeCamera sets a solid colour, which would paint over the first camera's red box. Clearing
    // just the depth keeps that picture.
    tagged->clearFlags = Camera::ClearFlags::Depth;
    Png png = Shoot();
    EXPECT_EQ(system_->lastCameraCount(), 2);
    // Both cameras stand at the same place, so the first one's projection holds for what either
    // drew.
    EXPECT_EQ(png.At(first->WorldToScreenPoint({-2.f, 0.f, -1.f})), glm::ivec3(255, 0, 0));
    EXPECT_EQ(png.At(first->WorldToScreenPoint({2.f, 0.f, -1.f})), glm::ivec3(0, 255, 0));
}

TEST(RenderSystemHeadless, NullBackEndDrawsNothingAndRefusesScreenshots) {
    Scene scene("headless");
    Engine engine(scene);
    RenderSystem system(std::make_unique<NullRenderBackend>());
    engine.AddSystem(&system);
    GameObject* go = GameObject::Create("Camera", &scene);
    auto* cam = go->AddComponent<Camera>();
    // A camera has a usable size even when there is no picture to draw into.
    EXPECT_EQ(cam->pixelWidth(), 540);
    EXPECT_EQ(cam->pixelHeight(), 960);
    TempFolder tmp;
    LogCapture log;
    Renderer::RequestScreenshot(tmp / "shot.png");
    engine.Frame(1.f / 60.f);
    // The request is answered with one error and then dropped; left pending, it would come up
    // again in later frames.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(system.screenshotPending());
    EXPECT_TRUE(tmp.Entries().empty());
    // A camera exists in the scene, but it is not counted since nothing was drawn.
    EXPECT_EQ(system.lastCameraCount(), 0);
    // The system is a local declared after the engine, so it is destroyed first and must be taken
    // out before that.
    engine.RemoveSystem(&system);
}

// Draws nothing but says it does, so that the render system runs its overlays without a GPU.
class PretendBackend final : public RenderBackend {
public:
    glm::ivec2 TargetSize() const override { return {kW, kH}; }
    void Render(const RenderFrame&) override {}
    bool ReadPixels(Image&) override { return false; }
    void Present() override {}
    // This answer sets the class apart from a headless back end: with it the system goes through
    // its drawing path and calls the overlays.
    bool Draws() const override { return true; }
};

TEST(RenderSystemOverlays, AnOverlayMayRemoveItselfAndAddAnotherWhileItDraws) {
    Scene scene("overlays");
    Engine engine(scene);
    RenderSystem system(std::make_unique<PretendBackend>());
    engine.AddSystem(&system);
    std::vector<std::string> drawn;
    // Declared ahead of the call because the overlay captures it by reference and reads the id
    // only when it draws, after AddOverlay has returned it.
    int once = 0;
    once = system.AddOverlay([&](RenderBackend&) {
        drawn.push_back("once");
        // The overlay removes itself while its own function is still running, and the next line
        // goes on to use its captures. The system therefore has to keep the function alive until
        // it returns.
        system.RemoveOverlay(once);
        system.AddOverlay([&](RenderBackend&) { drawn.push_back("added"); });
    });
    system.AddOverlay([&](RenderBackend&) { drawn.push_back("always"); });
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(drawn, (std::vector<std::string>{"once", "always"})) << "an overlay added while drawing waits a frame";
    drawn.clear();
    engine.Frame(1.f / 60.f);
    // The one that removed itself is gone, and the newcomer runs after the overlay that was
    // registered before it.
    EXPECT_EQ(drawn, (std::vector<std::string>{"always", "added"}));
    engine.RemoveSystem(&system);
}

// Presenting waits for the picture to be finished: `--stats` counts that wait as drawing, not
// as the game's logic.
TEST(RenderSystemStats, PresentingCountsAsDrawingTime) {
    class SlowPresent final : public RenderBackend {
    public:
        glm::ivec2 TargetSize() const override { return {kW, kH}; }
        void Render(const RenderFrame&) override {}
        bool ReadPixels(Image&) override { return false; }
        // sleep_for blocks for at least the time given, which makes 20 ms a firm lower bound for
        // the check below.
        void Present() override { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
        bool Draws() const override { return true; }
    };
    Scene scene("stats");
    Engine engine(scene);
    RenderSystem system(std::make_unique<SlowPresent>());
    engine.AddSystem(&system);
    FrameStats::Reset();
    FrameStats::Enable(true);
    engine.Frame(1.f / 60.f);
    // The frame length is passed by hand, in seconds, while the figures read back are in
    // milliseconds. Of these 21 ms at least 20 belong to presenting, so less than 1 should remain
    // as logic; counted as logic, the wait would push that figure past 20.
    FrameStats::EndFrame(0.021);
    FrameStats::Enable(false);
    EXPECT_GE(FrameStats::Of(FrameStats::Part::Render).max, 20.0);
    EXPECT_LT(FrameStats::Logic().max, 1.0);
    // The statistics are static, so this frame's figures are cleared before other tests run.
    FrameStats::Reset();
    engine.RemoveSystem(&system);
}

}  // namespace
}  // namespace lapline
