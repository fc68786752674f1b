#pragma once
#include "toolkit/random/RandomPoolElement.h"

namespace lapline {

// A weighted section difficulty of a level's pool.
using DifficultyPoolElem = RandomPoolElement<int>;

}  // namespace lapline
