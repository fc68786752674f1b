// One rendered 540×960 frame of a scene like a race seen from the game camera: ground, boxes, a
// lit car, the drawn route line, a tire-mark trail and dust particles, on Mesa's llvmpipe with two
// raster threads, offscreen. Each iteration rebuilds the dynamic geometry as the renderers do
// every frame, draws, presents and waits for the GPU to finish.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/platform/Window.h"
#include "engine/render/BillboardBuilder.h"
#include "engine/render/CameraMath.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ProceduralMeshes.h"
#include "engine/render/RibbonBuilder.h"

using namespace lapline;

static void BM_RenderRaceFrame(benchmark::State& state) {
    ::setenv("LP_NUM_THREADS", "2", 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::unsetenv("DISPLAY");
    Window::Options o;
    o.mode = Window::Mode::Offscreen;
    auto window = Window::Create(o);
    if (!window) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto backend = GlRenderBackend::Create(*window);
    if (!backend) {
        state.SkipWithError("no GL back end");
        return;
    }

    auto ground = ProceduralMeshes::Plane(1200.f, 1600.f, 8);
    auto box = ProceduralMeshes::Box();
    auto car = ProceduralMeshes::Car({0.9f, 0.1f, 0.1f, 1.f});
    Material grass;
    grass.color = {0.35f, 0.62f, 0.3f, 1.f};
    Material road;
    road.texture = Texture::Stripes(64, 8, {0.22f, 0.22f, 0.25f, 1.f}, {0.27f, 0.27f, 0.3f, 1.f});
    Material obstacle;
    obstacle.color = {1.f, 0.55f, 0.05f, 1.f};
    Material carMat;
    carMat.vertexColors = true;
    Material line;
    line.lit = false;
    line.vertexColors = true;
    line.doubleSided = true;
    Material marks = line;
    marks.transparent = true;
    Material dust = marks;
    dust.texture = Texture::SoftDot(32);

    // The drawn route: a closed loop of 120 points spanning about 400 × 700.
    std::vector<glm::vec3> route;
    for (int i = 0; i < 120; ++i) {
        float a = 6.2831853f * i / 120.f;
        route.push_back({200.f * std::cos(a) + 30.f * std::sin(3 * a), 2.f, 350.f * std::sin(a)});
    }
    std::vector<RibbonBuilder::TrailPoint> trail;
    for (int i = 0; i < 80; ++i) trail.push_back({{200.f * std::cos(i * 0.01f), 0.3f, 350.f * std::sin(i * 0.01f)}, i * 0.025f});
    std::vector<BillboardBuilder::Billboard> particles;
    for (int i = 0; i < 150; ++i) {
        particles.push_back({{190.f + (i % 10) * 1.5f, 1.f + (i % 7), 10.f + (i / 10) * 1.2f}, 4.f, i * 0.3f,
                             {0.8f, 0.7f, 0.5f, 0.5f}});
    }
    Mesh lineMesh, trailMesh, dustMesh;
    RibbonBuilder ribbons;
    BillboardBuilder billboards;

    RenderFrame frame;
    frame.background = RenderFrame::Background::SkyGradient;
    const glm::vec3 eye(0.f, 700.f, -330.f);
    const glm::quat rot = glm::angleAxis(glm::radians(64.f), glm::vec3(1, 0, 0));
    frame.cameraPosition = eye;
    frame.view = CameraMath::View(eye, rot);
    frame.projection = CameraMath::Projection(60.f, 540.f / 960.f, 1.f, 3000.f);
    frame.lightDirection = glm::normalize(glm::vec3(0.4f, -1.f, 0.3f));
    auto add = [&](const Mesh& m, const Material& mat, const glm::mat4& model) {
        frame.items.push_back({&m, 0, &mat, model, 0});
    };
    add(*ground, grass, glm::mat4(1.f));
    for (int i = 0; i < 12; ++i) {
        glm::mat4 m = glm::translate(glm::mat4(1.f), {-150.f + 27.f * i, 10.f, (i % 2 ? 120.f : -90.f)});
        add(*box, obstacle, glm::scale(m, {14.f, 20.f, 14.f}));
    }
    for (int i = 0; i < 4; ++i) add(*car, carMat, glm::translate(glm::mat4(1.f), {190.f + 12.f * i, 0.f, 0.f}));
    add(lineMesh, line, glm::mat4(1.f));
    add(trailMesh, marks, glm::mat4(1.f));
    add(dustMesh, dust, glm::mat4(1.f));

    const glm::vec3 right = rot * glm::vec3(1, 0, 0), up = rot * glm::vec3(0, 1, 0);
    RibbonBuilder::Options flat;
    flat.loop = true;
    float now = 2.f;
    for (auto _ : state) {
        ribbons.BuildPolyline(route, 10.f, 10.f, glm::vec4(1.f), glm::vec4(1.f), flat, lineMesh);
        ribbons.BuildTrail(trail, now, 2.5f, 1.5f, 1.5f, {0.1f, 0.1f, 0.1f, 0.8f}, {0.1f, 0.1f, 0.1f, 0.f}, {}, trailMesh);
        billboards.Build(particles, eye, right, up, dustMesh);
        backend->Render(frame);
        backend->Present();
        glFinish();
    }
    state.counters["triangles"] = double(ground->TriangleCount() + 12 * box->TriangleCount() + 4 * car->TriangleCount() +
                                         lineMesh.TriangleCount() + trailMesh.TriangleCount() + dustMesh.TriangleCount());
}
BENCHMARK(BM_RenderRaceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
