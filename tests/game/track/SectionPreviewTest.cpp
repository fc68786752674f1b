// The section preview tool end to end: lapline-tools is run on a test section and the PNG it
// writes is read back. Runs where the test driver says where the executables are (ctest).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>
#include <sys/wait.h>

#include "engine/platform/TempFolder.h"

namespace lapline {
namespace {

// The size passed to the tool with --size, and the loop bounds of the mirror comparison, so both
// pictures must come out exactly this large.
constexpr int kW = 270, kH = 480;
const std::string kSection = std::string(LAPLINE_SOURCE_DIR) + "/tests/game/track/data/PreviewTestSection.json";

struct Picture {
    int width = 0, height = 0;
    // Four bytes per pixel, row after row from the top. It stays empty when the file can't be
    // loaded.
    std::vector<unsigned char> rgba;
    // Dark, unsaturated pixels: the asphalt of the piste.
    bool Asphalt(int x, int y) const {
        // The cast makes the whole index std::size_t arithmetic. At width 270, pixel (3, 2) starts
        // at byte (2 * 270 + 3) * 4 = 2172; alpha, the fourth byte, is not looked at.
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        // A grey (90, 95, 100) passes with a spread of 10; a dark red (100, 40, 40) is dark enough
        // but fails with a spread of 60.
        return hi < 120 && hi - lo < 30;
    }
    bool KerbRed(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        // The upper limits on green and blue keep white and light grey out, which also have a high
        // red value.
        return p[0] > 150 && p[1] < 110 && p[2] < 110;
    }
    template <class F> double Fraction(F&& f) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += f(x, y) ? 1 : 0;
        return static_cast<double>(n) / (static_cast<double>(width) * height);
    }
};

class SectionPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("LAPLINE_TEST_BIN");
        // A skip in SetUp also keeps the test body from running, so a run without the executables
        // reports skips, not failures.
        if (!bin) GTEST_SKIP() << "LAPLINE_TEST_BIN is not set (run through ctest)";
        tools = std::string(bin) + "/lapline-tools";
        if (!std::ifstream(tools)) GTEST_SKIP() << tools << " is not built";
    }
    // The arguments go into the shell command as they are, so one string can hold several of them
    // and callers must quote their own paths. Each run overwrites out.txt and err.txt.
    int Run(const std::string& args) {
        const std::string cmd = "'" + tools + "' --log-level error " + args + " >'" + (dir / "out.txt") + "' 2>'" +
                                (dir / "err.txt") + "'";
        // std::system returns a wait status, not the exit code, so the code has to be extracted
        // before it can be compared with 0, 1 or 2.
        return WEXITSTATUS(std::system(cmd.c_str()));
    }
    Picture Load(const std::string& path) {
        Picture p;
        int channels = 0;
        // The last argument asks for four channels whatever the PNG holds, which the pixel tests
        // rely on when they step by 4. A missing file leaves the size at 0, and the width
        // assertions then stop the test.
        unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
        if (data) {
            p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
            stbi_image_free(data);
        }
        return p;
    }

    std::string tools;
    TempFolder dir;
};

TEST_F(SectionPreviewTest, DrawsTheRoadFromAboveAndAMirroredSectionAsItsMirrorImage) {
    const std::string size = " --size " + std::to_string(kW) + "x" + std::to_string(kH);
    ASSERT_EQ(Run("preview-section '" + kSection + "' --out '" + (dir / "plain.png") + "'" + size), 0);
    ASSERT_EQ(Run("preview-section '" + kSection + "' --mirror --out '" + (dir / "mirror.png") + "'" + size), 0);
    const Picture plain = Load(dir / "plain.png");
    const Picture mirror = Load(dir / "mirror.png");
    ASSERT_EQ(plain.width, kW);
    ASSERT_EQ(plain.height, kH);
    ASSERT_EQ(mirror.width, kW);

    // Of the 270 * 480 = 129600 pixels, more than 12960 must be asphalt. The upper limit catches a
    // picture that is dark nearly all over.
    const double road = plain.Fraction([&](int x, int y) { return plain.Asphalt(x, y); });
    EXPECT_GT(road, 0.10) << "the piste fills a good part of the picture";
    EXPECT_LT(road, 0.60);
    EXPECT_GT(plain.Fraction([&](int x, int y) { return plain.KerbRed(x, y); }), 0.003) << "kerbs line the road";

    // Mirrored, the road is the same road flipped left to right: not culled, not inside out.
    int both = 0, either = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Column 0 is compared with column 269 of the mirrored picture. The result is the
            // overlap of the two roads divided by their union, so a pixel that is road in just one
            // of them counts against it.
            const bool a = plain.Asphalt(x, y), b = mirror.Asphalt(kW - 1 - x, y);
            both += a && b;
            either += a || b;
        }
    ASSERT_GT(either, 0);
    // (An unmirrored road overlaps its own flip by under 0.8: the S-bend is on one side only.)
    EXPECT_GT(static_cast<double>(both) / either, 0.95);
}

TEST_F(SectionPreviewTest, BadArgumentsExitWith2AndBadContentWith1) {
    // These streams are temporaries, closed at the end of their statements, so both files are
    // complete before the tool reads them. The first is valid JSON that isn't a section, the
    // second doesn't parse.
    std::ofstream(dir / "notasection.json") << R"({"name": "Loose", "components": []})";
    std::ofstream(dir / "broken.json") << "{ not json";
    // The failing runs that name an output share this one, so a single check after the loop covers
    // them all. The case without it tests that leaving out --out is itself a usage error.
    const std::string out = " --out '" + (dir / "x.png") + "'";
    struct Case { std::string args; int rc; };
    const Case cases[] = {
        {"", 2},
        {"no-such-command", 2},
        {"preview-section", 2},
        {"preview-section '" + kSection + "'", 2},
        {"preview-section '" + kSection + "' --size 12" + out, 2},
        {"preview-section '" + kSection + "' --bogus" + out, 2},
        {"preview-section sections/NoSuchSection.json" + out, 1},
        {"preview-section '" + (dir / "notasection.json") + "'" + out, 1},
        {"preview-section '" + (dir / "broken.json") + "'" + out, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args), c.rc);
    }
    EXPECT_FALSE(std::ifstream(dir / "x.png")) << "no picture for a failed run";
}

}  // namespace
}  // namespace lapline
