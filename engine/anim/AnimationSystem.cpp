#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

AnimationSystem& AnimationSystem::Current() { return Runtime::Current().System<AnimationSystem>(); }

void AnimationSystem::OnAnimate(float deltaSeconds) {
    const float unscaled = Runtime::Current().clock.unscaledDeltaTime;
    // Animation events and inverse-kinematics calls may add or remove animators.
    const std::vector<Ref<Animator>> animators = animators_;
    for (const Ref<Animator>& ref : animators)
        if (Animator* a = ref.Get(); a && a->IsActiveAndEnabled())
            a->Evaluate(a->unscaledTime ? unscaled : deltaSeconds);
    // Every pose is written before any goal is set, so goals may follow other animated objects.
    for (const Ref<Animator>& ref : animators)
        if (Animator* a = ref.Get(); a && a->IsActiveAndEnabled()) a->RunInverseKinematics();
    std::erase_if(animators_, [](const Ref<Animator>& r) { return r.IsEmpty(); });
}

std::vector<Animator*> AnimationSystem::Animators() const {
    std::vector<Animator*> out;
    for (const Ref<Animator>& r : animators_)
        if (Animator* a = r.Get()) out.push_back(a);
    return out;
}

void AnimationSystem::Register(Animator& animator) { animators_.emplace_back(animator); }

void AnimationSystem::Unregister(Animator& animator) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.Get() == &animator; });
}

}  // namespace engine
