#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace engine {

class Animator;

// The animation pass, after the frame's after-update calls: every active and enabled
// animator, in creation order, evaluates its controller; then each whose controller asks for
// it runs its inverse-kinematics pass, in the same order.
class AnimationSystem : public RuntimeSystem {
public:
    // The current runtime's animation system, made on first use and ended with the runtime.
    static AnimationSystem& Current();

    // Beyond this distance from the main camera a character is posed every kFarStride frames,
    // with the time of the frames in between: too far to see the difference, and most of a
    // busy street's walkers are.
    static constexpr float kFarDistance = 60.0f;  // metres
    static constexpr int kFarStride = 4;

    void OnAnimate(float deltaSeconds) override;

    // Live animators, in creation order.
    std::vector<Animator*> Animators() const;

private:
    friend class Animator;
    void Register(Animator& animator);
    void Unregister(Animator& animator);

    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
