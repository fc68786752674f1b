/*
 * Renders a single letter through the UI and render systems into an offscreen OpenGL window, then
 * judges the pixels read back. The fixture builds the window, back end, systems and canvas in that
 * order; a test adds a label, draws a frame and turns the middle row into a string of colour
 * classes. String searches on that row then measure the stem, outline and shadow in pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StyledText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace lapline::ui {
namespace {

constexpr int kW = 320, kH = 240;

// Labels drawn offscreen on the GL back end and read back: a canvas of the screen's own size
// (scale 1), so canvas units are pixels.
class TextGlRender : public ::testing::Test {
protected:
    // The environment is set before the window is created, since SDL reads its driver choice when
    // video starts. A failed ASSERT leaves this method early, with the later members still null.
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
        // Taken before the move below: the render system then owns the back end, and this pointer
        // is valid only as long as that system lives.
        backend = gl.get();
        render = std::make_unique<RenderSystem>(std::move(gl));
        engine.AddSystem(render.get());
        ui = std::make_unique<UISystem>(engine, render.get());
        Time::Reset();
        Screen::SetSize(kW, kH);
        GameObject* go = GameObject::Create("Canvas", &scene);
        go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
        canvas->referenceResolution = {kW, kH};
    }
    // Runs even when SetUp stopped early, hence the null check on render. Things go in reverse
    // order of dependence: components, the UI system that points at the render system, that
    // system, and last the window with its GL context.
    void TearDown() override {
        scene.Clear();
        ui.reset();
        if (render) engine.RemoveSystem(render.get());
        render.reset();
        window.reset();
        Screen::Reset();
    }
    // The rectangle covers the canvas and the text is centred both ways, so the glyph straddles
    // the column where the row scans start.
    template <class T>
    T* Label(const std::string& text, float size) {
        GameObject* go = GameObject::Create(text, canvas->transform());
        auto* r = go->AddComponent<RectTransform>();
        r->SetSizeDelta({kW, kH});
        auto* t = go->AddComponent<T>();
        t->SetText(text);
        t->SetFont("Wide");
        t->SetFontSize(size);
        t->SetAlignment(TextAlignment::Center);
        t->SetVerticalAlignment(TextVerticalAlignment::Middle);
        return t;
    }
    lapline::Image Draw() {
        ui->Update();
        // No main loop runs here, so the frame count is advanced by hand.
        ++Time::Mutable().frameCount;
        render->Render();
        lapline::Image img;
        EXPECT_TRUE(backend->ReadPixels(img));
        return img;
    }
    // The pixels of the middle row from the centre rightwards, classified.
    static std::string RowFromCentre(const lapline::Image& img, int y) {
        std::string s;
        for (int x = kW / 2; x < kW; ++x) {
            const glm::u8vec4 p = img.GetPixel(x, y);
            // Blended edge pixels fall to '~': (128, 255, 128) is too red for 'G' and not red
            // enough for 'W'.
            s += p.r > 200 && p.g > 200 && p.b > 200 ? 'W' : p.g > 200 && p.r < 60 && p.b < 60 ? 'G'
                 : p.r < 40 && p.g < 40 && p.b < 40 ? '.' : '~';
        }
        return s;
    }

    ScopedEnv env;
    Scene scene{"ui"};
    Engine engine{scene};
    std::unique_ptr<Window> window;
    GlRenderBackend* backend = nullptr;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<UISystem> ui;
    Canvas* canvas = nullptr;
};

TEST_F(TextGlRender, ALargeGlyphHasASharpFaceAndAnOutlineOfTheAuthoredWidth) {
    // DejaVu's I is a plain bar: at 200 pixels, a white stem, then 12 pixels (0.06 em) of green.
    StyledText* t = Label<StyledText>("I", 200.f);
    t->SetOutline(Color::Green(), 0.06f);
    const lapline::Image img = Draw();
    const std::string row = RowFromCentre(img, kH / 2);
    // Index 0 is the centre column, so this index is also the number of white pixels right of the
    // centre.
    const std::size_t white = row.find_first_not_of('W');
    ASSERT_NE(white, std::string::npos);
    EXPECT_GE(white, 8u) << row;  // half the stem
    const std::size_t greenStart = row.find('G');
    const std::size_t greenEnd = row.find_first_not_of("G", greenStart);
    ASSERT_NE(greenStart, std::string::npos) << row;
    EXPECT_LE(greenStart - white, 2u) << "face to outline within the antialiasing: " << row;
    // 200 × 0.06 = 12; the tolerance allows for edge pixels classed as '~', so 10 to 14 pass.
    EXPECT_NEAR(static_cast<double>(greenEnd - greenStart), 12.0, 2.5) << row;
    // Beyond the outline, within a couple of pixels, only the black background.
    const std::size_t black = row.find('.', greenEnd);
    ASSERT_NE(black, std::string::npos) << row;
    EXPECT_LE(black - greenEnd, 2u) << row;
    // Black must run unbroken to the right edge of the image.
    EXPECT_EQ(row.find_first_not_of('.', black), std::string::npos) << row;
}

TEST_F(TextGlRender, APlainLabelHasNoOutlineAndItsShadowFallsWhereItIsCast) {
    Text* plain = Label<Text>("I", 200.f);
    lapline::Image img = Draw();
    std::string row = RowFromCentre(img, kH / 2);
    EXPECT_EQ(row.find('G'), std::string::npos) << row;
    EXPECT_NE(row.find('W'), std::string::npos) << row;
    // Switched off so that its white stem is not drawn along with the second label.
    plain->gameObject()->SetActive(false);

    // A green shadow 0.04 em to the right and no outline: green on the right of the stem only.
    StyledText* s = Label<StyledText>("I", 200.f);
    s->SetShadow(Color::Green(), {0.04f, 0.f});
    img = Draw();
    row = RowFromCentre(img, kH / 2);
    const std::size_t greenStart = row.find('G');
    ASSERT_NE(greenStart, std::string::npos) << row;
    const std::size_t greenEnd = row.find_first_not_of("G", greenStart);
    // The shadow is the same bar moved by 200 × 0.04 = 8 pixels, and the white face hides all but
    // that strip.
    EXPECT_NEAR(static_cast<double>(greenEnd - greenStart), 8.0, 2.5) << row;
    std::string left;
    // RowFromCentre only looks right, so the left half is scanned here, down to column 0.
    for (int x = kW / 2; x >= 0; --x) {
        const glm::u8vec4 p = img.GetPixel(x, kH / 2);
        if (p.g > 200 && p.r < 60) left += 'G';
    }
    EXPECT_TRUE(left.empty()) << "no shadow on the left of the stem";
}

}  // namespace
}  // namespace lapline::ui
