/*
 * Compares the button's interactable flag with the badge at each update, switching only on a
 * difference.
 */
#include "content/menu/LockedLook.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace content {

void LockedLook::Update() {
    if (!button || !badge) return;
    const bool locked = !button->interactable;
    if (badge->ActiveSelf() != locked) badge->SetActive(locked);
}

}  // namespace content
