/*
 * Turns one section file into a top-down picture by way of a small scene that lives for a single
 * frame. Run loads the definitions and the template, opens an offscreen window, copies the
 * template under a definitions provider, builds its track, adds markers, ground and camera, then
 * renders once. The steps share `bounds_`, which Include grows from road vertices, marker
 * positions and object positions. AddGround and AddCamera size themselves from that box, so they
 * must come after everything that calls Include. Main returns 2 for bad arguments, otherwise Run's
 * 0 or 1.
 */
#include "apps/lapline-tools/SectionPreview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <typeinfo>

#include "engine/assets/Asset.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/math/QuaternionMath.h"
#include "engine/math/Vector3Math.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMeshes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "game/core/CoreDef.h"
#include "game/core/CoreDefProvider.h"
#include "game/core/Section.h"
#include "game/race/RaceDrawer.h"
#include "game/track/PathGenerator.h"
#include "game/track/Trajectory.h"
#include "game/track/TrajectoryMeshGenerator.h"

namespace lapline {
namespace {

constexpr float kFieldOfView = 30.f;
constexpr float kMarkerLift = 0.3f;  // above the road, so markers never fight it for depth

// Both numbers must fill their side of the first 'x' completely, so "540x960" gives {540, 960}
// while "540x960px", "x960" and "540X960" fail. `out` is written only on success, which keeps the
// default size intact after a bad value.
bool ParseSize(const std::string& s, glm::ivec2& out) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* b = s.data();
    auto r1 = std::from_chars(b, b + x, w);
    auto r2 = std::from_chars(b + x + 1, b + s.size(), h);
    if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() || r2.ptr != b + s.size()) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    out = {w, h};
    return true;
}

Material Surface(const Color& color, bool lit = true) {
    Material m;
    m.color = color;
    m.lit = lit;
    return m;
}

// Position and rotation are set after parenting and are meant as world values, which is why
// callers pass world positions straight from the section. The object is returned so a caller can
// still adjust its renderer, as the car markers do.
GameObject* AddMesh(Transform& parent, const std::string& name, std::shared_ptr<Mesh> mesh, const Material& material,
                    const glm::vec3& position, const glm::quat& rotation = QuaternionMath::Identity()) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform()->SetPositionAndRotation(position, rotation);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->materials = {material};
    return go;
}

// The world rotation of a possibly mirrored object, from its world axes: its forward keeps
// pointing where the object's +z points on the ground.
glm::quat GroundRotation(const Transform& t) {
    // A mirror is a scale of -1 along x, which no rotation can express, so the axis is taken
    // through the whole transform and a plain rotation is rebuilt from it. A forward of (0.6, 0,
    // 0.8) becomes (-0.6, 0, 0.8) under the mirror. An axis pointing straight up or down flattens
    // to zero and yields the identity.
    glm::vec3 forward = t.TransformVector({0.f, 0.f, 1.f});
    forward.y = 0.f;
    forward = Vector3Math::Normalize(forward);
    return forward == glm::vec3(0.f) ? QuaternionMath::Identity() : QuaternionMath::LookRotation(forward);
}

}  // namespace

// `error` doubles as the result, so it must be empty on entry. Options may come in any order
// around the one file name, and a repeated option overrides the earlier one. On failure `out` may
// already hold some of the values.
bool SectionPreview::Parse(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and advances the loop's own index, so that the value
        // is not read again as an option or a file. The value is not inspected, so it may itself
        // begin with a dash.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--out") {
            if (!value(out.out)) return false;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!ParseSize(v, out.size)) {
                error = "--size takes WIDTHxHEIGHT in pixels (16 to 8192), not \"" + v + "\"";
                return false;
            }
        } else if (a == "--mirror") {
            out.mirror = true;
        } else if (a == "--core-def") {
            if (!value(out.coreDef)) return false;
        } else if (a.starts_with("-")) {
            error = "unknown option \"" + a + "\"";
            return false;
        } else if (out.file.empty()) {
            out.file = a;
        } else {
            error = "more than one section file given (\"" + out.file + "\", \"" + a + "\")";
            return false;
        }
    }
    // Reached only when every argument was accepted, so an error here means something required is
    // absent. The file is reported before the output when both are missing.
    if (out.file.empty()) error = "no section file given";
    else if (out.out.empty()) error = "no --out PNG given";
    return error.empty();
}

int SectionPreview::Main(const std::vector<std::string>& args) {
    Options options;
    std::string error;
    if (!Parse(args, options, error)) {
        std::fprintf(stderr, "lapline-tools preview-section: %s\nusage: lapline-tools preview-section %s\n",
                     error.c_str(), kArguments);
        return 2;
    }
    return SectionPreview(std::move(options)).Run();
}

// The first point replaces the box instead of growing it, so whatever a default Bounds covers
// never takes part in the framing.
void SectionPreview::Include(const glm::vec3& p) {
    if (!hasBounds_) bounds_ = Bounds(p, glm::vec3(0.f));
    else bounds_.Encapsulate(p);
    hasBounds_ = true;
}

// A path that exists from the working folder wins over a content file of the same name. Returns
// null after logging the reason, and the template it returns is only read by Run, which works on a
// copy.
GameObject* SectionPreview::LoadTemplate() {
    ContentErrors errors;
    GameObject* tmpl = nullptr;
    if (SafeFile::IsRegularFile(options_.file)) {
        // A file on disk, inside the content folder or not; the prefabs it names come from content.
        std::string text, parseError;
        Json node;
        if (!SafeFile::ReadAll(options_.file, text)) {
            Log::Error("Cannot read " + options_.file);
            return nullptr;
        }
        if (!ParseJson(text, node, parseError)) {
            Log::Error(options_.file + ": " + parseError);
            return nullptr;
        }
        tmpl = Prefabs::FromJson(node, options_.file, errors);
    } else if (SafeFile::IsSafeRelativePath(options_.file) &&
               SafeFile::IsRegularFile(ContentDir::Path() + "/" + options_.file)) {
        tmpl = Prefabs::Load(options_.file, errors);
    } else {
        std::error_code ec;
        const std::string cwd = std::filesystem::current_path(ec).string();
        Log::Error("No section file " + options_.file + ": looked for it in the working folder (" + cwd + ")" +
                   (SafeFile::IsSafeRelativePath(options_.file) ? " and in the content folder (" + ContentDir::Path() + ")"
                                                                : std::string()));
        return nullptr;
    }
    // Messages are printed before the result is judged, so they also appear when a template came
    // back. A template with content errors is refused even though its pointer is set.
    errors.Report();
    if (!tmpl || !errors.ok()) return nullptr;
    if (!tmpl->GetComponent<Section>()) {
        Log::Error(options_.file + " is not a section: its root object has no Section component");
        return nullptr;
    }
    return tmpl;
}

// The order matters: the mesh is generated from the control points and the centre path from the
// same trajectory. The path is stored in the section's basePath, where AddMarkers finds it. A
// missing path generator is only a warning, while a missing road ends the preview.
bool SectionPreview::BuildTrack(Section& section) {
    // The track part of the section's set-up: control points, road mesh, then the centre path.
    Trajectory* path = section.path.get();
    TrajectoryMeshGenerator* generator = section.meshGenerator.get();
    if (!path || !generator) {
        Log::Error("Section " + section.name() + " has no path or meshGenerator: it has no road to preview");
        return false;
    }
    path->RegenerateControlPoints();
    generator->Regenerate();
    MeshFilter* filter = generator->meshFilter.get();
    if (!filter || !filter->sharedMesh || generator->pisteTrianglesCount == 0) {
        Log::Error("Section " + section.name() + ": the road mesh could not be built");
        return false;
    }
    if (PathGenerator* paths = section.pathGenerator.get()) {
        paths->Generate(*path, {0.f, 0.f}, false, true);
        section.basePath = paths->waypoints_smoothed();
    } else {
        Log::Warning("Section " + section.name() + " has no pathGenerator: no centre path");
    }
    const Mesh& mesh = *filter->sharedMesh;
    const Transform& t = *filter->transform();
    // Vertices are in the mesh object's space, so they are brought into the world first. Run has
    // already applied the mirror by then, and the box therefore encloses the road as it will be
    // drawn.
    for (const glm::vec3& v : mesh.vertices()) Include(t.TransformPoint(v));
    std::printf("section %s: %d points, %d curves, %d piste and %d border triangles, %zu centre-path points\n",
                section.name().c_str(), static_cast<int>(path->points.size()), path->GetCurvesCount(),
                generator->pisteTrianglesCount, mesh.TriangleCount() - generator->pisteTrianglesCount,
                section.basePath.size());
    return true;
}

void SectionPreview::AddMarkers(Section& section, Transform& parent) {
    const float roadWidth = section.pisteWidth + 2.f * def_->groundDef.borderWidth;
    // Finish line: a chequered band across the road, squares of about 5 units.
    if (section.finishLine) {
        const Transform& line = *section.finishLine->transform();
        const float depth = 10.f;
        Material m = Surface(Color::White(), false);
        m.texture = Texture::Checker(64, 8, glm::vec4(1.f), glm::vec4(0.05f, 0.05f, 0.05f, 1.f));
        // One repeat of the texture spans 40 units in both directions, which keeps the squares
        // square on any road width. The depth of 10 gives a scale of 0.25, or two rows of 5 units;
        // a road 60 wide gives 1.5 repeats, or twelve squares.
        m.textureScale = {roadWidth / 40.f, depth / 40.f};
        AddMesh(parent, "FinishLineMarker", ProceduralMeshes::Plane(roadWidth, depth, 1), m,
                line.position() + glm::vec3(0.f, kMarkerLift * 2.f, 0.f), GroundRotation(line));
        Include(line.position());
    } else {
        Log::Warning("Section " + section.name() + " has no finish line");
    }
    // Checkpoint: a post and the disc within which the drawn route validates it.
    const glm::vec3 checkpoint = section.GetCheckpointPosition();
    // Used when the definitions name no drawer prefab; otherwise the disc shows the distance the
    // game's drawer is set up with.
    float radius = 45.f;
    if (def_->drawer.prefab) radius = def_->drawer.prefab->minDistanceToValidatePoint;
    Material disc = Surface(Color::FromRGBA8(255, 214, 0, 90), false);
    disc.transparent = true;
    AddMesh(parent, "CheckpointArea", ProceduralMeshes::Cylinder(radius, 0.2f, 48), disc,
            checkpoint + glm::vec3(0.f, kMarkerLift, 0.f));
    AddMesh(parent, "CheckpointMarker", ProceduralMeshes::Cylinder(5.f, 8.f, 24),
            Surface(Color::FromRGBA8(255, 214, 0)), checkpoint + glm::vec3(0.f, 4.f, 0.f));
    Include(checkpoint);
    // A car on each starting slot, the player's (the middle slot) in green.
    if (Transform* slots = section.positionsContainer.get()) {
        const int n = slots->childCount();
        const Color ai[] = {Color::FromRGBA8(30, 110, 235), Color::FromRGBA8(235, 60, 50),
                            Color::FromRGBA8(245, 150, 20), Color::FromRGBA8(160, 70, 220)};
        for (int i = 0; i < n; ++i) {
            const Transform& slot = *slots->GetChild(i);
            // The colour follows the slot index, so the player's slot uses up its turn: five slots
            // come out blue, red, green, purple, blue. With an even count the upper middle is the
            // player's, index 2 of 4.
            const Color c = i == n / 2 ? Color::FromRGBA8(40, 220, 80) : ai[i % 4];
            // The paint is in the car mesh's vertices, so the surface stays white and vertex
            // colours are switched on afterwards.
            AddMesh(parent, "Slot" + std::to_string(i), ProceduralMeshes::Car(c.ToVec4()), Surface(Color::White()),
                    slot.position(), GroundRotation(slot))
                ->GetComponent<MeshRenderer>()
                ->material()
                .vertexColors = true;
            Include(slot.position());
        }
    } else {
        Log::Warning("Section " + section.name() + " has no starting slots");
    }
    // The centre path, and an arrow 80 units after its start showing which way the race runs.
    const auto& base = section.basePath;
    if (base.size() >= 2) {
        GameObject* go = GameObject::Create("CentrePath", &parent);
        auto* line = go->AddComponent<LineRenderer>();
        // A copy is lifted, leaving the section's own path at road height for the arrow below.
        std::vector<glm::vec3> lifted = base;
        for (glm::vec3& p : lifted) p.y += kMarkerLift;
        line->SetPositions(lifted);
        line->startWidth = line->endWidth = 1.5f;
        line->SetColor(Color::White().WithAlpha(0.7f));
        line->alignment = LineAlignment::FlatUp;
        float walked = 0.f;
        std::size_t k = 1;
        // Stops at the first point at least 80 units along, or at the last segment of a shorter
        // path. With points 30 apart it adds 30, 60, 90 and ends with k = 4, so the arrow sits on
        // point 3. The k + 1 bound keeps base[k] valid: two points skip the loop and use segment 0
        // to 1.
        for (; k + 1 < base.size() && walked < 80.f; ++k) walked += glm::distance(base[k - 1], base[k]);
        const glm::vec3 dir = Vector3Math::Normalize(base[k] - base[k - 1]);
        // Coinciding points give no direction to turn the cone to, so the arrow is left out.
        if (dir != glm::vec3(0.f))
            AddMesh(parent, "DirectionArrow", ProceduralMeshes::Cone(7.f, 18.f, 24), Surface(Color::White(), false),
                    base[k - 1] + glm::vec3(0.f, 2.f * kMarkerLift, 0.f),
                    QuaternionMath::FromToRotation({0.f, 1.f, 0.f}, dir));
    }
}

// The side grows with the longer edge of the box: 100 by 300 units gives 4 * 300 + 200 = 1400. The
// plane lies half a unit below the lowest point so it cannot cover the road, and it is not passed
// to Include, so it does not push the camera away.
void SectionPreview::AddGround(Transform& parent) {
    const glm::vec3 size = bounds_.size();
    const float side = std::max(size.x, size.z) * 4.f + 200.f;
    AddMesh(parent, "Grass", ProceduralMeshes::Plane(side, side, 1), Surface(Color::FromRGBA8(92, 150, 70)),
            {bounds_.center.x, bounds_.min().y - 0.5f, bounds_.center.z});
}

void SectionPreview::AddCamera(Transform& parent) {
    const float aspect = static_cast<float>(options_.size.x) / static_cast<float>(options_.size.y);
    const float tanHalf = std::tan(kFieldOfView * 0.5f * Mathf::kDeg2Rad);
    const glm::vec3 half = bounds_.extents + glm::vec3(30.f, 0.f, 30.f);  // a margin around everything
    // The field of view is vertical, so depth is divided by its tangent and width also by the
    // aspect; the larger distance fits both. A 100 by 300 box at 540x960 has padded halves of 80
    // and 180, needing about 531 for the width and 672 for the depth, so 672 is used.
    const float distance = std::max(half.z / tanHalf, half.x / (tanHalf * aspect));
    GameObject* go = GameObject::Create("PreviewCamera", &parent);
    // Straight down with +z up the picture and +x to the right, as the game's camera sees a section.
    go->transform()->SetPositionAndRotation({bounds_.center.x, bounds_.max().y + distance, bounds_.center.z},
                                            QuaternionMath::LookRotation({0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}));
    auto* camera = go->AddComponent<Camera>();
    camera->fieldOfView = kFieldOfView;
    // Nothing in the box is nearer than `distance`, so a near plane at a fifth of it still leaves
    // room for cars and the post rising above the box, and keeps depth precision. The far plane's
    // extra 100 units take in the ground below.
    camera->nearClipPlane = std::max(1.f, distance * 0.2f);
    camera->farClipPlane = distance + bounds_.size().y + 100.f;
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color::FromRGBA8(60, 96, 48);
    GameObject* sun = GameObject::Create("Sun", &parent);
    sun->transform()->SetRotation(QuaternionMath::Euler(60.f, -30.f, 0.f));
    sun->AddComponent<Light>();
}

int SectionPreview::Run() {
    std::string error;
    if (std::string name = ContentDir::ContentNameOf(options_.coreDef); !name.empty()) options_.coreDef = name;
    def_ = std::dynamic_pointer_cast<CoreDef>(AssetDatabase::Load(typeid(CoreDef), options_.coreDef, error));
    // A missing file replaces the loader's message with one that tells where it was looked for.
    if (!def_ && !SafeFile::IsRegularFile(ContentDir::Resolve(options_.coreDef)))
        error = "no such file: looked for " + ContentDir::Path() + "/" + options_.coreDef + " and in the working folder";
    if (!def_) {
        Log::Error("Cannot load the definitions " + options_.coreDef + ": " + error);
        return 1;
    }
    GameObject* tmpl = LoadTemplate();
    if (!tmpl) return 1;

    Window::Options wo;
    wo.title = "Lapline section preview";
    wo.width = options_.size.x;
    wo.height = options_.size.y;
    wo.mode = Window::Mode::Offscreen;
    wo.resizable = false;
    auto window = Window::Create(wo);
    if (!window) return 1;
    auto backend = GlRenderBackend::Create(*window);
    if (!backend) return 1;
    int rc = 0;
    {
        // The renderer and scene live in an inner scope so that both are gone before the window
        // whose context the backend was created on. The scene is declared second and is therefore
        // destroyed first.
        RenderSystem renderer(std::move(backend));
        Scene scene("preview");
        Scene::SetCurrent(&scene);
        // The definitions sit above the section, as the core controller's provider does in the game.
        GameObject* root = GameObject::Create("Preview", &scene);
        root->AddComponent<CoreDefProvider>()->coreDef = def_;
        GameObject* copy = Instantiate(*tmpl, root->transform());
        Section* section = copy ? copy->GetComponent<Section>() : nullptr;
        // Scaling the copy leaves the template as loaded. It has to happen before BuildTrack,
        // which already records world positions.
        if (section && options_.mirror) copy->transform()->SetLocalScale({-1.f, 1.f, 1.f});
        if (!section || !BuildTrack(*section)) {
            rc = 1;
        } else {
            copy->ForEachInHierarchy([this](GameObject* g) { Include(g->transform()->position()); });
            // Markers hang from the scene and not from the copy: their positions are already
            // mirrored world positions, and the copy's negative scale would otherwise apply to
            // them too.
            GameObject* markers = GameObject::Create("PreviewMarkers", &scene);
            AddMarkers(*section, *markers->transform());
            AddGround(*markers->transform());
            AddCamera(*markers->transform());
            // The request comes before the frame it is to capture.
            renderer.RequestScreenshot(options_.out);
            renderer.Render();
            renderer.EndFrame();
            if (!SafeFile::IsRegularFile(options_.out)) {
                Log::Error("The preview " + options_.out + " was not written");
                rc = 1;
            } else {
                std::printf("wrote %s (%dx%d)%s\n", options_.out.c_str(), options_.size.x, options_.size.y,
                            options_.mirror ? ", mirrored" : "");
            }
        }
        scene.Clear();
        Scene::SetCurrent(nullptr);
    }
    Prefabs::Clear();
    return rc;
}

}  // namespace lapline
