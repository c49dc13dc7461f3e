#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class CanvasGroup;
class SceneObject;

// On the parent of a set of dialogs: a dialog that shows comes on top of the dialogs already
// shown (it moves up among them; what the parent holds above all its dialogs stays above), and
// of those shown only the one on top takes input; the ones under it are locked, as a
// non-interactable canvas group locks them, until it goes. A tap could not reach them anyway;
// this keeps keys, scripts and anything else that presses buttons by name to the same rule. It
// follows each dialog as it is shown or hidden, within the frame.
class DialogStack : public Behaviour {
public:
    // Makes `dialog`, a child of this object, one of the stack's dialogs; anything else logs an
    // error and is left alone.
    void Add(SceneObject& dialog);
    // The shown dialog on top, or null.
    SceneObject* Top() const;
    // Locks and unlocks the dialogs for what is shown now; `leaving` counts as hidden already.
    void Refresh(const SceneObject* leaving = nullptr);
    // Moves `dialog` over every other shown dialog, then refreshes; its members call it as they show.
    void Raise(SceneObject& dialog);

protected:
    void OnEnable() override { Refresh(); }

private:
    SceneObject* TopExcept(const SceneObject* leaving) const;

    struct Entry {
        Ref<SceneObject> dialog;
        Ref<CanvasGroup> lock;
    };
    std::vector<Entry> dialogs_;
};

// Put on each dialog of a stack by DialogStack::Add: tells the stack when the dialog shows or hides.
class DialogStackMember : public Behaviour {
public:
    Ref<DialogStack> stack;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
