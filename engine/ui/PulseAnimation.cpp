/*
 * Captures the resting scale on enable, writes multiples of it while animating and restores it on
 * disable, so scale changes made elsewhere in between are overwritten.
 */
#include "engine/ui/PulseAnimation.h"

#include <cmath>
#include <numbers>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"

namespace engine {

void PulseAnimation::OnEnable() {
    rest_ = Object().transform.LocalScale();
    phase_ = 0.0f;
}

void PulseAnimation::OnDisable() { Apply(1.0f); }

void PulseAnimation::Update() {
    if (period <= 0.0f) return;
    phase_ = std::fmod(phase_ + Time::UnscaledDeltaTime(), period);
    // A smooth swell that starts and ends at rest.
    const float s = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * phase_ / period);
    // Half a period in, s is 1, so an amplitude of 0.06 gives 1.06.
    Apply(1.0f + amplitude * s);
}

void PulseAnimation::Apply(float factor) {
    factor_ = factor;
    Object().transform.SetLocalScale(rest_ * factor);
}

}  // namespace engine
