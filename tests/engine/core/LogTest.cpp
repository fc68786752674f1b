#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace lapline;

// A line is seen when standard error shows its level or a sink is installed; hot paths skip
// composing the others.
TEST(Log, EnabledWhenStandardErrorOrASinkWouldSeeTheLine) {
    const LogLevel before = Log::StderrLevel();
    Log::SetStderrLevel(LogLevel::Warning);
    EXPECT_FALSE(Log::Enabled(LogLevel::Info));
    EXPECT_TRUE(Log::Enabled(LogLevel::Warning));
    EXPECT_TRUE(Log::Enabled(LogLevel::Error));
    {
        LogCapture capture;
        EXPECT_TRUE(Log::Enabled(LogLevel::Info)) << "a sink sees every line";
        EXPECT_FALSE(Log::Enabled(LogLevel::None));
    }
    EXPECT_FALSE(Log::Enabled(LogLevel::Info));
    Log::SetStderrLevel(LogLevel::None);
    EXPECT_FALSE(Log::Enabled(LogLevel::Error));
    Log::SetStderrLevel(before);
}
