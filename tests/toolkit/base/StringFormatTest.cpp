/*
 * Checks the filling of numbered placeholders and the one key that needs no translation. A format
 * that doesn't fit makes TryFormat return false and leaves the output empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/base/StringFormat.h"
#include "toolkit/base/TextLocalizer.h"

using namespace lapline;

TEST(StringFormat, PlaceholdersAlignmentAndBraces) {
    const std::vector<std::string> args = {"25", "3"};
    struct Case {
        const char* format;
        const char* expected;  // null: the format does not fit
    };
    // A width pads with spaces, on the left if positive and on the right if negative. Doubled
    // braces stand for one, and {2} fails because only two arguments exist.
    const std::vector<Case> cases = {
        {"+{0}", "+25"},      {"{0}/{1}", "25/3"}, {"{1}{1}{0}", "3325"},  {"[{0,4}]", "[  25]"},
        {"[{0,-4}]", "[25  ]"}, {"{{{0}}}", "{25}"}, {"no placeholder", "no placeholder"}, {"", ""},
        {"{2}", nullptr},     {"{0", nullptr},     {"0}", nullptr},        {"{}", nullptr},
        {"{x}", nullptr},     {"{0:N0}", nullptr}, {"{0,}", nullptr},
    };
    for (const Case& c : cases) {
        // Filled beforehand, to show that a failed call clears the output.
        std::string out = "stale";
        const bool ok = StringFormat::TryFormat(c.format, args, out);
        EXPECT_EQ(ok, c.expected != nullptr) << c.format;
        EXPECT_EQ(out, c.expected ? c.expected : "") << c.format;
    }
}

TEST(TextLocalizer, AnEmptyKeyIsEmptyWhateverIsInstalled) {
    EXPECT_EQ(TextLocalizer::Localize(""), "");
}
