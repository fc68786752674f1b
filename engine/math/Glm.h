#pragma once
// The one place the engine includes GLM from. Nothing here changes GLM's defaults: angles passed to
// GLM are radians, quaternions are built as glm::quat(w, x, y, z), and a default-constructed
// glm::quat or glm::vec is not initialised (use QuaternionMath::Identity() or an explicit value).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
