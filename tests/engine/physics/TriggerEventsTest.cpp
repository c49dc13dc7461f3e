/*
 * Places overlapping or passing boxes in the world, runs physics steps and reads back what the
 * event log on either side heard: enter, stay and exit where a trigger is involved, contact for
 * two solids. A log entry holds the kind, the other object and the step; Shape gives the sequence
 * with runs of stays folded, Count the number of one kind. Tables cover ways of moving, pairs that
 * report and ways of ending an overlap. Moving out sends an exit, whereas switching off or
 * destroying a side ends the pair silently.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

using engine::BodyDesc;
using engine::BoxCollider;
using engine::BoxColliderDesc;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vec3;
using physicstest::EventLog;
using physicstest::PhysicsFixture;

namespace {

// Runs a call in every physics-step call of its object.
class Stepper : public engine::Behaviour {
public:
    // The call is kept as long as the component lives. The tests pass lambdas that capture locals
    // by reference, so those locals must still exist whenever a step runs.
    explicit Stepper(std::function<void()> call) : call_(std::move(call)) {}
    void FixedUpdate() override { call_(); }

private:
    std::function<void()> call_;
};

// Switches off the other collider's object as soon as it enters.
class Deactivator : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override { other.Object().SetActive(false); }
};

class TriggerEventsTest : public PhysicsFixture {};

// ---- Order, counts and timing at the 0.02 s step ----

enum class Drive { KinematicTransform, KinematicMove, DynamicVelocity };

struct PassCase {
    const char* name;
    Drive drive;
    std::uint64_t enterStep;  // the step whose overlap test first sees the boxes overlap
};

class TriggerPassTest : public TriggerEventsTest, public ::testing::WithParamInterface<PassCase> {};

// A 1 m box crosses a 2 m trigger at 0.5 m per step, from x = -3.25: it overlaps at
// x = -1.25 .. 1.25, six positions.
TEST_P(TriggerPassTest, EnterStaysExitInOrderOncePerStep) {
    // The boxes overlap while their centres are less than 1 + 0.5 = 1.5 m apart. Starting at -3.25
    // keeps the positions 0.25 m clear of that limit on both sides, so rounding cannot decide a
    // step.
    const PassCase& c = GetParam();
    SceneObject& zone = BoxObject("Zone", Vec3(0.0f), Vec3(2.0f), true);
    SceneObject& mover = BoxObject("Mover", Vec3(-3.25f, 0.0f, 0.0f));
    Rigidbody& body = AddBody(mover, BodyDesc{.useGravity = false, .isKinematic = c.drive != Drive::DynamicVelocity});
    if (c.drive == Drive::DynamicVelocity) body.SetVelocity(Vec3(25.0f, 0.0f, 0.0f));
    // The call runs before the step's overlap test, so a kinematic move counts in its own step.
    // For the velocity drive it does nothing, as 25 m/s already makes 0.5 m per step.
    mover.AddComponent<Stepper>([&] {
        if (c.drive == Drive::KinematicTransform) mover.transform.Translate(Vec3(0.5f, 0.0f, 0.0f));
        if (c.drive == Drive::KinematicMove) body.MovePosition(body.Position() + Vec3(0.5f, 0.0f, 0.0f));
    });

    Steps(16);

    for (SceneObject* side : {&zone, &mover}) {
        const EventLog& log = LogOf(*side);
        EXPECT_EQ(log.Shape(), (std::vector<std::string>{"enter", "stay*", "exit"})) << side->Name();
        EXPECT_EQ(log.Count("enter"), 1);
        // Six overlapping positions make one enter and five stays; the exit comes on the first
        // step outside, six after the enter.
        EXPECT_EQ(log.Count("stay"), 5);
        EXPECT_EQ(log.Count("exit"), 1);
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(log.entries.front().step, c.enterStep);
        EXPECT_EQ(log.entries.back().step, c.enterStep + 6);
        for (std::size_t i = 1; i < log.entries.size(); ++i)
            EXPECT_EQ(log.entries[i].step, log.entries[i - 1].step + 1) << "one event per step";
    }
    EXPECT_EQ(LogOf(zone).entries.front().other, "Mover");
    EXPECT_EQ(LogOf(mover).entries.front().other, "Zone");
}

// The fourth move reaches -3.25 + 4 * 0.5 = -1.25, the first overlap, hence step 4. The dynamic
// box gets there at the end of step 4 and is noticed in step 5. The exits fall on steps 10 and 11,
// within the 16 that are run.
INSTANTIATE_TEST_SUITE_P(Drives, TriggerPassTest,
                         ::testing::Values(PassCase{"KinematicTransform", Drive::KinematicTransform, 4},
                                           PassCase{"KinematicMove", Drive::KinematicMove, 4},
                                           // Bullet tests overlaps before it integrates a step.
                                           PassCase{"DynamicVelocity", Drive::DynamicVelocity, 5}),
                         [](const auto& param) { return std::string(param.param.name); });

// One step out of one zone and into the next: the step's enters come before its exits.
TEST_F(TriggerEventsTest, AStepFromOneZoneIntoAnotherEntersTheNewOneBeforeLeavingTheOld) {
    SceneObject& first = BoxObject("First", Vec3(0.0f), Vec3(2.0f), true);
    SceneObject& second = BoxObject("Second", Vec3(10.0f, 0.0f, 0.0f), Vec3(2.0f), true);
    SceneObject& mover = BoxObject("Mover", Vec3(0.0f));
    AddBody(mover, BodyDesc{.isKinematic = true});
    Steps(2);
    EventLog& log = LogOf(mover);
    ASSERT_EQ(log.Shape(), (std::vector<std::string>{"enter", "stay*"}));
    log.Clear();

    // The log was just cleared, so what follows are the jump's events alone. The mover goes from
    // inside the first zone to inside the second with no step in the open between them.
    mover.transform.SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    Steps(1);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].kind + " " + log.entries[0].other, "enter Second");
    EXPECT_EQ(log.entries[1].kind + " " + log.entries[1].other, "exit First");
    EXPECT_EQ(log.entries[0].step, log.entries[1].step);
    EXPECT_EQ(LogOf(first).Shape(), (std::vector<std::string>{"enter", "stay*", "exit"}));
    EXPECT_EQ(LogOf(second).Shape(), (std::vector<std::string>{"enter"}));
}

// ---- Which pairs report ----

enum class BodyKind { None, Kinematic, Dynamic };

struct SideDesc {
    BodyKind body;
    bool trigger;
};

struct PairCase {
    const char* name;
    SideDesc a;
    SideDesc b;
    std::vector<std::string> expect;  // what each side hears, runs of stays folded
};

class TriggerPairTest : public TriggerEventsTest, public ::testing::WithParamInterface<PairCase> {
protected:
    SceneObject& Make(const char* name, SideDesc d, Vec3 position) {
        SceneObject& o = BoxObject(name, position, Vec3(1.0f), d.trigger);
        if (d.body != BodyKind::None)
            AddBody(o, BodyDesc{.useGravity = false, .isKinematic = d.body == BodyKind::Kinematic});
        return o;
    }
};

TEST_P(TriggerPairTest, ReportsOnlyWhereTheRulesSay) {
    const PairCase& c = GetParam();
    SceneObject& a = Make("A", c.a, Vec3(0.0f));
    SceneObject& b = Make("B", c.b, Vec3(0.5f, 0.0f, 0.0f));
    Steps(3);
    for (SceneObject* side : {&a, &b}) {
        const EventLog& log = LogOf(*side);
        // The whole sequence: a solid touch must not also report stays, a volume must not begin again.
        EXPECT_EQ(log.Shape(), c.expect) << side->Name();
        if (!c.expect.empty()) {
            EXPECT_EQ(log.Count(c.expect.front()), 1) << side->Name();
        }
    }
}

constexpr SideDesc kStaticSolid{BodyKind::None, false};
constexpr SideDesc kStaticTrigger{BodyKind::None, true};
constexpr SideDesc kKinematicSolid{BodyKind::Kinematic, false};
constexpr SideDesc kKinematicTrigger{BodyKind::Kinematic, true};
constexpr SideDesc kDynamicSolid{BodyKind::Dynamic, false};
constexpr SideDesc kDynamicTrigger{BodyKind::Dynamic, true};

// Three steps of two overlapping boxes: inside a volume, or one touch of two solids.
const std::vector<std::string> kInside{"enter", "stay*"};
const std::vector<std::string> kTouch{"contact"};
const std::vector<std::string> kNothing{};

// Enter and stays take at least one trigger and at least one body, kinematic or dynamic, on either
// side. A contact takes two solids with a dynamic one among them. The remaining rows are silent
// although their boxes overlap: a static pair has no body, and kinematic solids do not report
// touching static or kinematic ones.
INSTANTIATE_TEST_SUITE_P(
    Matrix, TriggerPairTest,
    ::testing::Values(PairCase{"DynamicIntoStaticTrigger", kDynamicSolid, kStaticTrigger, kInside},
                      PairCase{"KinematicIntoStaticTrigger", kKinematicSolid, kStaticTrigger, kInside},
                      PairCase{"KinematicVolumeMeetsStaticZone", kKinematicTrigger, kStaticTrigger, kInside},
                      PairCase{"DynamicVolumeMeetsStaticSolid", kDynamicTrigger, kStaticSolid, kInside},
                      PairCase{"TwoKinematicVolumes", kKinematicTrigger, kKinematicTrigger, kInside},
                      PairCase{"TwoStaticTriggers", kStaticTrigger, kStaticTrigger, kNothing},
                      PairCase{"StaticSolidInStaticTrigger", kStaticSolid, kStaticTrigger, kNothing},
                      PairCase{"TwoStaticSolids", kStaticSolid, kStaticSolid, kNothing},
                      PairCase{"KinematicAgainstStaticSolid", kKinematicSolid, kStaticSolid, kNothing},
                      PairCase{"TwoKinematicSolids", kKinematicSolid, kKinematicSolid, kNothing},
                      PairCase{"DynamicAgainstKinematic", kDynamicSolid, kKinematicSolid, kTouch},
                      PairCase{"DynamicAgainstStaticSolid", kDynamicSolid, kStaticSolid, kTouch}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Leaving without an exit ----

enum class Leave {
    DeactivateMover,
    DisableMoverCollider,
    DeactivateZone,
    DisableZoneCollider,
    DestroyMoverNow,
    DestroyMoverAtFrameEnd,
};

struct LeaveCase {
    const char* name;
    Leave how;
};

class TriggerLeaveTest : public TriggerEventsTest, public ::testing::WithParamInterface<LeaveCase> {};

// The mover stays well inside the 4 m zone throughout, so an exit could come from nothing but the
// switch. After switching off, five steps must bring neither enter nor exit; after switching on,
// both sides must hear a fresh enter, as though they had not met before.
TEST_P(TriggerLeaveTest, NoExitWhenSwitchedOffAndANewEnterWhenBackInside) {
    const Leave how = GetParam().how;
    SceneObject& zone = BoxObject("Zone", Vec3(0.0f), Vec3(4.0f), true);
    SceneObject& mover = BoxObject("Mover", Vec3(0.5f, 0.0f, 0.0f));
    AddBody(mover, BodyDesc{.isKinematic = true});
    EventLog& zoneLog = LogOf(zone);
    EventLog& moverLog = LogOf(mover);
    Steps(3);
    ASSERT_EQ(zoneLog.Shape(), (std::vector<std::string>{"enter", "stay*"}));

    // The two destroy cases ignore the flag, since a destroyed object cannot be switched back on;
    // the test returns before it would call set(true) for them.
    auto set = [&](bool on) {
        switch (how) {
            case Leave::DeactivateMover: mover.SetActive(on); break;
            case Leave::DisableMoverCollider: mover.GetComponent<BoxCollider>()->SetEnabled(on); break;
            case Leave::DeactivateZone: zone.SetActive(on); break;
            case Leave::DisableZoneCollider: zone.GetComponent<BoxCollider>()->SetEnabled(on); break;
            case Leave::DestroyMoverNow: SceneObject::DestroyImmediate(mover); break;
            case Leave::DestroyMoverAtFrameEnd: SceneObject::Destroy(mover); break;
        }
    };
    const bool destroyed = how == Leave::DestroyMoverNow || how == Leave::DestroyMoverAtFrameEnd;
    zoneLog.Clear();
    if (!destroyed) moverLog.Clear();
    set(false);
    Steps(5);
    EXPECT_EQ(zoneLog.Count("exit"), 0);
    EXPECT_EQ(zoneLog.Count("enter"), 0);
    // Destruction at the end of the frame lets that frame's step see the mover once more.
    EXPECT_EQ(zoneLog.Count("stay"), how == Leave::DestroyMoverAtFrameEnd ? 1 : 0);
    // The mover's log is a component of the mover and goes with it, so nothing from here on may
    // run for a destroyed one.
    if (destroyed) return;
    // Google Test builds the message when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(moverLog.entries.empty()) << "mover heard " << moverLog.entries.front().kind;

    set(true);
    Steps(3);
    EXPECT_EQ(zoneLog.Shape(), (std::vector<std::string>{"enter", "stay*"}));
    EXPECT_EQ(zoneLog.Count("enter"), 1);
    EXPECT_EQ(moverLog.Shape(), (std::vector<std::string>{"enter", "stay*"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerLeaveTest,
                         ::testing::Values(LeaveCase{"DeactivateMover", Leave::DeactivateMover},
                                           LeaveCase{"DisableMoverCollider", Leave::DisableMoverCollider},
                                           LeaveCase{"DeactivateZone", Leave::DeactivateZone},
                                           LeaveCase{"DisableZoneCollider", Leave::DisableZoneCollider},
                                           LeaveCase{"DestroyMoverNow", Leave::DestroyMoverNow},
                                           LeaveCase{"DestroyMoverAtFrameEnd", Leave::DestroyMoverAtFrameEnd}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TriggerEventsTest, OffAndOnWithinOneFrameIsANewEnter) {
    SceneObject& zone = BoxObject("Zone", Vec3(0.0f), Vec3(4.0f), true);
    SceneObject& mover = BoxObject("Mover", Vec3(0.0f));
    AddBody(mover, BodyDesc{.isKinematic = true});
    Steps(2);
    // Comparing the active state once per step would miss this change and leave one long run of
    // stays. The second enter shows that going off drops the pair even if the object is back
    // before the next step.
    mover.SetActive(false);
    mover.SetActive(true);
    Steps(2);
    EXPECT_EQ(LogOf(zone).Shape(), (std::vector<std::string>{"enter", "stay*", "enter", "stay*"}));
}

// The zone is told first, and both its log and its Deactivator hear that enter. By the time the
// mover's side is due, the mover is inactive, so it hears nothing, and the zone gets neither a
// stay nor an exit in the later steps.
TEST_F(TriggerEventsTest, HandlerSwitchingTheOtherSideOffStopsThePairSilently) {
    SceneObject& zone = BoxObject("Zone", Vec3(0.0f), Vec3(4.0f), true);
    zone.AddComponent<Deactivator>();
    SceneObject& mover = BoxObject("Mover", Vec3(0.0f));
    AddBody(mover, BodyDesc{.isKinematic = true});
    Steps(3);
    EXPECT_EQ(LogOf(zone).Shape(), (std::vector<std::string>{"enter"}));
    EXPECT_FALSE(mover.ActiveSelf());
    EXPECT_TRUE(LogOf(mover).entries.empty()) << "the pair ended before the mover's turn";
}

// ---- Moving volumes and static zones ----

TEST_F(TriggerEventsTest, VolumeOnAChildOfAMovingBodyMeetsStaticZones) {
    SceneObject& vehicle = BoxObject("Vehicle", Vec3(0.0f, 0.0f, -10.0f));
    Rigidbody& body = AddBody(vehicle, BodyDesc{.useGravity = false});
    SceneObject& volume = vehicle.CreateChild("PickVolume");
    // The volume reaches 3 m to the side, so it takes in the near zone at x = 2 to 3, which the
    // vehicle's own 1 m box passes by.
    volume.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(6.0f), .isTrigger = true});
    volume.AddComponent<EventLog>();
    SceneObject& near = BoxObject("NearZone", Vec3(2.5f, 0.0f, 0.0f), Vec3(1.0f), true);
    SceneObject& far = BoxObject("FarZone", Vec3(30.0f, 0.0f, 0.0f), Vec3(1.0f), true);
    body.SetVelocity(Vec3(0.0f, 0.0f, 10.0f));
    Steps(100);  // 20 m along z, through the near zone's reach

    EXPECT_EQ(LogOf(near).Shape(), (std::vector<std::string>{"enter", "stay*", "exit"}));
    EXPECT_EQ(LogOf(near).entries.front().other, "PickVolume");
    EXPECT_TRUE(LogOf(far).entries.empty());
    // The volume's own object hears it, and so does the body it moves with.
    EXPECT_EQ(LogOf(volume).Shape(), (std::vector<std::string>{"enter", "stay*", "exit"}));
    // A single enter also shows that the volume and the vehicle's box, being on one body, do not
    // report each other.
    EXPECT_EQ(LogOf(vehicle).Shape(), (std::vector<std::string>{"enter", "stay*", "exit"}));
    EXPECT_EQ(LogOf(vehicle).entries.front().other, "NearZone");
    EXPECT_EQ(volume.GetComponent<BoxCollider>()->AttachedRigidbody(), &body);
}

TEST_F(TriggerEventsTest, KinematicVolumeThatFollowsAnObjectMeetsStaticZones) {
    SceneObject& vehicle = BoxObject("Vehicle", Vec3(0.0f, 0.0f, -10.0f));
    AddBody(vehicle, BodyDesc{.useGravity = false}).SetVelocity(Vec3(0.0f, 0.0f, 10.0f));
    SceneObject& follower = BoxObject("Follower", vehicle.transform.Position(), Vec3(4.0f), true);
    AddBody(follower, BodyDesc{.isKinematic = true});
    // The position is copied before the step moves the vehicle, so the follower trails by one
    // step, 0.2 m at 10 m/s.
    follower.AddComponent<Stepper>([&] { follower.transform.SetPosition(vehicle.transform.Position()); });
    // Beside the vehicle's path: only the wider follower reaches it.
    SceneObject& zone = BoxObject("Zone", Vec3(2.2f, 0.0f, 0.0f), Vec3(1.0f), true);
    Steps(100);
    EXPECT_EQ(LogOf(zone).Shape(), (std::vector<std::string>{"enter", "stay*", "exit"}));
    EXPECT_EQ(LogOf(zone).entries.front().other, "Follower");
    int zoneEnters = 0;
    // The follower also surrounds the vehicle and may hear about it, so its whole sequence is no
    // measure here; enters from the zone are picked out by name.
    for (const auto& e : LogOf(follower).entries) zoneEnters += e.kind == "enter" && e.other == "Zone" ? 1 : 0;
    EXPECT_EQ(zoneEnters, 1);
}

TEST_F(TriggerEventsTest, BodyAsleepInsideAZoneStaysInside) {
    Ground();
    SceneObject& zone = BoxObject("Zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(6.0f), true);
    SceneObject& crate = BoxObject("Crate", Vec3(0.0f, 0.5f, 0.0f));
    Rigidbody& body = AddBody(crate);
    Steps(250);  // five seconds; Bullet puts a resting body to sleep after two
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(LogOf(zone).Shape(), (std::vector<std::string>{"enter", "stay*"}));
    // 250 steps inside are one enter and 249 stays, so falling asleep does not interrupt the
    // stays.
    EXPECT_EQ(LogOf(zone).Count("stay"), 249);

    // A zone switched back on around the sleeper still finds it.
    zone.SetActive(false);
    Steps(2);
    zone.SetActive(true);
    // The two steps without the zone log no exit. Its return brings a new enter but must not wake
    // the crate.
    Steps(2);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(LogOf(zone).Shape(), (std::vector<std::string>{"enter", "stay*", "enter", "stay*"}));
}

// Nine steps in the zone give one enter and eight stays. Changing the kind of body midway must
// cost neither a stay nor a second enter.
TEST_F(TriggerEventsTest, SwitchingKinematicInsideAZoneKeepsThePair) {
    SceneObject& zone = BoxObject("Zone", Vec3(0.0f), Vec3(6.0f), true);
    SceneObject& crate = BoxObject("Crate", Vec3(0.0f));
    Rigidbody& body = AddBody(crate, BodyDesc{.useGravity = false});
    Steps(3);
    body.SetKinematic(true);
    Steps(3);
    body.SetKinematic(false);
    Steps(3);
    EXPECT_EQ(LogOf(zone).Shape(), (std::vector<std::string>{"enter", "stay*"}));
    EXPECT_EQ(LogOf(zone).Count("stay"), 8);
}

// ---- Layers ----

TEST_F(TriggerEventsTest, LayerMatrixFiltersTriggerPairs) {
    SceneObject& zone = BoxObject("Zone", Vec3(0.0f), Vec3(4.0f), true);
    zone.SetLayer(9);
    SceneObject& mover = BoxObject("Mover", Vec3(0.0f));
    mover.SetLayer(8);
    AddBody(mover, BodyDesc{.isKinematic = true});
    World().SetLayerCollision(8, 9, false);
    // The matrix is symmetric: set for (8, 9), it reads the same as (9, 8).
    EXPECT_FALSE(World().LayersCollide(9, 8));
    Steps(3);
    EXPECT_TRUE(LogOf(zone).entries.empty());

    World().SetLayerCollision(8, 9, true);
    Steps(2);
    EXPECT_EQ(LogOf(zone).Shape(), (std::vector<std::string>{"enter", "stay*"}));

    // Moving the zone to a layer the mover does not meet ends the pair like leaving it.
    World().SetLayerCollision(8, 10, false);
    // Layers 8 and 10 are closed to each other before the zone moves there, so the next step finds
    // the pair no longer allowed. Unlike switching a side off, this gives an exit; both objects
    // are still active.
    zone.SetLayer(10);
    Steps(2);
    EXPECT_EQ(LogOf(zone).Shape(), (std::vector<std::string>{"enter", "stay*", "exit"}));
}

// ---- Who hears ----

TEST_F(TriggerEventsTest, OnlyEnabledBehavioursHear) {
    SceneObject& zone = BoxObject("Zone", Vec3(0.0f), Vec3(4.0f), true);
    // A second log on the same zone, so the two are offered the same events and the enabled flag
    // is what sets them apart.
    EventLog& silent = zone.AddComponent<EventLog>();
    silent.SetEnabled(false);
    SceneObject& mover = BoxObject("Mover", Vec3(0.0f));
    AddBody(mover, BodyDesc{.isKinematic = true});
    Steps(2);
    EXPECT_EQ(LogOf(zone).Count("enter"), 1);
    EXPECT_TRUE(silent.entries.empty());
}

}  // namespace
