/*
 * Checks the packed icon atlas that the build makes, first as raw files and then through the
 * engine. The fixture parses the JSON description and decodes its first page to RGBA, and the
 * tests compare sprite rectangles, borders, pivots and single pixels with what the SVG art should
 * give. The last tests load the same page and atlas with engine code, to show that both sides
 * agree on colour bleeding, sizes and units.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include <stb/stb_image.h>

#include "engine/platform/ContentDir.h"
#include "engine/render/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"

using namespace lapline;

namespace {

// The build's atlas of the UI art: every SVG of content/ui/sprites rasterised at 2x and packed.
class UIAtlasArt : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = ContentDir::Find("ui/atlas/icons.json");
        // The path must be the generated one, so a copy of the atlas found elsewhere in the
        // content cannot pass for the build's output.
        ASSERT_EQ(path, ContentDir::GeneratedPath() + "/ui/atlas/icons.json") << "made by the build";
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        doc = nlohmann::json::parse(in);
        const std::string page = ContentDir::Find("ui/atlas/" + doc["pages"][0].get<std::string>());
        int n = 0;
        // The 4 asks stb for four channels whatever the file holds, which At relies on; n receives
        // the file's own channel count.
        pixels = stbi_load(page.c_str(), &w, &h, &n, 4);
        ASSERT_TRUE(pixels) << page;
    }
    void TearDown() override { stbi_image_free(pixels); }
    // The page pixel at (x, y), top-left origin, as RGBA.
    std::array<int, 4> At(int x, int y) const {
        // Rows are w pixels of 4 bytes: on a page 512 wide, (3, 2) is at byte (2 * 512 + 3) * 4 =
        // 4108. Nothing checks the bounds, so callers must stay inside the page.
        const unsigned char* p = pixels + (static_cast<std::size_t>(y) * w + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // On a const object nlohmann's operator[] requires the key to exist, so pass names that are
    // known to be in the atlas.
    const nlohmann::json& Sprite(const char* name) const { return doc["sprites"][name]; }

    nlohmann::json doc;
    // Stays null if SetUp stops early. TearDown runs even then, and freeing null does nothing.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
};

TEST_F(UIAtlasArt, EverySvgIsASpriteInsideItsPage) {
    EXPECT_EQ(doc["pixelsPerUnit"].get<float>(), 2.f);
    EXPECT_EQ(doc["pages"].size(), 1u);
    std::set<std::string> svgs;
    for (auto& e : std::filesystem::directory_iterator(ContentDir::Path() + "/ui/sprites")) {
        if (e.path().extension() == ".svg") svgs.insert(e.path().stem().string());
    }
    // Without a lower limit, an empty sprite directory would let the loop below pass without
    // checking anything.
    EXPECT_GE(svgs.size(), 40u);
    for (const std::string& name : svgs) {
        ASSERT_TRUE(doc["sprites"].contains(name)) << name;
        const auto& s = doc["sprites"][name];
        const auto& r = s["rect"];
        // A rect is x, y, width, height. Two pixels must remain free on each side of it, the room
        // for the repeated edges.
        EXPECT_GE(r[0].get<int>(), 2) << name;
        EXPECT_GE(r[1].get<int>(), 2) << name;
        EXPECT_LE(r[0].get<int>() + r[2].get<int>() + 2, w) << name;
        EXPECT_LE(r[1].get<int>() + r[3].get<int>() + 2, h) << name;
        const auto& b = s["border"];
        // Borders are left, bottom, right, top, so this pairs left with right against the width
        // and the next line bottom with top against the height. Larger sums would make the slices
        // overlap.
        EXPECT_LE(b[0].get<int>() + b[2].get<int>(), r[2].get<int>()) << name;
        EXPECT_LE(b[1].get<int>() + b[3].get<int>(), r[3].get<int>()) << name;
    }
    // Each SVG was found above, so equal counts also rule out a sprite that has no SVG.
    EXPECT_EQ(doc["sprites"].size(), svgs.size());
    // Icons of 64 units come out at 128 pixels.
    EXPECT_EQ(Sprite("coin")["rect"][2].get<int>(), 128);
    EXPECT_EQ(Sprite("coin")["rect"][3].get<int>(), 128);
}

TEST_F(UIAtlasArt, NineSliceBordersAndPivotsComeFromTheSvg) {
    // button_*.svg: data-slice="40 40 40 48" (left top right bottom, in units) → pixels, as
    // left, bottom, right, top.
    EXPECT_EQ(Sprite("button_green")["border"], nlohmann::json::parse("[80, 96, 80, 80]"));
    EXPECT_EQ(Sprite("coin")["border"], nlohmann::json::parse("[0, 0, 0, 0]"));
    EXPECT_EQ(Sprite("coin")["pivot"], nlohmann::json::parse("[0.5, 0.5]"));
    EXPECT_NEAR(Sprite("checkpoint")["pivot"][1].get<float>(), 0.075f, 1e-6f) << "a pin stands on its tip";
}

TEST_F(UIAtlasArt, PixelsAreTheArtWithExtrudedEdges) {
    const auto& white = Sprite("white")["rect"];
    const int x = white[0], y = white[1];
    EXPECT_EQ(At(x + 4, y + 4), (std::array<int, 4>{255, 255, 255, 255}));
    // One pixel up and left of the rect lies in the padding, where an atlas without extrusion
    // would not have the sprite's white.
    EXPECT_EQ(At(x - 1, y - 1), (std::array<int, 4>{255, 255, 255, 255})) << "padding repeats the edge";
    const auto& button = Sprite("button_green")["rect"];
    const int bx = button[0], by = button[1];
    EXPECT_EQ(At(bx + 1, by + 1)[3], 0) << "rounded corners are transparent";
    // 128 pixels in is past the 80 pixel left and top borders, so this samples the button's body
    // and not its rounded corner.
    const auto centre = At(bx + 128, by + 128);
    EXPECT_EQ(centre[3], 255);
    EXPECT_GT(centre[1], centre[0]) << "green";
    const auto& coin = Sprite("coin")["rect"];
    // The coin is 128 pixels wide, so this is its middle column, 10 pixels below the top.
    const auto gold = At(coin[0].get<int>() + 64, coin[1].get<int>() + 10);
    EXPECT_GT(gold[0], 200);
    EXPECT_GT(gold[1], 150);
    EXPECT_LT(gold[2], 120);
}

// The packer bleeds the pages and says so; the game then skips it at load, so the page must be
// exactly what the engine's own bleeding makes of it (bleeding again changes nothing).
TEST_F(UIAtlasArt, PagesAreBledAsTheEngineWouldBleedThem) {
    // A missing key reads as false and fails the check instead of throwing.
    EXPECT_EQ(doc.value("bled", false), true);
    lapline::Image page;
    std::string error;
    ASSERT_TRUE(lapline::Image::LoadPng(ContentDir::Find("ui/atlas/" + doc["pages"][0].get<std::string>()), page, error))
        << error;
    const auto& button = Sprite("button_green")["rect"];
    const auto corner = At(button[0].get<int>() + 1, button[1].get<int>() + 1);
    EXPECT_EQ(corner[3], 0);
    // Alpha is 0 here, but texture filtering can mix the hidden colour into neighbouring edge
    // pixels, so it has to match the art.
    EXPECT_GT(corner[1], corner[0]) << "a transparent corner takes the button's green";
    // Works on a copy, because the untouched page is needed for the comparison.
    lapline::Image again = page;
    ui::BleedColours(again);
    EXPECT_TRUE(again.data() == page.data());
}

// The engine reads the atlas as its own: natural sizes and borders in canvas units.
TEST(UIAtlasArtEngine, TheEngineLoadsTheAtlasAtTwiceTheDensity) {
    std::string error;
    auto atlas = ui::SpriteAtlas::Load("ui/atlas/icons.json", error);
    ASSERT_TRUE(atlas) << error;
    auto coin = atlas->Find("coin");
    ASSERT_TRUE(coin);
    // 128 pixels at 2 pixels per unit.
    EXPECT_EQ(coin->size(), glm::vec2(64.f, 64.f));
    auto button = atlas->Find("button_green");
    ASSERT_TRUE(button);
    // The pixel border 80, 96, 80, 80 halved, still in the order left, bottom, right, top.
    EXPECT_EQ(button->borderUnits(), glm::vec4(40.f, 48.f, 40.f, 40.f));
    auto byName = AssetDatabase::Load<ui::Sprite>("ui/atlas/icons.json#finger");
    ASSERT_TRUE(byName);
    // Pivot y counts upwards: 0.92 is close to the sprite's top, while the pin's 0.075 is close to
    // its bottom.
    EXPECT_NEAR(byName->pivot().y, 0.92f, 1e-6f);
}

}  // namespace
