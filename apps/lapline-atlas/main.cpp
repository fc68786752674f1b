// lapline-atlas: packs the UI's rasterised sprites into atlas pages at build time.
//
//   lapline-atlas OUT.json PIXELS_PER_UNIT SVG PNG [SVG PNG]...
//
// Each sprite is named after its SVG file. The SVG's root element may carry data-slice="l t r b"
// (nine-slice insets, in SVG units) and data-pivot="x y" (0..1 from the bottom-left); both are
// scaled by PIXELS_PER_UNIT, the density the PNGs were rasterised at. Pages are written beside
// OUT.json as <stem>_0.png, <stem>_1.png...; the JSON names every sprite's page, pixel rectangle
// (top-left origin, as the PNG is stored), nine-slice border (left, bottom, right, top) and pivot.
// Sprites are packed tallest first onto shelves with 2 px of padding filled by extruding their
// edge pixels, so bilinear sampling at a sprite's border never reads its neighbour. The pages'
// transparent pixels take the colour of the nearest visible one (as the engine would do at each
// load), and the JSON says "bled": true so the game does not do it again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/ui/BleedColours.h"

namespace {

constexpr int kPadding = 2;
constexpr int kMaxPage = 2048;

struct Sprite {
    std::string name;
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    float slice[4] = {0, 0, 0, 0};  // left, top, right, bottom in SVG units
    float pivot[2] = {0.5f, 0.5f};
    int page = 0, x = 0, y = 0;
};

bool Fail(const std::string& message) {
    std::fprintf(stderr, "lapline-atlas: %s\n", message.c_str());
    return false;
}

std::string Stem(const std::string& path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    return base.substr(0, base.find_last_of('.'));
}

// Reads the numbers of the root element's attribute `name`; false when it is absent.
bool RootNumbers(const std::string& svg, const char* name, float* out, int count, std::string& error) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string::npos) {
        error = "no <svg> element";
        return false;
    }
    const std::string root = svg.substr(open, svg.find('>', open) - open);
    const std::regex attr(std::string("\\s") + name + "=\"([^\"]*)\"");
    std::smatch m;
    if (!std::regex_search(root, m, attr)) return false;
    std::istringstream in(m[1].str());
    for (int i = 0; i < count; ++i) {
        if (!(in >> out[i]) || out[i] < 0.f) {
            error = std::string(name) + " must hold " + std::to_string(count) + " non-negative numbers";
            return false;
        }
    }
    return true;
}

bool Load(const std::string& svgPath, const std::string& pngPath, Sprite& s, float ppu) {
    s.name = Stem(svgPath);
    int n = 0;
    unsigned char* data = stbi_load(pngPath.c_str(), &s.w, &s.h, &n, 4);
    if (!data) return Fail("cannot read " + pngPath + ": " + stbi_failure_reason());
    s.rgba.assign(data, data + static_cast<std::size_t>(s.w) * s.h * 4);
    stbi_image_free(data);

    std::ifstream in(svgPath);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!RootNumbers(text.str(), "data-slice", s.slice, 4, error) && !error.empty()) return Fail(svgPath + ": " + error);
    if (!RootNumbers(text.str(), "data-pivot", s.pivot, 2, error) && !error.empty()) return Fail(svgPath + ": " + error);
    if (s.pivot[0] > 1.f || s.pivot[1] > 1.f) return Fail(svgPath + ": data-pivot lies in 0..1");
    const float l = s.slice[0] * ppu, t = s.slice[1] * ppu, r = s.slice[2] * ppu, b = s.slice[3] * ppu;
    if (l + r > s.w || t + b > s.h) return Fail(svgPath + ": data-slice is larger than the sprite");
    return true;
}

// Shelf packing into pages of the smallest power-of-two size (up to kMaxPage square, pages at
// most twice as wide as tall) that holds them all; beyond that, more pages of the largest size.
bool Pack(std::vector<Sprite*>& order, int& pageW, int& pageH, int& pages) {
    std::sort(order.begin(), order.end(), [](const Sprite* a, const Sprite* b) {
        return a->h != b->h ? a->h > b->h : a->name < b->name;
    });
    for (int step = 0;; ++step) {
        pageW = 256 << ((step + 1) / 2);
        pageH = 256 << (step / 2);
        if (pageW > kMaxPage) return Fail("a sprite is larger than a " + std::to_string(kMaxPage) + " px page");
        const bool last = pageW == kMaxPage && pageH == kMaxPage;
        pages = 1;
        int x = 0, y = 0, shelf = 0;
        bool fits = true;
        for (Sprite* s : order) {
            const int w = s->w + 2 * kPadding, h = s->h + 2 * kPadding;
            if (w > pageW || h > pageH) { fits = false; break; }
            if (x + w > pageW) { x = 0; y += shelf; shelf = 0; }
            if (y + h > pageH) {
                if (!last) { fits = false; break; }
                ++pages;
                x = y = shelf = 0;
            }
            s->page = pages - 1;
            s->x = x + kPadding;
            s->y = y + kPadding;
            x += w;
            shelf = std::max(shelf, h);
        }
        if (fits) return true;
        if (last) return Fail("a sprite is larger than a " + std::to_string(kMaxPage) + " px page");
    }
}

// The engine keeps pictures bottom row first and bleeds them so: the page is bled upside down, so
// that ties between equally near sprites fall exactly as they would at load.
void Bleed(std::vector<unsigned char>& page, int pageW, int pageH) {
    const std::size_t row = static_cast<std::size_t>(pageW) * 4;
    auto flip = [&] {
        for (int y = 0; y < pageH / 2; ++y)
            std::swap_ranges(page.begin() + static_cast<std::ptrdiff_t>(y * row),
                             page.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                             page.begin() + static_cast<std::ptrdiff_t>((pageH - 1 - y) * row));
    };
    flip();
    lapline::ui::BleedColours(page.data(), pageW, pageH);
    flip();
}

void Blit(const Sprite& s, std::vector<unsigned char>& page, int pageW) {
    for (int py = -kPadding; py < s.h + kPadding; ++py) {
        const int sy = std::clamp(py, 0, s.h - 1);
        for (int px = -kPadding; px < s.w + kPadding; ++px) {
            const int sx = std::clamp(px, 0, s.w - 1);
            const unsigned char* src = &s.rgba[(static_cast<std::size_t>(sy) * s.w + sx) * 4];
            unsigned char* dst = &page[(static_cast<std::size_t>(s.y + py) * pageW + (s.x + px)) * 4];
            std::copy(src, src + 4, dst);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 3) % 2 != 0) {
        std::fprintf(stderr, "usage: lapline-atlas OUT.json PIXELS_PER_UNIT SVG PNG [SVG PNG]...\n");
        return 2;
    }
    const std::string outJson = argv[1];
    const float ppu = std::strtof(argv[2], nullptr);
    if (!(ppu > 0.f)) return Fail("PIXELS_PER_UNIT must be positive"), 2;
    std::vector<Sprite> sprites((argc - 3) / 2);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (!Load(argv[3 + 2 * i], argv[4 + 2 * i], sprites[i], ppu)) return 1;
    }
    std::vector<Sprite*> order;
    for (auto& s : sprites) order.push_back(&s);
    int pageW = 0, pageH = 0, pages = 0;
    if (!Pack(order, pageW, pageH, pages)) return 1;

    const std::string dir = outJson.substr(0, outJson.find_last_of('/') + 1);
    const std::string stem = Stem(outJson);
    nlohmann::ordered_json doc;
    doc["pixelsPerUnit"] = ppu;
    doc["pages"] = nlohmann::ordered_json::array();
    for (int p = 0; p < pages; ++p) {
        std::vector<unsigned char> page(static_cast<std::size_t>(pageW) * pageH * 4, 0);
        for (const Sprite& s : sprites) {
            if (s.page == p) Blit(s, page, pageW);
        }
        Bleed(page, pageW, pageH);
        const std::string file = stem + "_" + std::to_string(p) + ".png";
        // Rows unfiltered: about the same size here (flat colours compress well either way), and
        // the game decodes the page about three times faster than with per-row chosen filters.
        stbi_write_force_png_filter = 0;
        if (!stbi_write_png((dir + file).c_str(), pageW, pageH, 4, page.data(), pageW * 4)) {
            return Fail("cannot write " + dir + file), 1;
        }
        doc["pages"].push_back(file);
    }
    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
    auto& out = doc["sprites"] = nlohmann::ordered_json::object();
    for (const Sprite& s : sprites) {
        auto px = [ppu](float v) { return static_cast<int>(std::lround(v * ppu)); };
        out[s.name] = {{"page", s.page},
                       {"rect", {s.x, s.y, s.w, s.h}},
                       {"border", {px(s.slice[0]), px(s.slice[3]), px(s.slice[2]), px(s.slice[1])}},
                       {"pivot", {s.pivot[0], s.pivot[1]}}};
    }
    // One line per sprite, so a change of the art reads as a change of its lines.
    std::ofstream json(outJson);
    json << "{\n \"pixelsPerUnit\": " << nlohmann::json(ppu).dump() << ",\n \"bled\": true,\n \"pages\": " << doc["pages"].dump()
         << ",\n \"sprites\": {";
    bool first = true;
    for (const auto& [name, s] : doc["sprites"].items()) {
        json << (first ? "\n  " : ",\n  ") << nlohmann::json(name).dump() << ": " << s.dump();
        first = false;
    }
    json << "\n }\n}\n";
    if (!json) return Fail("cannot write " + outJson), 1;
    return 0;
}
