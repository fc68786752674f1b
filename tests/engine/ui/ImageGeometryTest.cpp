/*
 * Measures the mesh an Image builds in its filled, sliced and aspect-preserving forms, without
 * drawing it. Each test sets the image up, calls ui.Update() so that the mesh matches the
 * settings, and only then reads img->mesh(); a later change needs another Update before the next
 * reading. Area and bounds are checked together because neither is enough alone: two shapes can
 * share a box, and two boxes can share an area. Texture coordinates are compared with positions,
 * to show which part of the picture appears where.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "UITestWorld.h"

namespace lapline::ui {
namespace {

// Area of the triangles of a graphic's mesh, in its local space.
float MeshArea(const UIMesh& m) {
    // Half the absolute cross product of two edges is a triangle's area, so winding does not
    // matter. Overlapping triangles count twice, which makes an overlap show up as too large an
    // area. An empty mesh gives 0.
    float area = 0.f;
    const auto& v = m.vertices();
    const auto& idx = m.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Mesh bounds in local space.
Rect MeshBounds(const UIMesh& m) {
    // The limits start inverted so that the first vertex replaces both. With no vertices they stay
    // inverted, so the bounds mean nothing for an empty mesh.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// One fill setting and the shape expected from it. The bounds are not read when areaShare is 0, so
// an empty case may leave them blank.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float areaShare;  // of the 200×100 rectangle
    Rect bounds;      // in the rectangle's local space (pivot at the centre)
};

class FilledImage : public UITestWorld, public ::testing::WithParamInterface<FillCase> {};

// A filled image covers the share of its rectangle its fill amount says, on the side its origin
// names, and its uvs follow the positions (the revealed part of the picture, not a squeezed one).
TEST_P(FilledImage, CoversItsFillAmountFromItsOrigin) {
    const FillCase& c = GetParam();
    Image* img = MakeImage("Gauge", MakeCanvas(), {0, 0}, {200, 100});
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillClockwise(c.clockwise);
    img->SetFillAmount(c.amount);
    ui.Update();
    const UIMesh& m = img->mesh();
    EXPECT_NEAR(MeshArea(m), c.areaShare * 200.f * 100.f, 1.f);
    if (c.areaShare > 0.f) {
        const Rect b = MeshBounds(m);
        EXPECT_NEAR(b.xMin(), c.bounds.xMin(), 1e-2f);
        EXPECT_NEAR(b.xMax(), c.bounds.xMax(), 1e-2f);
        EXPECT_NEAR(b.yMin(), c.bounds.yMin(), 1e-2f);
        EXPECT_NEAR(b.yMax(), c.bounds.yMax(), 1e-2f);
    }
    for (const auto& v : m.vertices()) {
        // Maps x from -100..100 and y from -50..50 onto 0..1. A 0.3 fill from the left ends at x =
        // -40, where u must be 0.3; a squeezed picture would have 1 there.
        EXPECT_NEAR(v.uv.x, (v.position.x + 100.f) / 200.f, 1e-4f);
        EXPECT_NEAR(v.uv.y, (v.position.y + 50.f) / 100.f, 1e-4f);
    }
}

using M = Image::FillMethod;
// A horizontal 0.3 of 200 units is 60 wide, hence -100 to -40. Radial amounts are shares of the
// area, not of true degrees: an eighth is the triangle from the centre to the bottom middle and
// the corner, 100 × 50 / 2 = 2500 of 20000. The eighth and the quarter have the same bounds, so
// only the area tells them apart.
INSTANTIATE_TEST_SUITE_P(
    UI, FilledImage,
    ::testing::Values(
        FillCase{"HorizontalEmpty", M::Horizontal, 0, true, 0.f, 0.f, {}},
        FillCase{"HorizontalFromLeft", M::Horizontal, 0, true, 0.3f, 0.3f, Rect::MinMaxRect(-100, -50, -40, 50)},
        FillCase{"HorizontalFromRight", M::Horizontal, 1, true, 0.3f, 0.3f, Rect::MinMaxRect(40, -50, 100, 50)},
        FillCase{"VerticalFromBottom", M::Vertical, 0, true, 0.75f, 0.75f, Rect::MinMaxRect(-100, -50, 100, 25)},
        FillCase{"VerticalFromTop", M::Vertical, 1, true, 0.25f, 0.25f, Rect::MinMaxRect(-100, 25, 100, 50)},
        FillCase{"VerticalFull", M::Vertical, 0, true, 1.f, 1.f, Rect::MinMaxRect(-100, -50, 100, 50)},
        // Radial from the bottom, clockwise: an eighth reaches the bottom-left corner, a quarter
        // the middle of the left side, a half the top.
        FillCase{"RadialEighth", M::Radial360, 0, true, 0.125f, 0.125f, Rect::MinMaxRect(-100, -50, 0, 0)},
        FillCase{"RadialQuarter", M::Radial360, 0, true, 0.25f, 0.25f, Rect::MinMaxRect(-100, -50, 0, 0)},
        FillCase{"RadialHalf", M::Radial360, 0, true, 0.5f, 0.5f, Rect::MinMaxRect(-100, -50, 0, 50)},
        FillCase{"RadialHalfAnticlockwise", M::Radial360, 0, false, 0.5f, 0.5f, Rect::MinMaxRect(0, -50, 100, 50)},
        FillCase{"RadialFromTopThreeQuarters", M::Radial360, 2, true, 0.75f, 0.75f,
                 Rect::MinMaxRect(-100, -50, 100, 50)},
        FillCase{"RadialFromRightQuarter", M::Radial360, 1, true, 0.25f, 0.25f, Rect::MinMaxRect(0, -50, 100, 0)},
        FillCase{"RadialFull", M::Radial360, 3, true, 1.f, 1.f, Rect::MinMaxRect(-100, -50, 100, 50)}),
    [](const auto& info) { return std::string(info.param.name); });

// A nine-slice keeps its borders at their size and stretches the middle; squeezed below two
// borders, the borders shrink together.
TEST_F(UITestWorld, SlicedImageKeepsItsBorders) {
    // The 64×64 image gives the sprite a known size, so a 16-pixel border is a quarter of the
    // texture across.
    auto tex = Texture::Solid(glm::vec4(1.f));
    tex->SetImage(lapline::Image(64, 64, glm::u8vec4(255)));
    auto sprite = std::make_shared<Sprite>(tex, Rect{0, 0, 64, 64}, glm::vec4(16, 8, 16, 8));
    Image* img = MakeImage("Panel", MakeCanvas(), {0, 0}, {300, 100});
    img->SetSprite(sprite);
    img->SetType(Image::Type::Sliced);
    ui.Update();
    const auto& v = img->mesh().vertices();
    EXPECT_EQ(v.size(), 9u * 4u);
    std::vector<float> xs, us;
    for (const auto& x : v) {
        // Collects the distinct columns by exact comparison, so neighbouring cells must compute
        // the very same coordinate for a shared edge; a tiny difference would add a fifth entry.
        if (std::find(xs.begin(), xs.end(), x.position.x) == xs.end()) xs.push_back(x.position.x);
        if (std::find(us.begin(), us.end(), x.uv.x) == us.end()) us.push_back(x.uv.x);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(us.begin(), us.end());
    EXPECT_EQ(xs, (std::vector<float>{-150, -134, 134, 150}));
    EXPECT_EQ(us, (std::vector<float>{0.f, 0.25f, 0.75f, 1.f}));
    EXPECT_NEAR(MeshArea(img->mesh()), 300.f * 100.f, 1e-2f);

    img->SetFillCenter(false);
    // The borders need 16 + 16 = 32 units but have 20, so each shrinks to 10 and nothing is left
    // between them.
    img->rectTransform()->SetSizeDelta({20, 100});
    ui.Update();
    const Rect b = MeshBounds(img->mesh());
    EXPECT_NEAR(b.width, 20.f, 1e-3f) << "two 16-unit borders squeezed into 20";
    EXPECT_NEAR(MeshArea(img->mesh()), 20.f * 100.f - 0.f * 84.f, 1e-2f) << "the middle column is 0 wide";
    img->rectTransform()->SetSizeDelta({100, 100});
    ui.Update();
    // The hole is 100 - 32 = 68 wide and 100 - 16 = 84 high, which leaves 4288 square units of
    // border.
    EXPECT_NEAR(MeshArea(img->mesh()), 100.f * 100.f - 68.f * 84.f, 1e-2f) << "no centre";
}

// A 2:1 sprite in a square of 100 is limited by its width: it keeps 100 across, becomes 50 high
// and leaves 25 free above and below.
TEST_F(UITestWorld, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    auto tex = Texture::Solid(glm::vec4(1.f));
    tex->SetImage(lapline::Image(100, 50, glm::u8vec4(255)));
    Image* img = MakeImage("Icon", MakeCanvas(), {0, 0}, {100, 100});
    img->SetSprite(Sprite::FromTexture(tex));
    img->SetPreserveAspect(true);
    ui.Update();
    const Rect b = MeshBounds(img->mesh());
    EXPECT_NEAR(b.width, 100.f, 1e-3f);
    EXPECT_NEAR(b.height, 50.f, 1e-3f);
    EXPECT_NEAR(b.center().y, 0.f, 1e-3f);
}

}  // namespace
}  // namespace lapline::ui
