#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class SceneObject;
class Text;
}  // namespace engine

namespace packages::toast {

// Short messages at the bottom of the screen, over everything, that fade on their own in
// real time (a paused game still shows them). A new message replaces the one shown.
class Toast : public engine::Behaviour {
public:
    inline static engine::Ref<Toast> instance;

    static constexpr float kShortSeconds = 2.0f;  // real seconds fully shown
    static constexpr float kFadeSeconds = 0.4f;   // real seconds of fading out after that

    // Shows `text` for the short time; makes the toast object, kept across scene loads, on first use.
    static void Show(const std::string& text);

    // The message on screen, or empty when none is.
    std::string Showing() const;

    void Update() override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Display(const std::string& text);

    engine::Ref<engine::SceneObject> box_;
    engine::Ref<engine::Text> label_;
    engine::Ref<engine::CanvasGroup> group_;
    float shownFor_ = 0.0f;  // real seconds
};

}  // namespace packages::toast
