#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// Where text sits in its rectangle.
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A string drawn in its rectangle.
class Text : public Graphic {
public:
    Text() = default;
    explicit Text(std::string value) : text(std::move(value)) {}

    std::string text;  // UTF-8
    int fontSize = 14;  // reference pixels
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    bool wrap = true;  // wraps at the rectangle's width; false lets lines run past it
};

}  // namespace engine
