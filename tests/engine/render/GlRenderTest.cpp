#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <stb/stb_image.h>

#include "engine/platform/ScopedEnv.h"
#include "engine/platform/TempFolder.h"
#include "engine/platform/Window.h"
#include "engine/render/CameraMath.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralMeshes.h"

namespace lapline {
namespace {

constexpr int kW = 270, kH = 480;

// One offscreen window and GL back end for the suite (a context costs tens of milliseconds).
// Fully headless: the offscreen driver through EGL, no X server involved.
class GlRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        env_ = new ScopedEnv;
        env_->Set("SDL_VIDEODRIVER", "offscreen");
        env_->Set("DISPLAY", std::nullopt);
        Window::Options o;
        o.width = kW;
        o.height = kH;
        o.mode = Window::Mode::Offscreen;
        window_ = Window::Create(o).release();
        if (window_) backend_ = GlRenderBackend::Create(*window_).release();
    }
    static void TearDownTestSuite() {
        delete backend_;
        backend_ = nullptr;
        delete window_;
        window_ = nullptr;
        delete env_;
        env_ = nullptr;
    }
    void SetUp() override {
        // No context here is a failure, never a skip: this machine renders with Mesa.
        ASSERT_NE(window_, nullptr) << "no OpenGL 3.3 core context";
        ASSERT_NE(backend_, nullptr) << "the GL back end did not start";
        frame_ = RenderFrame{};
        frame_.background = RenderFrame::Background::SolidColor;
        frame_.clearColor = glm::vec4(0.f, 0.f, 1.f, 1.f);
        LookFrom({0.f, 0.f, -20.f}, glm::quat(1, 0, 0, 0));
    }

    void LookFrom(const glm::vec3& pos, const glm::quat& rot) {
        frame_.cameraPosition = pos;
        frame_.view = CameraMath::View(pos, rot);
        frame_.projection = CameraMath::Projection(60.f, float(kW) / float(kH), 0.3f, 500.f);
    }
    glm::ivec2 PixelOf(const glm::vec3& world) const {
        glm::vec3 s = CameraMath::WorldToScreenPoint(frame_.view, frame_.projection, {kW, kH}, world);
        return {int(s.x), int(s.y)};
    }
    void Add(const Mesh& mesh, const Material& mat, const glm::mat4& model, int submesh = 0) {
        frame_.items.push_back({&mesh, submesh, &mat, model, 0});
    }
    Image Draw() {
        backend_->Render(frame_);
        Image img;
        EXPECT_TRUE(backend_->ReadPixels(img));
        backend_->Present();
        return img;
    }
    static Material Unlit(const glm::vec4& c) {
        Material m;
        m.color = Color::FromVec4(c);
        m.lit = false;
        return m;
    }

    static inline ScopedEnv* env_ = nullptr;
    static inline Window* window_ = nullptr;
    static inline GlRenderBackend* backend_ = nullptr;
    RenderFrame frame_;
};

void ExpectColor(const Image& img, glm::ivec2 p, glm::u8vec4 want, int tolerance = 3) {
    glm::u8vec4 got = img.GetPixel(p.x, p.y);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(int(got[k]), int(want[k]), tolerance)
            << "channel " << k << " at (" << p.x << ", " << p.y << ") got " << int(got.r) << "," << int(got.g) << ","
            << int(got.b);
    }
}

TEST_F(GlRender, RedBoxAtNegativeXShowsOnTheLeftOverTheClearColour) {
    EXPECT_EQ(backend_->TargetSize(), glm::ivec2(kW, kH));
    auto box = ProceduralMeshes::Box({4.f, 4.f, 4.f});
    Material red = Unlit({1.f, 0.f, 0.f, 1.f});
    Add(*box, red, glm::translate(glm::mat4(1.f), {-4.f, 0.f, 0.f}));
    Image img = Draw();
    ASSERT_EQ(img.width(), kW);
    ASSERT_EQ(img.height(), kH);
    const glm::ivec2 p = PixelOf({-4.f, 0.f, -2.f});
    EXPECT_LT(p.x, kW / 2);
    ExpectColor(img, p, {255, 0, 0, 255});
    ExpectColor(img, PixelOf({4.f, 0.f, -2.f}), {0, 0, 255, 255});  // mirror image: nothing there
    ExpectColor(img, {0, 0}, {0, 0, 255, 255});
    ExpectColor(img, {kW - 1, kH - 1}, {0, 0, 255, 255});
}

// Items wholly outside the view are left out before drawing; one whose centre lies outside but
// that reaches into the view still shows its part, and a scaled or turned one is judged by where
// its box really is.
TEST_F(GlRender, ItemsReachingIntoTheViewShowWhateverTheirCentreAndOnesOutsideLeaveNothing) {
    auto box = ProceduralMeshes::Box({1.f, 1.f, 1.f});
    Material red = Unlit({1.f, 0.f, 0.f, 1.f}), green = Unlit({0.f, 1.f, 0.f, 1.f});
    // 40 long along x, centred far left of the view (it spans x from -45 to -5 at the origin).
    Add(*box, red, glm::scale(glm::translate(glm::mat4(1.f), {-25.f, 0.f, 0.f}), {40.f, 2.f, 2.f}));
    // Turned a quarter round y: 40 long along z, centred 40 behind the camera, reaching to z = 0.
    Add(*box, green,
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.f), {4.f, 0.f, -20.f}), glm::radians(90.f), {0.f, 1.f, 0.f}),
                   {40.f, 2.f, 2.f}));
    // Wholly outside: behind the camera, beyond the far plane, above the view.
    for (const glm::vec3& at : {glm::vec3(0.f, 0.f, -40.f), glm::vec3(0.f, 0.f, 600.f), glm::vec3(0.f, 80.f, 0.f)})
        Add(*box, red, glm::translate(glm::mat4(1.f), at));
    Image img = Draw();
    ExpectColor(img, PixelOf({-5.5f, 0.f, -1.f}), {255, 0, 0, 255});
    ExpectColor(img, PixelOf({4.f, 0.f, -1.f}), {0, 255, 0, 255});
    ExpectColor(img, PixelOf({0.f, 0.f, 0.f}), {0, 0, 255, 255});
    ExpectColor(img, {kW / 2, kH - 1}, {0, 0, 255, 255});
}

TEST_F(GlRender, SkyGoesFromTheHorizonColourUpToTheZenithColourBehindGeometry) {
    frame_.background = RenderFrame::Background::SkyGradient;
    frame_.skyBottom = {1.f, 1.f, 1.f, 1.f};
    frame_.skyTop = {0.f, 0.f, 0.f, 1.f};
    auto box = ProceduralMeshes::Box({4.f, 4.f, 4.f});
    Material green = Unlit({0.f, 1.f, 0.f, 1.f});
    Add(*box, green, glm::mat4(1.f));
    // Looking level: below the horizon (the lower half) the horizon colour; up at 30° and more
    // the zenith colour; between, by the sine of the elevation.
    Image img = Draw();
    ExpectColor(img, {5, 5}, {255, 255, 255, 255}, 1);
    ExpectColor(img, {10, kH / 2 - 10}, {255, 255, 255, 255}, 1);
    ExpectColor(img, {kW / 2, kH - 1}, {0, 0, 0, 255}, 2);
    ExpectColor(img, {kW / 2, kH * 3 / 4}, {113, 113, 113, 255}, 3);
    ExpectColor(img, PixelOf({0.f, 0.f, -2.f}), {0, 255, 0, 255});
    // Looking down at the ground, there is no sky in view: all horizon colour.
    LookFrom({0.f, 50.f, 0.f}, glm::angleAxis(glm::radians(60.f), glm::vec3(1, 0, 0)));
    img = Draw();
    ExpectColor(img, {kW / 2, kH - 1}, {255, 255, 255, 255}, 1);
    ExpectColor(img, {0, kH - 1}, {255, 255, 255, 255}, 1);
}

TEST_F(GlRender, NearerSurfaceHidesFartherWhateverTheOrder) {
    auto box = ProceduralMeshes::Box({4.f, 4.f, 4.f});
    Material red = Unlit({1.f, 0.f, 0.f, 1.f}), green = Unlit({0.f, 1.f, 0.f, 1.f});
    Add(*box, green, glm::translate(glm::mat4(1.f), {0.f, 0.f, -6.f}));  // nearer, drawn first
    Add(*box, red, glm::scale(glm::translate(glm::mat4(1.f), {0.f, 0.f, 0.f}), glm::vec3(3.f)));
    Image img = Draw();
    ExpectColor(img, PixelOf({0.f, 0.f, -8.f}), {0, 255, 0, 255});
    ExpectColor(img, PixelOf({3.f, 0.f, -6.f}), {255, 0, 0, 255});
}

TEST_F(GlRender, LitSurfaceFollowsTheLightDirection) {
    // Looking straight down at an upward plane.
    LookFrom({0.f, 30.f, 0.f}, glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0)));
    auto plane = ProceduralMeshes::Plane(40.f, 40.f, 1);
    Material lit;
    lit.color = {0.5f, 0.5f, 0.5f, 1.f};
    Add(*plane, lit, glm::mat4(1.f));
    frame_.ambient = glm::vec3(0.2f);
    frame_.lightColor = glm::vec3(1.f);
    frame_.lightIntensity = 1.f;

    frame_.lightDirection = {0.f, -1.f, 0.f};  // shining down onto it
    ExpectColor(Draw(), {kW / 2, kH / 2}, {153, 153, 153, 255});  // 0.5 × (0.2 + 1)
    frame_.lightDirection = {0.f, 1.f, 0.f};  // from below: ambient only
    ExpectColor(Draw(), {kW / 2, kH / 2}, {26, 26, 26, 255});
    frame_.lightDirection = glm::normalize(glm::vec3(1.f, -1.f, 0.f));  // 45 degrees
    ExpectColor(Draw(), {kW / 2, kH / 2}, {116, 116, 116, 255});  // 0.5 × (0.2 + 0.707)
}

TEST_F(GlRender, TwoSidedSurfaceLightsItsBackAsAFaceOfItsOwn) {
    // Looking up from below at an upward plane: only a two-sided material shows it.
    LookFrom({0.f, -30.f, 0.f}, glm::angleAxis(glm::radians(-90.f), glm::vec3(1, 0, 0)));
    auto plane = ProceduralMeshes::Plane(40.f, 40.f, 1);
    Material m;
    m.color = {0.5f, 0.5f, 0.5f, 1.f};
    Add(*plane, m, glm::mat4(1.f));
    frame_.ambient = glm::vec3(0.2f);
    frame_.lightDirection = {0.f, 1.f, 0.f};  // shining up onto its underside
    ExpectColor(Draw(), {kW / 2, kH / 2}, {0, 0, 255, 255});  // culled
    m.doubleSided = true;
    ExpectColor(Draw(), {kW / 2, kH / 2}, {153, 153, 153, 255});
    frame_.lightDirection = {0.f, -1.f, 0.f};  // lighting the top: the underside gets ambient only
    ExpectColor(Draw(), {kW / 2, kH / 2}, {26, 26, 26, 255});
}

TEST_F(GlRender, MirroredMeshIsStillSeenFromItsFront) {
    // A plane mirrored in x has its triangles wound the other way on screen; it must not be culled.
    LookFrom({0.f, 30.f, 0.f}, glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0)));
    auto plane = ProceduralMeshes::Plane(20.f, 20.f, 2);
    Material red = Unlit({1.f, 0.f, 0.f, 1.f});
    Add(*plane, red, glm::scale(glm::mat4(1.f), {-1.f, 1.f, 1.f}));
    ExpectColor(Draw(), {kW / 2, kH / 2}, {255, 0, 0, 255});
    // And its back is culled: seen from below there is nothing.
    frame_.items[0].model = glm::scale(glm::mat4(1.f), {1.f, -1.f, 1.f});
    ExpectColor(Draw(), {kW / 2, kH / 2}, {0, 0, 255, 255});
}

TEST_F(GlRender, TransparentItemsBlendOverOpaqueOnesWhateverTheOrder) {
    auto quad = ProceduralMeshes::Quad(6.f, 6.f);
    Material glass = Unlit({0.f, 1.f, 0.f, 0.5f});
    glass.transparent = true;
    Material red = Unlit({1.f, 0.f, 0.f, 1.f});
    Add(*quad, glass, glm::translate(glm::mat4(1.f), {0.f, 0.f, -5.f}));  // in front, listed first
    Add(*quad, red, glm::scale(glm::mat4(1.f), glm::vec3(0.5f)));
    Image img = Draw();
    ExpectColor(img, {kW / 2, kH / 2}, {128, 128, 0, 255}, 3);
    // Inside the glass but beside the small red quad: glass over the clear colour.
    ExpectColor(img, PixelOf({2.f, 0.f, -5.f}), {0, 128, 128, 255}, 3);
}

TEST_F(GlRender, TexturedQuadShowsItsStripesLeftToRight) {
    auto quad = ProceduralMeshes::Quad(8.f, 8.f);
    Material mat = Unlit({1.f, 1.f, 1.f, 1.f});
    mat.texture = Texture::Stripes(16, 2, {1.f, 0.f, 0.f, 1.f}, {0.f, 1.f, 0.f, 1.f});
    Add(*quad, mat, glm::mat4(1.f));
    Image img = Draw();
    ExpectColor(img, PixelOf({-2.f, 0.f, 0.f}), {255, 0, 0, 255});
    ExpectColor(img, PixelOf({2.f, 0.f, 0.f}), {0, 255, 0, 255});
}

TEST_F(GlRender, VertexColoursMultiplyTheMaterialColour) {
    auto car = ProceduralMeshes::Car({0.f, 1.f, 0.f, 1.f});
    Material mat = Unlit({1.f, 0.5f, 1.f, 1.f});
    mat.vertexColors = true;
    // Seen from behind and above-ish: the body's rear face is green, dimmed by the material.
    Add(*car, mat, glm::translate(glm::mat4(1.f), {0.f, -2.5f, 10.f}));
    ExpectColor(Draw(), PixelOf({-3.f, -0.8f, 2.f}), {0, 128, 0, 255});
}

TEST_F(GlRender, ScreenshotPngIsUpright) {
    // Red above the centre, the clear colour below.
    auto box = ProceduralMeshes::Box({40.f, 20.f, 1.f});
    Material red = Unlit({1.f, 0.f, 0.f, 1.f});
    Add(*box, red, glm::translate(glm::mat4(1.f), {0.f, 10.f, 0.f}));
    Image img = Draw();
    TempFolder tmp;
    const std::string path = tmp / "shot.png";
    ASSERT_TRUE(img.SavePng(path));
    int w = 0, h = 0, comp = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &comp, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    auto at = [&](int x, int row) { return glm::u8vec4(png[(row * w + x) * 4], png[(row * w + x) * 4 + 1], png[(row * w + x) * 4 + 2], 255); };
    EXPECT_EQ(at(kW / 2, 5), glm::u8vec4(255, 0, 0, 255));       // first file row = top of the picture
    EXPECT_EQ(at(kW / 2, kH - 5), glm::u8vec4(0, 0, 255, 255));
    stbi_image_free(png);
    EXPECT_FALSE(img.SavePng(tmp / "no-such-folder/shot.png"));
}

TEST_F(GlRender, UploadsOfDestroyedMeshesAreReleasedAndChangedOnesRedone) {
    // Let the back end drop what earlier tests left behind.
    for (int i = 0; i < 60; ++i) backend_->Render(frame_);
    const std::size_t before = backend_->CachedMeshCount();
    Material red = Unlit({1.f, 0.f, 0.f, 1.f});
    auto keep = ProceduralMeshes::Box();
    {
        auto temp = ProceduralMeshes::Sphere();
        Add(*keep, red, glm::scale(glm::mat4(1.f), glm::vec3(8.f)));
        Add(*temp, red, glm::translate(glm::mat4(1.f), {0.f, 8.f, 0.f}));
        ExpectColor(Draw(), {kW / 2, kH / 2}, {255, 0, 0, 255});
        EXPECT_EQ(backend_->CachedMeshCount(), before + 2);
        frame_.items.pop_back();
    }
    for (int i = 0; i < 60; ++i) backend_->Render(frame_);
    EXPECT_EQ(backend_->CachedMeshCount(), before + 1);
    // Keep only one triangle of the +x face: the face towards the camera is gone.
    keep->SetTriangles(std::vector<std::uint32_t>{0, 1, 2});
    ExpectColor(Draw(), {kW / 2, kH / 2}, {0, 0, 255, 255});
}

}  // namespace
}  // namespace lapline
