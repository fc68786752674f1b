/*
 * Checks how locale codes turn into SystemLanguage values and how the --lang launch option takes
 * precedence over the language the device reports. The first two tests only look values up. The
 * last one changes state shared by the whole process, the environment and
 * LaunchOptions::Current(), so it saves both first and puts both back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/SystemLanguage.h"

using namespace lapline;

TEST(SystemLanguage, ValuesAreTheConventionalOnes) {
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::French), 14);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Russian), 30);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Spanish), 34);
    EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
    EXPECT_STREQ(SystemLanguages::Name(SystemLanguage::German), "German");
    EXPECT_STREQ(SystemLanguages::Name(SystemLanguage::SerboCroatian), "SerboCroatian");
    // A number that no language owns still yields a printable name, so callers can log it.
    EXPECT_STREQ(SystemLanguages::Name(static_cast<SystemLanguage>(99)), "Unknown");
}

TEST(SystemLanguage, CodesAsSystemsWriteThem) {
    struct Case {
        const char* code;
        SystemLanguage language;
    };
    // Region, encoding and @modifier are dropped, and case and the choice of "-" or "_" do not
    // matter. Chinese is the exception, where region or script decides between two values.
    // "english" shows that the whole language part must match, not just its first two letters.
    const std::vector<Case> cases = {
        {"en", SystemLanguage::English},        {"en_US", SystemLanguage::English},
        {"fr-CA", SystemLanguage::French},      {"de_DE.UTF-8", SystemLanguage::German},
        {"PT_br", SystemLanguage::Portuguese},  {"ru_RU.KOI8-R", SystemLanguage::Russian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian}, {"nb_NO", SystemLanguage::Norwegian},
        {"iw", SystemLanguage::Hebrew},         {"zh_CN", SystemLanguage::ChineseSimplified},
        {"zh-Hant", SystemLanguage::ChineseTraditional}, {"zh_TW", SystemLanguage::ChineseTraditional},
        {"C", SystemLanguage::Unknown},         {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},          {"xx_YY", SystemLanguage::Unknown},
        {"english", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLanguages::FromCode(c.code), c.language) << c.code;
}

TEST(SystemLanguage, LangFlagReplacesTheSystemsLanguage) {
    const LaunchOptions saved = LaunchOptions::Current();
    ScopedEnv env;
    // SDL reads these on a desktop; LANGUAGE comes first.
    env.Set("LANGUAGE", "de_DE");
    // Cleared so that a locale set on the machine running the test cannot interfere.
    env.Set("LC_ALL", std::nullopt);
    env.Set("LC_MESSAGES", std::nullopt);
    env.Set("LANG", "de_DE.UTF-8");
    LaunchOptions none;
    LaunchOptions::SetCurrent(none);
    // Only the language part is compared, which leaves the form of the region open.
    EXPECT_EQ(DeviceLanguage::PreferredCode().substr(0, 2), "de");
    EXPECT_EQ(DeviceLanguage::Current(), SystemLanguage::German);

    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(LaunchOptions::Parse({"--lang", "ru"}, o, error)) << error;
    LaunchOptions::SetCurrent(o);
    // The environment still says German here, so Russian can only have come from the option.
    EXPECT_EQ(DeviceLanguage::Current(), SystemLanguage::Russian);
    LaunchOptions::SetCurrent(saved);

    // "C" is an ordinary value in the environment and merely maps to Unknown, but as an explicit
    // choice it is refused, with an error naming the flag.
    for (const char* bad : {"klingon", "C", ""}) {
        LaunchOptions b;
        EXPECT_FALSE(LaunchOptions::Parse({"--lang", bad}, b, error)) << bad;
        EXPECT_NE(error.find("--lang"), std::string::npos);
    }
    EXPECT_FALSE(LaunchOptions::Parse({"--lang"}, o, error));
}
