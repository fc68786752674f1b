#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/TempFolder.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"

namespace lapline::ui {
namespace {

class SpriteAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContentDir::SetOverride(content.Path());
        AssetDatabase::ClearCache();
    }
    void TearDown() override {
        ContentDir::SetOverride("");
        AssetDatabase::ClearCache();
    }
    // A 64×32 page: the top-left 16×16 red, the rest blue, but for a transparent black band
    // across the top of the rest (rows 28..31 from the bottom, x 16..63).
    static void WritePage(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        lapline::Image img(64, 32, glm::u8vec4(0, 0, 255, 255));
        for (int y = 16; y < 32; ++y)
            for (int x = 0; x < 16; ++x) img.SetPixel(x, y, {255, 0, 0, 255});
        for (int y = 28; y < 32; ++y)
            for (int x = 16; x < 64; ++x) img.SetPixel(x, y, {0, 0, 0, 0});
        ASSERT_TRUE(img.SavePng(path));
    }
    static void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    TempFolder content;
};

// Sprites are found by "atlas.json#name"; rectangles count from the page's top-left as image
// tools write them.
TEST_F(SpriteAtlasTest, LoadsSpritesWithTheirRectanglesBordersAndPivots) {
    WritePage(content / "ui/atlas/t_0.png");
    Write(content / "ui/atlas/t.json", R"({"pages": ["t_0.png"], "pixelsPerUnit": 2,
      "sprites": {"red": {"rect": [0, 0, 16, 16]},
                  "panel": {"page": 0, "rect": [16, 0, 48, 32], "border": [4, 2, 6, 8], "pivot": [0.5, 0]}}})");
    auto red = AssetDatabase::Load<Sprite>("ui/atlas/t.json#red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->rect(), (Rect{0, 16, 16, 16})) << "bottom-left origin on the page";
    EXPECT_EQ(red->uv(), glm::vec4(0.f, 0.5f, 0.25f, 1.f));
    EXPECT_EQ(red->size(), glm::vec2(8.f)) << "two page pixels per canvas unit";
    EXPECT_EQ(red->texture()->image().GetPixel(int(red->rect().x) + 1, int(red->rect().y) + 1), glm::u8vec4(255, 0, 0, 255));
    // Transparent pixels take the colour of the nearest visible one, so smoothing leaves no dark
    // rim around a sprite; their alpha stays 0.
    EXPECT_EQ(red->texture()->image().GetPixel(17, 31), glm::u8vec4(255, 0, 0, 0));
    EXPECT_EQ(red->texture()->image().GetPixel(40, 31), glm::u8vec4(0, 0, 255, 0));
    auto panel = AssetDatabase::Load<Sprite>("ui/atlas/t.json#panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->border(), glm::vec4(4, 2, 6, 8));
    EXPECT_EQ(panel->pivot(), glm::vec2(0.5f, 0.f));
    EXPECT_EQ(panel->texture(), red->texture()) << "one page texture shared";

    auto whole = AssetDatabase::Load<Sprite>("builtin:solid?color=#ff0000");
    ASSERT_TRUE(whole) << "a texture path is a sprite of the whole texture";
    EXPECT_EQ(whole->uv(), glm::vec4(0.f, 0.f, 1.f, 1.f));
}

// The game's atlas is made by the build into the generated content, found when the content folder
// lacks it; an atlas of the same name in the content folder wins.
TEST_F(SpriteAtlasTest, TheBuiltAtlasIsFoundInTheGeneratedContent) {
    auto coin = AssetDatabase::Load<Sprite>("ui/atlas/icons.json#coin");
    ASSERT_TRUE(coin) << "the build writes ui/atlas/icons.json to " << ContentDir::GeneratedPath();
    EXPECT_GT(coin->size().x, 0.f);
    WritePage(content / "ui/atlas/icons_0.png");
    Write(content / "ui/atlas/icons.json", R"({"pages": ["icons_0.png"], "sprites": {"only": {"rect": [0, 0, 8, 8]}}})");
    AssetDatabase::ClearCache();
    EXPECT_TRUE(AssetDatabase::Load<Sprite>("ui/atlas/icons.json#only"));
    EXPECT_FALSE(AssetDatabase::Load<Sprite>("ui/atlas/icons.json#coin"));
}

struct BadAtlas {
    const char* name;
    const char* json;
    const char* expected;  // in the error
};

class BadAtlases : public SpriteAtlasTest, public ::testing::WithParamInterface<BadAtlas> {};

TEST_P(BadAtlases, AreRefusedSayingWhere) {
    WritePage(content / "ui/atlas/p.png");
    Write(content / "ui/atlas/bad.json", GetParam().json);
    std::string error;
    EXPECT_FALSE(SpriteAtlas::Load("ui/atlas/bad.json", error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    UI, BadAtlases,
    ::testing::Values(
        BadAtlas{"NoPages", R"({"sprites": {}})", "pages"},
        BadAtlas{"PageOutsideTheFolder", R"({"pages": ["../../secret.png"], "sprites": {}})", "pages[0]"},
        BadAtlas{"MissingPage", R"({"pages": ["nope.png"], "sprites": {}})", "nope.png"},
        BadAtlas{"RectOffThePage", R"({"pages": ["p.png"], "sprites": {"a": {"rect": [60, 0, 8, 8]}}})",
                 "sprites.a.rect"},
        BadAtlas{"BordersWiderThanTheSprite",
                 R"({"pages": ["p.png"], "sprites": {"a": {"rect": [0, 0, 8, 8], "border": [5, 0, 5, 0]}}})",
                 "sprites.a.border"},
        BadAtlas{"NotJson", "{pages", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteAtlasTest, AMissingSpriteOrAtlasIsAnError) {
    WritePage(content / "ui/atlas/p.png");
    Write(content / "ui/atlas/a.json", R"({"pages": ["p.png"], "sprites": {"a": {"rect": [0, 0, 8, 8]}}})");
    std::string error;
    EXPECT_FALSE(Sprite::Load("ui/atlas/a.json#b", error));
    EXPECT_NE(error.find("no sprite \"b\""), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(Sprite::Load("ui/atlas/none.json#a", error));
    EXPECT_NE(error.find("cannot read the sprite atlas"), std::string::npos) << error;
}

}  // namespace
}  // namespace lapline::ui

namespace lapline::ui {
namespace {

// The plain breadth-first fill, for comparison: bounds tests and a division per pixel.
void PlainBleed(lapline::Image& img) {
    const int w = img.width(), h = img.height();
    auto& d = img.data();
    std::vector<int> queue;
    std::vector<std::uint8_t> done(static_cast<std::size_t>(w * h), 0);
    for (int i = 0; i < w * h; ++i)
        if (d[static_cast<std::size_t>(i) * 4 + 3] != 0) {
            done[static_cast<std::size_t>(i)] = 1;
            queue.push_back(i);
        }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int i = queue[head], x = i % w, y = i / w;
        const int next[4] = {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1, y + 1 < h ? i + w : -1};
        for (int n : next) {
            if (n < 0 || done[static_cast<std::size_t>(n)]) continue;
            done[static_cast<std::size_t>(n)] = 1;
            for (int c = 0; c < 3; ++c) d[static_cast<std::size_t>(n) * 4 + c] = d[static_cast<std::size_t>(i) * 4 + c];
            queue.push_back(n);
        }
    }
}

TEST(BleedColoursTest, MatchesThePlainFillPixelForPixel) {
    struct Case {
        int w, h;
        unsigned seed;
        int islands;
    };
    // Islands of different colours, some touching the edges, with equal distances between them
    // (ties), a one-pixel page, a thin strip, and pages without any visible pixel.
    const Case cases[] = {{37, 23, 1, 6}, {64, 64, 2, 12}, {1, 1, 3, 1}, {1, 40, 4, 3}, {50, 1, 5, 3}, {9, 7, 6, 0}, {128, 33, 7, 40}};
    for (const Case& k : cases) {
        lapline::Image img(k.w, k.h, glm::u8vec4(0, 0, 0, 0));
        unsigned s = k.seed;
        auto next = [&s] { return s = s * 1103515245u + 12345u, (s >> 8) & 0xFFFFu; };
        for (int n = 0; n < k.islands; ++n) {
            const int x0 = static_cast<int>(next() % static_cast<unsigned>(k.w));
            const int y0 = static_cast<int>(next() % static_cast<unsigned>(k.h));
            const int rw = 1 + static_cast<int>(next() % 5), rh = 1 + static_cast<int>(next() % 5);
            const glm::u8vec4 colour(next() & 0xFF, next() & 0xFF, next() & 0xFF, 1 + next() % 255);
            for (int y = y0; y < y0 + rh; ++y)
                for (int x = x0; x < x0 + rw; ++x) img.SetPixel(x, y, colour);
        }
        // Two single pixels an even distance apart on one row: the pixel midway is a tie.
        if (k.w >= 9 && k.h >= 3) {
            img.SetPixel(0, 1, {250, 0, 0, 255});
            img.SetPixel(8, 1, {0, 250, 0, 255});
        }
        // Transparent pixels with a colour already: the fill must overwrite it, keeping alpha 0.
        img.SetPixel(k.w - 1, k.h - 1, {9, 9, 9, 0});
        lapline::Image expected = img;
        PlainBleed(expected);
        BleedColours(img);
        EXPECT_EQ(img.data(), expected.data()) << k.w << "x" << k.h << " seed " << k.seed;
    }
}

TEST(BleedColoursTest, TransparentPixelsTakeTheNearestColourAndKeepTheirAlpha) {
    lapline::Image img(5, 1, glm::u8vec4(0, 0, 0, 0));
    img.SetPixel(0, 0, {200, 10, 10, 255});
    img.SetPixel(4, 0, {10, 200, 10, 128});
    BleedColours(img);
    EXPECT_EQ(img.GetPixel(1, 0), glm::u8vec4(200, 10, 10, 0));
    EXPECT_EQ(img.GetPixel(3, 0), glm::u8vec4(10, 200, 10, 0));
    // The middle pixel is as far from both: the earlier pixel in index order reaches it first.
    EXPECT_EQ(img.GetPixel(2, 0), glm::u8vec4(200, 10, 10, 0));
    EXPECT_EQ(img.GetPixel(4, 0), glm::u8vec4(10, 200, 10, 128));
}

}  // namespace
}  // namespace lapline::ui
