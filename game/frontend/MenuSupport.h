#pragma once

#include <string_view>

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game::menu {

// Shows or hides `object`; an empty reference writes one log line naming `owner`.`field`
// (once per name) and does nothing else.
void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown, std::string_view owner,
              std::string_view field);
// One log line naming `owner`.`field`, the first time only; true when `present`.
bool Present(bool present, std::string_view owner, std::string_view field);
// The sound manager's button click, when there is a sound manager.
void PlayClick();
// Opens `address` in the browser or store; an empty address (a setting left unset) opens nothing.
void OpenLink(std::string_view address);
// Ends the game.
void QuitApplication();
// a + b, held at the int range's ends instead of overflowing: stored balances and counts saturate.
int SaturatingAdd(int a, int b);
// The screen stays on while the menu is up.
void KeepScreenAwake();

}  // namespace game::menu
