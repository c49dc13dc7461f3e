/*
 * Both classes use Invoke to start an asynchronous scene load after `time` seconds; they differ
 * only in the target, given by index or by name.
 */
#include "game/frontend/SceneSwitch.h"

#include "engine/core/Runtime.h"

namespace game {

void SceneSwitch::Start() { Invoke([this] { Switch(); }, static_cast<float>(time), "Switch"); }

void SceneSwitch::Switch() { engine::Runtime::Current().scenes.LoadAsync(1, engine::LoadMode::Single); }

void SceneSwitch_Nal::Start() { Invoke([this] { Switch(); }, static_cast<float>(time), "Switch"); }

void SceneSwitch_Nal::Switch() {
    engine::Runtime::Current().scenes.LoadAsync("MainMenu", engine::LoadMode::Single);
}

}  // namespace game
