#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"

namespace engine {

// Draws the eye to a UI element: its object's scale swells and settles again, in real time so
// that a paused game still shows it. Disabled, the element goes back to its resting scale.
class PulseAnimation : public Behaviour {
public:
    float amplitude = 0.06f;  // fraction of the resting scale added at the top of a swell
    float period = 1.2f;      // real seconds per swell

    // The scale factor now, 1 at rest.
    float Factor() const { return factor_; }

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(float factor);
    Vec3 rest_{1.0f};
    float phase_ = 0.0f;  // real seconds into the current swell
    float factor_ = 1.0f;
};

}  // namespace engine
