#include "engine/input/Input.h"

#include <string>

#include "engine/core/Log.h"

namespace lapline {

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Log::Error("Input.GetTouch: no touch at index " + std::to_string(index) + " (" +
                   std::to_string(touchCount()) + " touches)");
        return Touch{};
    }
    return s.touches[static_cast<std::size_t>(index)];
}

}  // namespace lapline
