/*
 * Checks how a text of input events, one JSON object per line, is parsed, sorted by frame and
 * handed out as frames pass. Broken texts go through one parameterised test that looks at the
 * error message, and a good text is read back entry by entry. The last test writes scripts to a
 * temporary folder and runs the built executable on them, so the exit code and standard error are
 * covered as well as the parser.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/platform/TempFolder.h"
#include "engine/input/InputScript.h"

using namespace lapline;

namespace {

struct BadScript {
    // Becomes the test name suffix through the lambda at the end of the table, so it must be
    // unique there and hold only characters googletest accepts in a name.
    const char* name;
    const char* text;
    const char* where;  // "file:line:"
    const char* what;   // part of the reason
};

// An empty fixture that ties the parameter type to the suite name shared by TEST_P and the table.
class MalformedScript : public ::testing::TestWithParam<BadScript> {};

// A bad line fails the whole script with the file, the line number and the reason.
TEST_P(MalformedScript, NamesFileLineAndReason) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::Parse(GetParam().text, "taps.jsonl", script, error));
    // rfind with position 0 can match at the start alone, so the location has to open the message;
    // find would also accept it further in.
    EXPECT_EQ(error.rfind(GetParam().where, 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().what), std::string::npos) << error;
}

constexpr const char* kGood = R"({"frame":1,"touch":"down","x":1,"y":2})";

INSTANTIATE_TEST_SUITE_P(
    Input, MalformedScript,
    ::testing::Values(
        BadScript{"NotJson", "{\"frame\":1,\"touch\":\"down\"", "taps.jsonl:1:", "not valid JSON"},
        BadScript{"NotAnObject", "[1,2]", "taps.jsonl:1:", "expected a JSON object"},
        BadScript{"MissingFrameAfterBlankLines", "\n\n   \n{\"key\":\"escape\"}", "taps.jsonl:4:", "missing \"frame\""},
        BadScript{"NegativeFrame", "{\"frame\":-1,\"key\":\"a\"}", "taps.jsonl:1:", "\"frame\""},
        BadScript{"FrameBeyondTheSignedRange", "{\"frame\":9223372036854775807,\"key\":\"a\"}", "taps.jsonl:1:",
                  "\"frame\" must be a whole number of frames from 0 to 2147483647"},
        BadScript{"FrameBeyondTheUnsignedRange", "{\"frame\":18446744073709551615,\"key\":\"a\"}", "taps.jsonl:1:",
                  "\"frame\""},
        BadScript{"FrameJustPastTheLast", "\n{\"frame\":2147483648,\"touch\":\"down\",\"x\":1,\"y\":1}", "taps.jsonl:2:",
                  "\"frame\""},
        BadScript{"PositionBeyondTheFloatRange", "{\"frame\":1,\"touch\":\"down\",\"x\":1e300,\"y\":1}", "taps.jsonl:1:",
                  "within a million"},
        BadScript{"FractionalFrame", "{\"frame\":1.5,\"key\":\"a\"}", "taps.jsonl:1:", "\"frame\""},
        BadScript{"NoAction", "{\"frame\":1}", "taps.jsonl:1:", "missing an action"},
        BadScript{"TwoActions", "{\"frame\":1,\"key\":\"a\",\"touch\":\"down\",\"x\":1,\"y\":1}", "taps.jsonl:1:",
                  "one action"},
        BadScript{"UnknownTouch", "{\"frame\":1,\"touch\":\"press\",\"x\":1,\"y\":1}", "taps.jsonl:1:",
                  "unknown touch \"press\""},
        BadScript{"DownWithoutPosition", "{\"frame\":1,\"touch\":\"down\"}", "taps.jsonl:1:", "needs \"x\" and \"y\""},
        BadScript{"OnlyX", "{\"frame\":1,\"touch\":\"move\",\"x\":3}", "taps.jsonl:1:", "both \"x\" and \"y\""},
        BadScript{"PositionNotANumber", "{\"frame\":1,\"touch\":\"down\",\"x\":\"3\",\"y\":1}", "taps.jsonl:1:",
                  "must be numbers"},
        BadScript{"UpOfAnUnknownFinger", "{\"frame\":1,\"touch\":\"up\",\"finger\":2}", "taps.jsonl:1:",
                  "no earlier position"},
        BadScript{"UnknownKey", "{\"frame\":1,\"key\":\"hyper\"}", "taps.jsonl:1:", "unknown key \"hyper\""},
        BadScript{"TypoInAMember", "{\"frame\":1,\"key\":\"a\",\"fram\":2}", "taps.jsonl:1:", "unknown member \"fram\""},
        BadScript{"PositionOnAKey", "{\"frame\":1,\"key\":\"a\",\"x\":1}", "taps.jsonl:1:", "touch lines only"},
        BadScript{"TextNotAString", "{\"frame\":1,\"text\":5}", "taps.jsonl:1:", "\"text\" must be a string"},
        BadScript{"SecondLineBadAfterAGoodOne", "{\"frame\":1,\"touch\":\"down\",\"x\":1,\"y\":2}\r\n{\"frame\":2,",
                  "taps.jsonl:2:", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// Four lines give five entries, because "key" expands to a press on frame 5 and a release on frame
// 6. The order becomes 2, 2, 5, 6, 7 although the frame 5 line is written first.
TEST(InputScript, EntriesAreOrderedByFrameAndKeepFileOrderWithinAFrame) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("{\"frame\":5,\"key\":\"b\"}\n"
                                   "{\"frame\":2,\"touch\":\"down\",\"x\":1,\"y\":2}\n"
                                   "{\"frame\":2,\"touch\":\"up\"}\n"
                                   "{\"frame\":7,\"text\":\"\u00e9t\u00e9\"}\n",
                                   "s.jsonl", script, error))
        << error;
    const auto& e = script.entries();
    // An ASSERT, since the checks below index up to 4.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[4].event.type, WindowEvent::Type::TextInput);
    EXPECT_EQ(e[4].event.text, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(e[0].event.type, WindowEvent::Type::FingerDown);
    EXPECT_EQ(e[1].event.type, WindowEvent::Type::FingerUp);
    EXPECT_EQ(e[1].event.position, glm::vec2(1, 2)) << "an up without a position ends where the finger was";
    EXPECT_EQ(e[2].frame, 5);
    EXPECT_EQ(e[2].event.type, WindowEvent::Type::KeyDown);
    EXPECT_EQ(e[3].frame, 6) << "a key press is released the next frame";
    EXPECT_EQ(e[3].event.type, WindowEvent::Type::KeyUp);

    std::vector<WindowEvent> due;
    // Frame 4 takes in everything due up to it, here both touches of frame 2. The vector is not
    // emptied between the calls, so a size still at 2 shows that the second call added nothing.
    script.TakeDue(4, due);
    EXPECT_EQ(due.size(), 2u);
    script.TakeDue(4, due);
    EXPECT_EQ(due.size(), 2u) << "events are taken once";
    // The entries of frames 5, 6 and 7 are still waiting.
    EXPECT_FALSE(script.finished());
}

TEST(InputScript, MissingFileIsNamed) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/taps.jsonl", script, error));
    EXPECT_NE(error.find("/nonexistent/taps.jsonl"), std::string::npos) << error;
}

// The executable refuses a malformed script before playing: exit code 2 and the line on
// standard error. Runs where the test driver says where the executables are.
TEST(InputScript, LaplineStopsWithExitCode2OnAMalformedLine) {
    const char* bin = std::getenv("LAPLINE_TEST_BIN");
    if (!bin) GTEST_SKIP() << "LAPLINE_TEST_BIN is not set (run through ctest)";
    const std::string lapline = std::string(bin) + "/lapline";
    if (!std::ifstream(lapline)) GTEST_SKIP() << lapline << " is not built";
    TempFolder dir;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program opens it.
    std::ofstream(dir / "taps.jsonl") << kGood << "\n{\"frame\":3,\"touch\":\"drag\",\"x\":1,\"y\":1}\n";
    std::ofstream(dir / "ok.jsonl") << kGood << "\n";
    // Single quotes keep a path with spaces as one shell word. Both runs write to the same
    // err.txt, so the text of the first must be read before the second starts.
    auto run = [&](const std::string& script) {
        const std::string cmd = "'" + lapline + "' --headless --frames 3 --log-level error --data-dir '" + dir.Path() +
                                "' --input '" + script + "' 2>'" + (dir / "err.txt") + "'";
        // std::system returns a wait status, not the exit code; without the macro an exit code of
        // 2 would not compare equal to 2.
        return WEXITSTATUS(std::system(cmd.c_str()));
    };
    EXPECT_EQ(run(dir / "taps.jsonl"), 2);
    std::ifstream err(dir / "err.txt");
    const std::string text((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(text.find("taps.jsonl:2:"), std::string::npos) << text;
    // The same options with a good script end with 0, so the 2 above comes from the script and not
    // from the command line.
    EXPECT_EQ(run(dir / "ok.jsonl"), 0);
}

}  // namespace
