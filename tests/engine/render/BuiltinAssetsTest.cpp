/*
 * Builds meshes and textures from paths of the form builtin:name?key=value&key=value and checks
 * them by what can be measured: bounds, vertex colours, single pixels and the filter. A path that
 * cannot be built gives a null pointer and an error text, which the second test searches for the
 * offending part. The last test goes through AssetDatabase instead of BuiltinAssets, to check the
 * sharing of loaded objects.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/assets/Asset.h"
#include "engine/render/BuiltinAssets.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace lapline {
namespace {

TEST(BuiltinAssets, NamedShapesAndTexturesAreBuiltWithTheirParameters) {
    struct MeshCase {
        const char* path;
        glm::vec3 size;
    };
    // Sizes are full extents: a cylinder of radius 1 is 2 wide in x and z. A single number for a
    // box fills all three axes, and leaving it out gives a unit cube.
    const MeshCase meshes[] = {
        {"builtin:box", {1.f, 1.f, 1.f}},
        {"builtin:box?size=2,4,6", {2.f, 4.f, 6.f}},
        {"builtin:box?size=3", {3.f, 3.f, 3.f}},
        {"builtin:cylinder?radius=1&height=5&segments=8", {2.f, 5.f, 2.f}},
        {"builtin:plane?width=20&depth=40&cells=2", {20.f, 0.f, 40.f}},
        {"builtin:car?color=#ff0000", {8.4f, 6.4f, 16.2f}},
    };
    for (const auto& c : meshes) {
        std::string error;
        auto mesh = BuiltinAssets::LoadMesh(c.path, error);
        ASSERT_NE(mesh, nullptr) << c.path << ": " << error;
        // The limit applies to the three axes together: being off by 0.05 on each gives about
        // 0.087 and passes, while 0.07 on each gives about 0.121 and fails.
        EXPECT_LT(glm::distance(mesh->bounds().size(), c.size), 0.11f) << c.path;
    }
    std::string error;
    auto car = BuiltinAssets::LoadMesh("builtin:car?color=#00ff0080", error);
    ASSERT_NE(car, nullptr);
    // Eight hex digits carry alpha last: 80 is 128, so alpha is 128/255. The comparison is exact,
    // and one vertex of that colour is enough, since other parts of the car may differ.
    EXPECT_NE(std::find(car->colors().begin(), car->colors().end(), glm::vec4(0.f, 1.f, 0.f, 128.f / 255.f)),
              car->colors().end());

    auto checker = BuiltinAssets::LoadTexture("builtin:checker?size=4&cells=2&a=#ffffff&b=#000000", error);
    ASSERT_NE(checker, nullptr) << error;
    EXPECT_EQ(checker->image().width(), 4);
    // Two cells over 4 pixels make each cell 2 pixels wide, so x = 0 falls in colour a and x = 2
    // in colour b.
    EXPECT_EQ(checker->image().GetPixel(0, 0), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(checker->image().GetPixel(2, 0), glm::u8vec4(0, 0, 0, 255));
    auto stripes = BuiltinAssets::LoadTexture("builtin:stripes?size=4&count=2&across=v", error);
    ASSERT_NE(stripes, nullptr) << error;
    // With across=v the bands change along y: rows 0 and 1 are white, 2 and 3 black. Bands along x
    // would swap the colours of these two pixels, so the pair tells the directions apart.
    EXPECT_EQ(stripes->image().GetPixel(3, 0), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(stripes->image().GetPixel(0, 3), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(stripes->filter(), Texture::Filter::Point);
    auto smooth = BuiltinAssets::LoadTexture("builtin:checker?filter=bilinear", error);
    ASSERT_NE(smooth, nullptr) << error;
    EXPECT_EQ(smooth->filter(), Texture::Filter::Bilinear);
}

TEST(BuiltinAssets, BadNamesAndParametersAreErrorsThatSayWhat) {
    struct BadCase {
        const char* path;
        const char* mentions;
    };
    // Each path breaks one rule, and the second field is a fragment the error must contain. An
    // unknown key such as "colour" is an error rather than being ignored, and so is a key without
    // a value.
    const BadCase cases[] = {
        {"meshes/box.json", "builtin:"},
        {"builtin:", "name"},
        {"builtin:teapot", "teapot"},
        {"builtin:box?colour=#ff0000", "colour"},
        {"builtin:box?size=big", "size"},
        {"builtin:cylinder?segments=2", "segments"},
        {"builtin:car?color=red", "color"},
        {"builtin:box?size", "size"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(BuiltinAssets::LoadMesh(c.path, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.path << " gave: " << error;
    }
    std::string error;
    EXPECT_EQ(BuiltinAssets::LoadTexture("builtin:stripes?across=w", error), nullptr);
    EXPECT_NE(error.find("across"), std::string::npos);
}

TEST(BuiltinAssets, TheAssetDatabaseSharesOneObjectPerPathAndRemembersThePath) {
    auto a = AssetDatabase::Load<Mesh>("builtin:sphere?radius=2");
    auto b = AssetDatabase::Load<Mesh>("builtin:sphere?radius=2");
    ASSERT_NE(a, nullptr);
    // Compares pointers, not contents: the second load must return the very same object.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->assetPath(), "builtin:sphere?radius=2");
    auto dot = AssetDatabase::Load<Texture>("builtin:dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->assetPath(), "builtin:dot");
    // A copy of a shared mesh is a new mesh of its own, not the content it came from.
    Mesh copy = *a;
    EXPECT_TRUE(copy.assetPath().empty());
}

}  // namespace
}  // namespace lapline
