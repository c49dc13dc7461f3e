#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
}

namespace game {

// In a loading scene: the slider on the same object shows the loading-screen package's
// progress, 0 to 100 (the slider's range comes from the scene data).
class ProgressBar : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;

    void Start() override;
    void Update() override;
};

}  // namespace game
