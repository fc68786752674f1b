#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture what they expect; keep standard error quiet except for errors.
    lapline::Log::SetStderrLevel(lapline::LogLevel::Error);
    return RUN_ALL_TESTS();
}
