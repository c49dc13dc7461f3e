/*
 * Turns pointer clicks and direct calls to Click into onClick, refusing them while the button is
 * not interactable, and finds its label by searching the objects below.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// Depth first: an object's own Text wins, then each active child's whole subtree before the next
// sibling.
const Text* FirstText(const SceneObject& object) {
    if (const Text* t = object.GetComponent<Text>()) return t;
    for (const Transform* child : object.transform.Children()) {
        if (!child->Object().ActiveSelf()) continue;
        if (const Text* t = FirstText(child->Object())) return t;
    }
    return nullptr;
}
}  // namespace

std::string Button::Label() const {
    const Text* t = FirstText(Object());
    return t ? t->text : std::string();
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerDown(const PointerEventData&) { pressed_ = IsInteractable(); }

void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace engine
