#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Two sample loads of the loading-screen package, bound to buttons of a sample scene.
class Example : public engine::Behaviour {
public:
    static constexpr const char* kSampleScene = "BigScene";

    // "BigScene" through "LoadScreen", let in by itself.
    void Loadlevel();
    // "BigScene" through "LoadScreenPressToContinue", held until a key or a touch.
    void Loadlevel2();
};

}  // namespace game
