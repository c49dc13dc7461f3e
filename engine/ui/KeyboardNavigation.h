#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {

class Button;
class Input;
class SceneObject;
class UiSystem;

// Moves a highlight between the buttons of canvases that allow it, with the arrow keys and
// tab, and presses the highlighted one with return: a menu can be played from the keyboard.
// Only buttons the pointer could press now count (on top where their middle lies), so a
// dialog's buttons are the only choices while it covers the screen. A touch or a click
// takes the highlight away until the next arrow. The first key highlights the screen's main
// action (a button marked keyboardDefault, else the largest) without pressing it.
class KeyboardNavigation {
public:
    // Reads this frame's keys and acts on them.
    void Update(UiSystem& ui, const Input& input);
    // The highlighted button's object, or null.
    SceneObject* Selected() const;
    void Clear();

    // The buttons that can take the highlight now, in canvas order.
    static std::vector<Button*> Candidates(const UiSystem& ui);
    // The candidate nearest in `direction` (a unit vector in canvas space) from `from`; null when none lies that way.
    static Button* Nearest(const std::vector<Button*>& candidates, Vec2 from, Vec2 direction, const Button* skip);

private:
    Ref<SceneObject> selected_;
};

}  // namespace engine
