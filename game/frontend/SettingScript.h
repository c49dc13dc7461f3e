#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Slider;
}  // namespace engine

namespace game {

// The settings panel: graphics quality marked with a tick, the control scheme and the volume,
// each stored so that every scene starts with it. It reads the stored values each time it shows.
class SettingScript : public engine::Behaviour {
public:
    int currentControl = 0;
    int quality_no = 0;                                         // the quality index, 0 to 2
    std::array<engine::Ref<engine::SceneObject>, 3> QualityTicks;  // ticks of qualities 0, 1, 2
    engine::Ref<engine::Slider> soundSlider;                   // 0 to 1

    // Ticks `num`, sets the platform quality level to `num` itself and stores it as the index.
    void SetQuality(int num);
    // Stores `num` as the control type.
    void SetControls(int num);
    // One quality step up (at most 2), its platform level set and the index stored.
    void IncreaseGameQuality();
    // One quality step down (at least 0), its platform level set; nothing is stored.
    void DecreaseGameQuality();
    // The music, the master volume and the stored volume all become the slider's value.
    void SetSound(const engine::Slider& slider);
    // Hides the three ticks.
    void hideQualityTicks();

protected:
    void OnEnable() override;

private:
    void ShowTick(int index);
};

}  // namespace game
