#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace game {

// Removes its object `time` seconds of game time after its first frame.
class DestroyObject : public engine::Behaviour {
public:
    float time = 3.0f;

    void Start() override;
};

// Deactivates its object `DeactiveAfter` seconds of game time after each enable.
class DestroyAfter : public engine::Behaviour {
public:
    float DeactiveAfter = 3.0f;

protected:
    void OnEnable() override;

private:
    engine::RoutineHandle pending_;
};

// Deactivates its object `time` seconds of game time after each enable.
class objdisable : public engine::Behaviour {
public:
    int time = 0;

protected:
    void OnEnable() override;

private:
    engine::RoutineHandle pending_;
};

}  // namespace game
