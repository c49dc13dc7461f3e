#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"

namespace engine {

// On a full-screen panel under a screen-space canvas: insets the panel's RectTransform
// from its parent's rectangle so that it, and everything under it, stays inside the
// canvas's safe area (clear of notches and rounded corners). The UI system refits every
// enabled fitter before it lays anything out, so a new window size or safe area shows at once.
class SafeAreaFitter : public Behaviour {
public:
    // Sets the rectangle for the canvas's safe area now; a fitter with no canvas above covers its parent.
    void Apply();
    // The insets last applied, reference pixels: left, bottom, right, top.
    Vec4 Insets() const { return insets_; }

    // Refits every enabled fitter of the running game; the UI system calls it.
    static void ApplyAll();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec4 insets_{0.0f};
};

}  // namespace engine
