#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace game {

// A row of three children of its object, one shown at a time, each for 7 s of game time, in
// turn from `startValue` on.
class ShowRandomButton : public engine::Behaviour {
public:
    static constexpr float kSecondsEach = 7.0f;

    // Scene data: the child shown first, then the one shown now.
    std::int32_t startValue = 0;

    void Start() override;

private:
    engine::Routine Cycle();
    void ShowOnly(std::int32_t child);
};

}  // namespace game
