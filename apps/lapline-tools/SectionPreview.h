#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Bounds.h"

namespace lapline {

class CoreDef;
class GameObject;
class Section;
class Transform;

// `lapline-tools preview-section`: loads one section template, builds its track with the game's
// own code (control points, road mesh, centre path) and renders it from straight above into a
// PNG, offscreen: road and borders, the chequered finish line, the checkpoint with its
// validation radius, a car on each starting slot (the player's in green) and whatever else the
// section draws (obstacles). The level designer's check of a new or edited section.
class SectionPreview {
public:
    static constexpr const char* kArguments =
        "FILE --out PNG [--size WxH] [--mirror] [--core-def PATH]";

    struct Options {
        std::string file;                          // a section file, on disk or content-relative
        std::string out;                           // the PNG to write
        glm::ivec2 size{540, 960};                 // picture size in pixels
        bool mirror = false;                       // mirrored along x, as levels may play it
        std::string coreDef = "defs/CoreDef.json";  // the definitions (content-relative)
    };

    // Parses the command's arguments and runs it; returns the exit code.
    static int Main(const std::vector<std::string>& args);
    // False with `error` set on a bad or missing argument.
    static bool Parse(const std::vector<std::string>& args, Options& out, std::string& error);

    explicit SectionPreview(Options options) : options_(std::move(options)) {}
    int Run();

private:
    GameObject* LoadTemplate();
    bool BuildTrack(Section& section);
    void AddMarkers(Section& section, Transform& parent);
    void AddGround(Transform& parent);
    void AddCamera(Transform& parent);

    Options options_;
    std::shared_ptr<CoreDef> def_;
    Bounds bounds_;
    bool hasBounds_ = false;
    void Include(const glm::vec3& p);
};

}  // namespace lapline
