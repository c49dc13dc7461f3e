#include "engine/ui/DialogStack.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void DialogStack::Add(SceneObject& dialog) {
    const Transform* parent = dialog.transform.Parent();
    if (!parent || &parent->Object() != &Object()) {
        Log::Error("ui", "dialog \"" + dialog.Path() + "\" is not a child of the dialog stack \"" + Object().Path() + "\"");
        return;
    }
    // A group of the stack's own, so that a group the dialog already has keeps its settings.
    auto& lock = dialog.AddComponent<CanvasGroup>();
    dialogs_.push_back(Entry{.dialog = dialog, .lock = lock});
    dialog.AddComponent<DialogStackMember>().stack = this;
    Refresh();
}

SceneObject* DialogStack::Top() const { return TopExcept(nullptr); }

SceneObject* DialogStack::TopExcept(const SceneObject* leaving) const {
    SceneObject* top = nullptr;
    int topIndex = -1;
    for (const Entry& e : dialogs_) {
        SceneObject* d = e.dialog.Get();
        if (!d || d == leaving || !d->ActiveSelf()) continue;
        if (const int index = d->transform.SiblingIndex(); index > topIndex) {
            topIndex = index;
            top = d;
        }
    }
    return top;
}

void DialogStack::Refresh(const SceneObject* leaving) {
    const SceneObject* top = TopExcept(leaving);
    for (const Entry& e : dialogs_) {
        if (!e.lock || !e.dialog) continue;
        // Hidden dialogs stay unlocked, so each shows ready to use.
        const bool shown = e.dialog->ActiveSelf() && e.dialog.Get() != leaving;
        e.lock->interactable = !(shown && top && e.dialog.Get() != top);
    }
}

void DialogStack::Raise(SceneObject& dialog) {
    int top = -1;
    for (const Entry& e : dialogs_)
        if (e.dialog && e.dialog.Get() != &dialog && e.dialog->ActiveSelf()) top = std::max(top, e.dialog->transform.SiblingIndex());
    // Taken out first, the one on top moves down a place: putting it at that index lands it just above.
    if (top > dialog.transform.SiblingIndex()) dialog.transform.SetSiblingIndex(top);
    Refresh();
}

void DialogStackMember::OnEnable() {
    if (stack) stack->Raise(Object());
}

void DialogStackMember::OnDisable() {
    if (stack) stack->Refresh(&Object());
}

}  // namespace engine
