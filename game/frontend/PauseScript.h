#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class ControlsType;

// The pause menu's settings: the graphics quality as a word with step buttons, the control
// scheme stepped through its six panels, and the volume. It reads the stored values each
// time it shows.
class PauseScript : public engine::Behaviour {
public:
    static constexpr int kLastControl = 5;

    int currentControl = 0;  // the control type shown, 0 to 5
    int quality_no = 0;      // the quality index, 0 to 2
    engine::Ref<engine::Text> GraphicsText;
    std::vector<engine::Ref<engine::SceneObject>> Controls;  // one entry per control type 0 to 5
    engine::Ref<engine::Slider> soundSlider;                 // 0 to 1
    engine::Ref<ControlsType> controlsType;                  // the scene's control panel

    // One quality step up (at most 2): its platform level and word; the index is stored.
    void IncreaseGameQuality();
    // One quality step down (at least 0): its platform level and word; nothing is stored.
    void DecreaseGameQuality();
    // The next control type (at most 5) shown, stored and applied.
    void SetNextControls();
    // The previous control type (at least 0) shown, stored and applied.
    void SetPreviousControls();
    // Applies the control type shown to the scene's control panel.
    void SetControls();
    // The master volume and the stored volume become the slider's value; the music keeps its own.
    void SetSound(const engine::Slider& slider);

protected:
    void OnEnable() override;

private:
    void StepControls(int step);
    void ShowControl(int type);
    void ShowQuality(int index);
};

}  // namespace game
