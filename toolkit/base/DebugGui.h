#pragma once
#include <string_view>

#include "engine/math/Color.h"

namespace lapline {

// An immediate-mode debug surface: each call lays out one widget at once, and a button answers
// whether it was pressed since the last time it was laid out. Debug strips (the language strip of
// the localization service) draw themselves through it.
class DebugGui {
public:
    virtual ~DebugGui() = default;
    virtual void BeginHorizontal() = 0;
    virtual void EndHorizontal() = 0;
    virtual void Label(std::string_view text) = 0;
    virtual bool Button(std::string_view text, const Color& textColor) = 0;
};

}  // namespace lapline
