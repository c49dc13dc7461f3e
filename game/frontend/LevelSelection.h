#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

// A screen of numbered level buttons that pop in; the chosen level is stored and the
// scene "game" loaded.
class LevelSelection : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> vehicleSelectionPanel;
    engine::Ref<engine::SceneObject> loadingPanel;
    std::vector<engine::Ref<engine::Button>> levelButtons;  // the first child of each is its lock
    engine::WaitSeconds wait{0.01f};  // seconds of game time between pop-in steps

    // Stores "CurrentLevel" = i and loads the scene "game".
    void SelectLevel(int i);
    void Back();

protected:
    void OnEnable() override;

private:
    engine::Routine PopIn();
    void ScaleButtons(float scale);
};

}  // namespace game
