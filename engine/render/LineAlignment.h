#pragma once

namespace lapline {

// Which way a line or trail ribbon faces: towards the camera, along its object's +z axis, or
// lying flat and showing its face upwards (+y).
enum class LineAlignment { View = 0, TransformZ = 1, FlatUp = 2 };

}  // namespace lapline
