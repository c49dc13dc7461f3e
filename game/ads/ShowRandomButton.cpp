#include "game/ads/ShowRandomButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace game {

void ShowRandomButton::Start() {
    ShowOnly(startValue);
    StartRoutine(Cycle());
}

engine::Routine ShowRandomButton::Cycle() {
    for (;;) {
        co_await engine::WaitSeconds(kSecondsEach);
        ++startValue;
        if (startValue > 2) startValue = 0;
        ShowOnly(startValue);
    }
}

void ShowRandomButton::ShowOnly(std::int32_t child) {
    engine::Transform& row = ObjectTransform();
    for (int i = 0; i < row.ChildCount(); ++i) row.Child(i).Object().SetActive(false);
    // A start value outside the row, or a row short of three, is the scene data's fault.
    if (child < 0 || child >= row.ChildCount()) {
        engine::Log::Error("ShowRandomButton", Object().Name() + " has no child " + std::to_string(child));
        return;
    }
    row.Child(child).Object().SetActive(true);
}

}  // namespace game
