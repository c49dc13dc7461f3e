/*
 * Poses a generated humanoid skeleton through an animator and measures where its joints stand once
 * the inverse-kinematics pass has run. MakeRider builds the skeleton, a one-state controller and a
 * GoalSetter; a test then fills in the setter's goals and runs Frames, during which the animator
 * calls back for them. Goals therefore have to be in place before Frames. Joints are looked up by
 * name across the runtime, so tests that build several riders destroy one before making the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

// Sets the goals it is given in every inverse-kinematics pass (or only the first).
class GoalSetter : public Behaviour {
public:
    struct Goal {
        AvatarIKGoal goal = AvatarIKGoal::RightHand;
        Vec3 position{0.0f};
        float weight = 1.0f;
        std::optional<Quat> rotation{};
    };
    std::vector<Goal> goals;
    std::optional<Vec3> lookAt;
    const Transform* follow = nullptr;  // when set, the first goal goes where it is at each pass
    bool onlyFirstPass = false;
    int calls = 0;
    int lastLayer = -1;

    // The count goes up before the early return, so calls includes passes in which no goal was
    // set.
    void OnInverseKinematics(int layer) override {
        ++calls;
        lastLayer = layer;
        // Leaving here hands the animator nothing for this pass, which lets a test see whether
        // goals from the pass before linger.
        if (onlyFirstPass && calls > 1) return;
        Animator* animator = GetComponent<Animator>();
        // Reading the position inside the pass picks up the pose the followed object has at that
        // moment. The goal list must not be empty when follow is set, since at(0) throws.
        if (follow) goals.at(0).position = follow->Position();
        for (const Goal& g : goals) {
            animator->SetIKPosition(g.goal, g.position);
            animator->SetIKPositionWeight(g.goal, g.weight);
            // Rotation has its own weight, so a goal with position weight 0 can still turn the
            // joint.
            if (g.rotation) {
                animator->SetIKRotation(g.goal, *g.rotation);
                animator->SetIKRotationWeight(g.goal, 1.0f);
            }
        }
        if (lookAt) {
            animator->SetLookAtPosition(*lookAt);
            animator->SetLookAtWeight(1.0f);
        }
    }
};

// Must agree with the bone lengths BuildHumanoidSkeleton uses by default, as the tests compare
// measured distances with them. An arm reaches 0.3 + 0.28 = 0.58 and a leg 0.45 + 0.43 = 0.88.
constexpr float kUpperArm = 0.3f, kForearm = 0.28f, kThigh = 0.45f, kShin = 0.43f;

class InverseKinematicsTest : public testsupport::RuntimeFixture {
protected:
    // A default skeleton at the origin facing +Z, with an animator whose one state holds `pose`.
    Animator& MakeRider(Pose pose = {}, bool ikPass = true) {
        SceneObject& rider = SceneObject::Create("Rider");
        EXPECT_TRUE(BuildHumanoidSkeleton(rider));
        // A single key makes the animation a fixed pose, so a joint that leaves it was moved by
        // the inverse-kinematics pass.
        auto controller = std::make_shared<AnimatorController>(AnimatorController{
            .name = "rider", .states = {{.name = "ride", .keys = {{0.0f, std::move(pose)}}}}, .ikPass = ikPass});
        Animator& animator = rider.AddComponent<Animator>(AnimatorDesc{.controller = controller});
        // The setter belongs to the newest rider. The pointer is stale once that rider is
        // destroyed, until the next MakeRider replaces it.
        setter = &rider.AddComponent<GoalSetter>();
        return animator;
    }
    // The joint must exist, as the result is used without a check.
    Vec3 At(std::string_view joint) { return Rt().Find(joint)->transform.Position(); }

    GoalSetter* setter = nullptr;
};

struct LimbInfo {
    const char* upper;
    const char* middle;
    const char* end;
    float upperLength;
    float lowerLength;
    Vec3 bend;  // the side the middle joint should come out on
};

const LimbInfo kRightArm{"RightUpperArm", "RightForearm", "RightHand", kUpperArm, kForearm, Vec3(0, 0, -1)};
const LimbInfo kLeftArm{"LeftUpperArm", "LeftForearm", "LeftHand", kUpperArm, kForearm, Vec3(0, 0, -1)};
const LimbInfo kRightLeg{"RightThigh", "RightShin", "RightFoot", kThigh, kShin, Vec3(0, 0, 1)};
const LimbInfo kLeftLeg{"LeftThigh", "LeftShin", "LeftFoot", kThigh, kShin, Vec3(0, 0, 1)};

struct ReachCase {
    const char* name;
    AvatarIKGoal goal;
    const LimbInfo* limb;
    Vec3 target;
    Pose pose;  // the animation's own pose underneath
};

TEST_F(InverseKinematicsTest, AReachableGoalIsReachedWithinACentimetreBendingTheRightWay) {
    // Targets have to lie within the limb's reach. For the first, shoulder (0.2, 1.4, 0) to target
    // is (0, -0.2, 0.35), about 0.40 long against an arm of 0.58.
    const ReachCase cases[] = {
        {"right hand forward", AvatarIKGoal::RightHand, &kRightArm, Vec3(0.2f, 1.2f, 0.35f), {}},
        {"right hand out and up", AvatarIKGoal::RightHand, &kRightArm, Vec3(0.5f, 1.5f, 0.2f), {}},
        {"left hand low in front", AvatarIKGoal::LeftHand, &kLeftArm, Vec3(-0.3f, 1.0f, 0.3f), {}},
        {"right foot on a pedal", AvatarIKGoal::RightFoot, &kRightLeg, Vec3(0.1f, 0.4f, 0.3f), {}},
        {"left foot back", AvatarIKGoal::LeftFoot, &kLeftLeg, Vec3(-0.1f, 0.3f, -0.2f), {}},
        {"arm already bent by the animation", AvatarIKGoal::RightHand, &kRightArm, Vec3(0.3f, 1.1f, 0.3f),
         Pose{{"RightForearm", {EulerDegrees(-70.0f, 0.0f, 0.0f)}}}},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeRider(c.pose);
        setter->goals = {{c.goal, c.target}};
        Frames(1);
        const Vec3 upper = At(c.limb->upper), middle = At(c.limb->middle), end = At(c.limb->end);
        // The end may miss by a centimetre, but the bone lengths below are held far tighter: the
        // limb has to get there by turning its joints, not by stretching.
        EXPECT_LT(glm::length(end - c.target), 0.01f);
        EXPECT_NEAR(glm::length(middle - upper), c.limb->upperLength, 1e-4f);
        EXPECT_NEAR(glm::length(end - middle), c.limb->lowerLength, 1e-4f);
        // Elbows come out behind the line from shoulder to hand, knees in front of hip to foot.
        const Vec3 line = glm::normalize(end - upper);
        // Taking away the part along the line leaves how far the middle joint sticks out sideways.
        // With line (0, -1, 0) and a joint at (0, -0.25, -0.1) from the shoulder, the offset is
        // (0, 0, -0.1), and its dot with the arm's bend (0, 0, -1) is 0.1, the right side.
        const Vec3 offset = (middle - upper) - line * glm::dot(middle - upper, line);
        EXPECT_GT(glm::dot(offset, c.limb->bend), 0.0f);
        // The next rider uses the same joint names, so this one has to be gone before At looks
        // them up again.
        SceneObject::DestroyImmediate(animator.Object());
    }
}

TEST_F(InverseKinematicsTest, ThePositionWeightBlendsFromTheAnimationToTheGoal) {
    const Vec3 restHand(0.2f, 1.4f - kUpperArm - kForearm, 0.0f);  // hanging below the shoulder
    const Vec3 goal(0.2f, 1.2f, 0.35f);
    struct Case {
        float weight;
        Vec3 expected;
    };
    // The hand's position is blended in a straight line. At weight 0.5 the height is halfway
    // between 0.82 and 1.2, that is 1.01, and the depth is 0.175.
    const Case cases[] = {{0.0f, restHand}, {0.5f, (restHand + goal) * 0.5f}, {1.0f, goal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        Animator& animator = MakeRider();
        setter->goals = {{AvatarIKGoal::RightHand, goal, c.weight}};
        Frames(1);
        EXPECT_LT(glm::length(At("RightHand") - c.expected), 0.01f);
        SceneObject::DestroyImmediate(animator.Object());
    }
}

TEST_F(InverseKinematicsTest, AnUnreachableGoalGetsTheLimbAtFullStretchPointingAtIt) {
    MakeRider();
    const Vec3 shoulder(0.2f, 1.4f, 0.0f);
    // Two units away is far beyond the arm's 0.58, whatever the direction.
    const Vec3 goal = shoulder + glm::normalize(Vec3(0.3f, 0.4f, 1.0f)) * 2.0f;
    setter->goals = {{AvatarIKGoal::RightHand, goal}};
    Frames(1);
    const Vec3 hand = At("RightHand");
    EXPECT_NEAR(glm::length(hand - shoulder), kUpperArm + kForearm, 1e-4f);
    // For unit vectors this bound allows an angle of about a quarter of a degree.
    EXPECT_GT(glm::dot(glm::normalize(hand - shoulder), glm::normalize(goal - shoulder)), 1.0f - 1e-5f);
}

TEST_F(InverseKinematicsTest, ARotationGoalTurnsTheHandAndLeavesItWhereItIs) {
    MakeRider();
    const Quat grip = EulerDegrees(10.0f, 70.0f, -20.0f);
    // Position weight 0 must keep the origin from pulling the hand, while the setter still gives
    // the rotation full weight.
    setter->goals = {{AvatarIKGoal::RightHand, Vec3(0.0f), 0.0f, grip}};
    const Vec3 before = At("RightHand");
    Frames(1);
    EXPECT_LT(Angle(Rt().Find("RightHand")->transform.Rotation(), grip), 0.01f);
    EXPECT_LT(glm::length(At("RightHand") - before), 1e-5f);
}

TEST_F(InverseKinematicsTest, GoalsHoldOnlyInThePassThatSetsThem) {
    MakeRider();
    const Vec3 rest = At("RightHand");
    setter->goals = {{AvatarIKGoal::RightHand, Vec3(0.2f, 1.2f, 0.35f)}};
    setter->onlyFirstPass = true;
    Frames(1);
    // Without this check the return to rest below would also pass if the goal had never moved the
    // hand.
    ASSERT_LT(glm::length(At("RightHand") - Vec3(0.2f, 1.2f, 0.35f)), 0.01f);
    Frames(1);
    EXPECT_LT(glm::length(At("RightHand") - rest), 1e-5f);
}

TEST_F(InverseKinematicsTest, AGoalOnAnotherAnimatedObjectFollowsItsPoseOfThisFrame) {
    // The rider is made first, so only a pass that runs after every animation keeps up.
    MakeRider();
    SceneObject& bike = SceneObject::Create("Bike");
    Transform& handle = bike.CreateChild("Handle").transform;
    const Pose near{{"Handle", {Quat(1, 0, 0, 0), Vec3(0.2f, 1.2f, 0.3f)}}};
    // Both ends of the swing are within reach, at most about 0.49 from the shoulder. They lie 0.15
    // apart, fifteen times the tolerance below, so a hand that stayed put would be noticed.
    const Pose far{{"Handle", {Quat(1, 0, 0, 0), Vec3(0.2f, 1.2f, 0.45f)}}};
    bike.AddComponent<Animator>(AnimatorDesc{.controller = std::make_shared<AnimatorController>(AnimatorController{
                                                 .name = "bike",
                                                 .states = {{.name = "rock",
                                                             .duration = 0.25f,
                                                             .keys = {{0.0f, near}, {0.5f, far}, {1.0f, near}}}}})});
    // No position is given because follow overwrites it in each pass.
    setter->goals = {{AvatarIKGoal::RightHand}};
    setter->follow = &handle;
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        EXPECT_LT(glm::length(At("RightHand") - handle.Position()), 0.01f);
    }
}

TEST_F(InverseKinematicsTest, ThePassCallsTheEnabledBehavioursOfTheAnimatedObjectOnly) {
    Animator& animator = MakeRider();
    GoalSetter& disabled = animator.Object().AddComponent<GoalSetter>();
    disabled.SetEnabled(false);
    // Hips is below the rider, so this shows that the callback does not travel down the hierarchy.
    GoalSetter& onChild = Rt().Find("Hips")->AddComponent<GoalSetter>();
    Frames(2);
    EXPECT_EQ(setter->calls, 2);
    EXPECT_EQ(setter->lastLayer, 0);
    EXPECT_EQ(disabled.calls, 0);
    EXPECT_EQ(onChild.calls, 0);

    animator.SetEnabled(false);
    Frames(1);
    // The count stays at 2: a disabled animator runs no pass, even though the setter itself is
    // still enabled.
    EXPECT_EQ(setter->calls, 2);
}

TEST_F(InverseKinematicsTest, AControllerWithoutThePassCallsNobody) {
    MakeRider({}, false);
    // A reachable goal is set on purpose, so the hand would move if the pass ran after all.
    setter->goals = {{AvatarIKGoal::RightHand, Vec3(0.2f, 1.2f, 0.35f)}};
    const Vec3 rest = At("RightHand");
    Frames(2);
    EXPECT_EQ(setter->calls, 0);
    EXPECT_LT(glm::length(At("RightHand") - rest), 1e-5f);
}

TEST_F(InverseKinematicsTest, TheLookAtGoalTurnsTheHeadTowardItsTarget) {
    MakeRider();
    const Vec3 target(2.0f, 2.5f, 3.0f);
    setter->lookAt = target;
    Frames(1);
    const Transform& head = Rt().Find("Head")->transform;
    // The direction is measured from where the head stands after the frame.
    EXPECT_GT(glm::dot(head.Forward(), glm::normalize(target - head.Position())), 1.0f - 1e-5f);
}

TEST_F(InverseKinematicsTest, TheSkeletonBuilderRejectsASizeThatIsNotMoreThanZero) {
    SceneObject& root = SceneObject::Create("Broken");
    EXPECT_FALSE(BuildHumanoidSkeleton(root, HumanoidSkeletonDesc{.forearmLength = 0.0f}));
    // One bad length refuses the whole build and leaves no partial skeleton under the root.
    EXPECT_EQ(root.transform.ChildCount(), 0);
    EXPECT_TRUE(Log::Contains("size that is not more than 0"));
}

}  // namespace
}  // namespace engine
