#pragma once

namespace lapline {

// Kinds of score, stored as an int.
enum class ScoreType : int {
    DEFAULT_SCORE = 0,
};

}  // namespace lapline
