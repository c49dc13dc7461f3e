#pragma once

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {

class SceneObject;

struct AnimatorDesc {
    AnimatorControllerRef controller{};
    float speed = 1.0f;               // 0 or more
    bool unscaledTime = false;        // advance by real time, so it plays at time scale 0
    bool keepStateOnDisable = false;  // else disabling goes back to the default state and bools
};

// Plays a controller's states on a skeleton of child objects, once a frame in the animation
// pass, cross-fading between poses; then, when the controller asks for it, runs the
// inverse-kinematics pass. State changes take effect at once; poses are written in the pass.
// Unknown state and parameter names write one log line (once per name) and change nothing.
class Animator : public Behaviour {
public:
    Animator() : Animator(AnimatorDesc{}) {}
    explicit Animator(AnimatorDesc desc);
    ~Animator() override;

    // A stable hash of a name for the hash forms below; 0 (the empty name) means the current state.
    static int StringToHash(std::string_view name) { return AnimatorHash(name); }

    const AnimatorControllerRef& Controller() const { return controller_; }
    // Starts the controller afresh: default state, default bools, joints found again. Null stops animating.
    void SetController(AnimatorControllerRef controller);
    float Speed() const { return speed_; }
    // A negative or non-finite speed writes a log line and changes nothing.
    void SetSpeed(float speed);
    bool unscaledTime = false;
    bool keepStateOnDisable = false;

    bool HasParameter(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    // The bool's value; false for an unknown name.
    bool GetBool(std::string_view name) const;

    bool HasState(std::string_view name) const;
    // Jumps to the state, with no blend. Without a time, a state already playing keeps its
    // time; with one, it starts at that normalised time (fraction of its duration).
    void Play(std::string_view stateName, std::optional<float> normalizedTime = std::nullopt);
    void Play(int stateHash, std::optional<float> normalizedTime = std::nullopt);
    // Blends from the present pose into the state over `normalizedDuration` times the playing
    // state's duration, the state starting at `normalizedOffset`. A blend already heading
    // into that state goes on untouched; the current state (or hash 0) is re-entered.
    void CrossFade(std::string_view stateName, float normalizedDuration, float normalizedOffset = 0.0f);
    void CrossFade(int stateHash, float normalizedDuration, float normalizedOffset = 0.0f);
    // As CrossFade, over `seconds` of game time.
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, float normalizedOffset = 0.0f);
    void CrossFadeInFixedTime(int stateHash, float seconds, float normalizedOffset = 0.0f);

    // The playing state; during a cross-fade, the one fading out. Empty without a controller.
    const std::string& CurrentStateName() const;
    int CurrentStateHash() const;
    bool IsInState(std::string_view name) const { return HasState(name) && CurrentStateName() == name; }
    // Time of the current state in its durations: 0..1 over the first loop, 2.5 half-way through the third.
    float NormalizedTime() const { return currentTime_; }
    bool IsInTransition() const { return inTransition_; }
    // The state being faded into; empty when not fading.
    const std::string& NextStateName() const;
    float NextNormalizedTime() const { return inTransition_ ? nextTime_ : 0.0f; }
    // How far the cross-fade has gone, 0..1; 0 when not fading.
    float TransitionProgress() const;

    // Hand and foot goals in world space (metres) and their weights 0..1, read by the limb
    // solve after the object's behaviours have had their inverse-kinematics calls. Weights
    // go back to 0 before every pass, so a goal holds only while it is set in each pass.
    void SetIKPosition(AvatarIKGoal goal, Vec3 worldPosition);
    void SetIKRotation(AvatarIKGoal goal, Quat worldRotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
    Quat GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
    // Turns the head joint toward a world point by `weight` 0..1, as the hand goals do.
    void SetLookAtPosition(Vec3 worldPosition) { lookAtPosition_ = worldPosition; }
    void SetLookAtWeight(float weight);

    // A joint the controller moves, or null when it is missing or gone.
    Transform* Joint(std::string_view name) const;
    // Finds the joints again (after the skeleton was rebuilt), taking their present pose as rest.
    void Rebind();

    // The animation pass for this animator: advances `deltaSeconds` and writes the pose.
    void Evaluate(float deltaSeconds);
    // The inverse-kinematics pass: the object's behaviours set goals, then the limbs are solved.
    void RunInverseKinematics();

protected:
    void OnDisable() override;

private:
    friend class AnimationSystem;
    float farDebt_ = 0.0f;  // seconds not yet evaluated while far from the camera
    int farFrame_ = 0;
    struct GoalState {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct Sampled {
        std::vector<Quat> rotations;
        std::vector<Vec3> positions;
    };

    const GoalState& Goal(AvatarIKGoal goal) const;
    GoalState& Goal(AvatarIKGoal goal);
    void ResetState();
    void Bind() const;
    int ResolveState(std::string_view name);
    int ResolveState(int hash);
    void PlayIndex(int state, std::optional<float> normalizedTime);
    void StartCrossFade(int state, float seconds, float normalizedOffset);
    float StateSeconds(int state) const;
    void Advance(int state, float& time, bool& entered, float deltaSeconds,
                 std::vector<const AnimationEvent*>& fired) const;
    void Sample(int state, float time, Sampled& out) const;
    void TakeTransitions();
    void WritePose();
    void ReportUnknown(std::string_view kind, std::string_view name) const;

    AnimatorControllerRef controller_;
    std::shared_ptr<const CompiledController> compiled_;
    bool compileTried_ = false;  // a controller that fails is reported once, not every frame
    float speed_ = 1.0f;
    std::vector<bool> bools_;

    int current_ = -1;
    float currentTime_ = 0.0f;
    bool currentEntered_ = false;  // the current state's events at its start time have been checked
    bool inTransition_ = false;
    int next_ = -1;
    float nextTime_ = 0.0f;
    bool nextEntered_ = false;
    float fadeElapsed_ = 0.0f;
    float fadeSeconds_ = 0.0f;
    bool fadeFromSnapshot_ = false;  // a fade cut short: the new one starts from the pose as it was
    Sampled snapshot_;

    bool bound_ = false;
    std::vector<Ref<SceneObject>> joints_;
    std::vector<Quat> restRotations_;
    std::vector<Vec3> restPositions_;
    Sampled from_, to_;  // scratch, kept to avoid allocating every frame

    std::array<GoalState, 4> goals_;
    Vec3 lookAtPosition_{0.0f};
    float lookAtWeight_ = 0.0f;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
