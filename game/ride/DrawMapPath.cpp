#include "game/ride/DrawMapPath.h"

#include "engine/core/SceneObject.h"

namespace game {

void DrawMapPath::OnCreate() { _instance = this; }

void DrawMapPath::ResetTarget() { Target = Object(); }

}  // namespace game
