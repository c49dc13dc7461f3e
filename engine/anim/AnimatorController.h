#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Humanoid.h"
#include "engine/math/Glm.h"

namespace engine {

class Animator;

// Where one joint of a skeleton should be: a local rotation and, when given, a local position (metres).
struct JointPose {
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::optional<Vec3> position{};
};

// Joint targets by joint name. A joint is a child object of the animated object, found by
// name anywhere below it (or by a path with '/'); "" is the animated object itself.
// A joint that some state moves but this pose leaves out goes back to its rest pose.
using Pose = std::map<std::string, JointPose, std::less<>>;

// One pose at a point of a state, as a fraction 0..1 of the state's duration.
struct AnimationKey {
    float time = 0.0f;
    Pose pose{};
};

// A call made when a state's time passes `time` (fraction 0..1 of its duration), once per loop.
struct AnimationEvent {
    float time = 0.0f;
    std::function<void(Animator&)> call{};
};

struct AnimatorState {
    std::string name{};
    float duration = 1.0f;  // seconds of game time per loop; more than 0
    bool loop = true;
    float speed = 1.0f;     // multiplies the animator's speed; 0 or more
    // Poses through the state, sorted by time; one key holds the pose still.
    std::vector<AnimationKey> keys{};
    std::vector<AnimationEvent> events{};
};

struct AnimatorBool {
    std::string name{};
    bool defaultValue = false;
};

struct AnimatorCondition {
    std::string parameter{};  // a bool parameter
    bool value = true;
};

// A cross-fade taken when every condition holds and, with an exit time, once the state's
// normalised time has reached it. At least one of the two is required.
struct AnimatorTransition {
    std::string from{};  // a state name; empty means from any state
    std::string to{};
    std::vector<AnimatorCondition> conditions{};
    std::optional<float> exitTime{};  // normalised time of `from`; not allowed from any state
    float blendSeconds = 0.25f;       // 0 or more
};

// What an animator plays, built in code and shared by every animator that uses it.
struct AnimatorController {
    std::string name{};
    std::vector<AnimatorState> states{};
    std::string defaultState{};  // empty: the first state
    std::vector<AnimatorBool> bools{};
    std::vector<AnimatorTransition> transitions{};
    // Calls the object's behaviours for hand and foot goals after each evaluation, then solves the limbs.
    bool ikPass = false;
    HumanoidJoints humanoid{};  // the limb joints the pass moves
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// A stable 32-bit hash of a state or parameter name (FNV-1a); 0 only for the empty name.
int AnimatorHash(std::string_view name);

// A controller checked and indexed for playing: bad entries are dropped with one log line each.
struct CompiledController {
    struct Key {
        float time = 0.0f;
        std::vector<std::optional<Quat>> rotations;  // by joint index
        std::vector<std::optional<Vec3>> positions;  // by joint index
    };
    struct State {
        std::string name;
        int hash = 0;
        float duration = 1.0f;
        bool loop = true;
        float speed = 1.0f;
        std::vector<Key> keys;
        std::vector<AnimationEvent> events;
    };
    struct Condition {
        int parameter = 0;
        bool value = true;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        std::optional<float> exitTime;
        float blendSeconds = 0.0f;
    };

    AnimatorControllerRef source{};
    std::vector<std::string> joints{};      // every joint a state or the limb pass moves
    std::vector<bool> jointHasPosition{};   // some key sets the joint's position
    std::vector<State> states{};
    int defaultState = 0;
    std::vector<AnimatorBool> bools{};
    std::vector<Transition> transitions{};  // any-state ones first, then in given order
    bool ikPass = false;
    // Joint indices of each limb (upper, middle, end) by AvatarIKGoal, -1 when absent; and the head.
    int limbs[4][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    Vec3 bendHints[4]{};
    int head = -1;

    // Checks `controller`; null (and one log line) when it has no usable state.
    static std::shared_ptr<const CompiledController> Compile(const AnimatorControllerRef& controller,
                                                             std::string_view owner);
    int FindState(std::string_view name) const;
    int FindStateByHash(int hash) const;
    int FindBool(std::string_view name) const;
};

}  // namespace engine
