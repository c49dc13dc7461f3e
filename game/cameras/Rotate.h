#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"

namespace game {

// Spins its object about the vertical axis at 100 degrees per second of game time.
class Rotate : public engine::Behaviour {
public:
    engine::Vec3 angle{0.0f};  // Euler angles, degrees

    static constexpr float kDegreesPerSecond = 100.0f;

    void Start() override;
    void Update() override;
};

}  // namespace game
