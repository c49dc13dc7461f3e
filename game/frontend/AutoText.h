#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
}

namespace game {

// Types its object's text out letter by letter each time it is shown, one letter every
// 0.05 s of game time, then shows the OK button.
class AutoText : public engine::Behaviour {
public:
    std::string objectiveText;  // the text to type, taken from the object's text when shown
    std::string currentTxt;     // the part typed so far
    engine::Ref<engine::SceneObject> okButton;
    bool activeOkBtn = true;  // hide the OK button while typing

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine TypeOut();
    bool typing_ = false;
};

}  // namespace game
