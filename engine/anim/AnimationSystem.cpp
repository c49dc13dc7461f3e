/*
 * Runs the animation pass over the animators that registered themselves on construction. It first
 * poses the ones due this frame, then gives those same ones their inverse-kinematics pass. Far
 * animators skip frames and save up the time they missed. The list holds references that become
 * empty, so an animator destroyed during the pass is skipped.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"

namespace engine {

AnimationSystem& AnimationSystem::Current() { return Runtime::Current().System<AnimationSystem>(); }

void AnimationSystem::OnAnimate(float deltaSeconds) {
    const float unscaled = Runtime::Current().clock.unscaledDeltaTime;
    // Animation events and inverse-kinematics calls may add or remove animators.
    const std::vector<Ref<Animator>> animators = animators_;
    const Camera* camera = Camera::Main();
    const Vec3 eye = camera ? camera->ObjectTransform().Position() : Vec3(0.0f);
    std::vector<Ref<Animator>> posed;
    posed.reserve(animators.size());
    for (const Ref<Animator>& ref : animators) {
        Animator* a = ref.Get();
        if (!a || !a->IsActiveAndEnabled()) continue;
        float dt = a->unscaledTime ? unscaled : deltaSeconds;
        const bool far = camera && glm::distance(a->ObjectTransform().Position(), eye) > kFarDistance;
        // The counter moves only while the animator is far. From 0, three frames of 0.016 s are
        // saved as 0.048, and the fourth evaluates 0.064 at once.
        if (far && ++a->farFrame_ % kFarStride != 0) {
            a->farDebt_ += dt;
            continue;
        }
        // An animator that comes near between two far poses also catches up here, so no time is
        // lost.
        dt += a->farDebt_;
        a->farDebt_ = 0.0f;
        a->Evaluate(dt);
        posed.push_back(ref);
    }
    // Every pose is written before any goal is set, so goals may follow other animated objects.
    for (const Ref<Animator>& ref : posed)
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
