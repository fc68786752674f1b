#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"

namespace lapline::ui {

// A disc drawn from a distance field, as glyph labels are: the distance in alpha, 0.5 on the
// edge of a disc of radius 0.25 of the texture, with an outline.
class SdfDisc : public Graphic {
    LAPLINE_COMPONENT(SdfDisc, Graphic)
public:
    std::shared_ptr<Texture> field;

protected:
    void OnPopulateMesh(UIMesh& mesh) override {
        UIMaterial m;
        m.texture = field;
        m.shader = UIMaterial::Shader::Sdf;
        m.sdf.outlineColor = {0.f, 1.f, 0.f, 1.f};
        m.sdf.outlineWidth = 0.2f;
        mesh.SetMaterial(m);
        const Rect r = rectTransform()->GetRect();
        mesh.AddQuad(r.min(), r.max(), glm::vec2(0.f), glm::vec2(1.f), color());
    }
};

namespace {

constexpr int kW = 270, kH = 480;

class UIGlRender : public ::testing::Test {
protected:
    void SetUp() override {
        env.Set("SDL_VIDEODRIVER", "offscreen");
        env.Set("DISPLAY", std::nullopt);
        Window::Options o;
        o.width = kW;
        o.height = kH;
        o.mode = Window::Mode::Offscreen;
        window = Window::Create(o);
        ASSERT_TRUE(window) << "no OpenGL 3.3 core context";
        auto gl = GlRenderBackend::Create(*window);
        ASSERT_TRUE(gl) << "the GL back end did not start";
        backend = gl.get();
        render = std::make_unique<RenderSystem>(std::move(gl));
        engine.AddSystem(render.get());
        ui = std::make_unique<UISystem>(engine, render.get());
        Time::Reset();
        Screen::SetSize(kW, kH);
    }
    void TearDown() override {
        scene.Clear();
        ui.reset();
        if (render) engine.RemoveSystem(render.get());
        render.reset();
        window.reset();
        Screen::Reset();
    }
    // Draws one frame (no camera: black, then the UI) and reads it back.
    lapline::Image Draw() {
        ++Time::Mutable().frameCount;
        render->Render();
        lapline::Image img;
        EXPECT_TRUE(backend->ReadPixels(img));
        return img;
    }
    Image* MakeImage(Component* parent, glm::vec2 pos, glm::vec2 size, Color color) {
        GameObject* go = GameObject::Create("I", parent->transform());
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        auto* img = go->AddComponent<Image>();
        img->SetColor(color);
        return img;
    }

    ScopedEnv env;
    std::unique_ptr<Window> window;
    GlRenderBackend* backend = nullptr;
    Scene scene{"ui-gl"};
    Engine engine{scene};
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<UISystem> ui;
};

// Canvases land on the screen where the layout put them, later ones over earlier ones, colours
// blended by their alpha and by their group's; a filled gauge draws only its filled part; and a
// distance-field graphic draws its face and outline crisply through the SDF program.
TEST_F(UIGlRender, DrawsCanvasesOverTheSceneWhereTheLayoutPutsThem) {
    GameObject* c = GameObject::Create("Canvas", &scene);
    c->AddComponent<RectTransform>();
    Canvas* canvas = c->AddComponent<Canvas>();
    // 270×480 is a quarter of the reference: 4 units a pixel.
    Image* red = MakeImage(canvas, {-200, 400}, {400, 400}, Color::Red());
    Image* over = MakeImage(red, {100, 0}, {200, 200}, Color::Blue().WithAlpha(0.5f));
    over->gameObject()->AddComponent<CanvasGroup>();
    Image* gauge = MakeImage(canvas, {200, 400}, {400, 100}, Color::White());
    gauge->SetType(Image::Type::Filled);
    gauge->SetFillMethod(Image::FillMethod::Horizontal);
    gauge->SetFillAmount(0.5f);

    auto field = std::make_shared<Texture>(lapline::Image(64, 64), Texture::Filter::Bilinear, Texture::Wrap::Clamp);
    lapline::Image dist(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = 16.f - std::hypot(x + 0.5f - 32.f, y + 0.5f - 32.f);  // pixels inside the disc
            const float v = std::clamp(0.5f + d / 32.f, 0.f, 1.f);
            dist.SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(v * 255.f))});
        }
    field->SetImage(std::move(dist));
    GameObject* discObject = GameObject::Create("Disc", canvas->transform());
    auto* discRect = discObject->AddComponent<RectTransform>();
    discRect->SetAnchoredPosition({0, -400});
    discRect->SetSizeDelta({400, 400});  // 100×100 pixels
    auto* disc = discObject->AddComponent<SdfDisc>();
    disc->field = field;
    disc->SetColor(Color::White());

    lapline::Image img = Draw();
    auto at = [&](float ux, float uy) {  // canvas units from the centre
        return img.GetPixel(static_cast<int>(kW / 2 + ux / 4.f), static_cast<int>(kH / 2 + uy / 4.f));
    };
    EXPECT_EQ(at(-350, 400), glm::u8vec4(255, 0, 0, 255)) << "the red image, left part";
    const glm::u8vec4 mixed = at(-100, 400);
    EXPECT_NEAR(mixed.r, 128, 3) << "half blue over red";
    EXPECT_NEAR(mixed.b, 127, 3);
    EXPECT_EQ(at(100, 400), glm::u8vec4(255, 255, 255, 255)) << "the gauge's filled half";
    EXPECT_EQ(at(300, 400), glm::u8vec4(0, 0, 0, 255)) << "its empty half";
    EXPECT_EQ(at(100, 300), glm::u8vec4(0, 0, 0, 255)) << "below it";
    EXPECT_EQ(at(0, -400), glm::u8vec4(255, 255, 255, 255)) << "the disc's face";
    const glm::u8vec4 ring = at(0, -400 + 130);  // 32 field pixels of 64 at 0.5 → outside the face
    EXPECT_EQ(ring, glm::u8vec4(0, 255, 0, 255)) << "its outline";
    EXPECT_EQ(at(0, -400 + 190), glm::u8vec4(0, 0, 0, 255)) << "beyond the outline";
    EXPECT_EQ(ui->stats().drawCalls, 2) << "sprites in one call, the distance field in another";

    over->GetComponent<CanvasGroup>()->SetAlpha(0.f);
    img = Draw();
    EXPECT_EQ(at(-100, 400), glm::u8vec4(255, 0, 0, 255)) << "a group at alpha 0 hides what it holds";
}

}  // namespace
}  // namespace lapline::ui
