#pragma once

#include <memory>
#include <string>

#include "engine/math/Glm.h"

namespace engine {

// How a surface looks: a base colour, a glow added on top, and an optional texture by name.
struct Material {
    std::string name{};
    Vec4 color{1.0f};       // red, green, blue, alpha, each 0..1
    Vec4 emission{0.0f, 0.0f, 0.0f, 1.0f};  // added light, red, green, blue; alpha unused
    std::string texture{};  // empty for none

    // Drawn blended, after the opaque surfaces: its alpha is below 1.
    bool Transparent() const { return color.a < 0.999f; }
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
