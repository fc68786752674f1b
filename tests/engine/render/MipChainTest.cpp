#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/platform/GlApi.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/Window.h"
#include "engine/render/MipChain.h"

namespace lapline {
namespace {

// Each texel of the next level: pairs across rounded up, then the pairs' averages rounded up (a
// plain rounded-down box average would give other bytes); a side of 1 pairs a texel with itself.
TEST(MipChain, NextLevelAveragesPairsAcrossThenDown) {
    struct Case {
        int width, height;
        std::vector<std::uint8_t> texels;  // one channel shown; the others hold the same values
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        {2, 2, {0, 1, 0, 0}, {1}},
        {2, 2, {255, 255, 255, 254}, {255}},
        {4, 1, {10, 20, 30, 41}, {15, 36}},
        {1, 2, {100, 201}, {151}},
        {1, 1, {7}, {7}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba;
        for (std::uint8_t v : c.texels) rgba.insert(rgba.end(), {v, v, v, v});
        std::vector<std::uint8_t> next;
        NextMipLevel(rgba.data(), c.width, c.height, next);
        ASSERT_EQ(next.size(), c.expected.size() * 4) << c.width << "x" << c.height;
        for (std::size_t i = 0; i < next.size(); ++i)
            EXPECT_EQ(next[i], c.expected[i / 4]) << c.width << "x" << c.height << " byte " << i;
    }
}

// The whole chain of a power-of-two texture is byte for byte what the driver's own generation
// gives (the renderer uploads it in place of glGenerateMipmap).
TEST(MipChain, MatchesTheDriversGeneratedMipmaps) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    env.Set("DISPLAY", std::nullopt);
    Window::Options o;
    o.width = 16;
    o.height = 16;
    o.mode = Window::Mode::Offscreen;
    auto window = Window::Create(o);
    ASSERT_NE(window, nullptr);

    int w = 64, h = 16;
    std::vector<std::uint8_t> level(static_cast<std::size_t>(w) * h * 4);
    std::uint32_t seed = 12345;
    for (std::uint8_t& b : level) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    for (int i = 1; w > 1 || h > 1; ++i) {
        std::vector<std::uint8_t> next;
        NextMipLevel(level.data(), w, h, next);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        std::vector<std::uint8_t> driver(next.size());
        glGetTexImage(GL_TEXTURE_2D, i, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
        EXPECT_EQ(next, driver) << "level " << i << " (" << w << "x" << h << ")";
        level = std::move(next);
    }
    glDeleteTextures(1, &tex);
}

}  // namespace
}  // namespace lapline
