/*
 * Exercises the small helper components of the game world: showing and culling by distance, timed
 * removal, spawning from a template, water that ends the ride, followers, and an editing aid for
 * colliders. Each test builds the few objects its component needs, lets simulated time run and
 * checks active flags, positions, counts or log text. Timed checks come in pairs, one shortly
 * before the due moment and one shortly after. The culling tests share a traffic manager, which
 * supplies the player's position and keeps the live counts, while the water tests need a loaded
 * ride with its fail screen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Mesh.h"
#include "game/world/ActiveObject.h"
#include "game/world/DestroyObject.h"
#include "game/world/DistanceCuller.h"
#include "game/world/Instiateobject.h"
#include "game/world/ObjectBuilderScript.h"
#include "game/world/SyncRotation.h"
#include "game/world/follow_player.h"
#include "game/world/waterScript.h"
#include "packages/traffic/TrafficManager.h"
#include "tests/game/ride/RideTestScene.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using packages::traffic::TrafficManager;
using testsupport::RuntimeFixture;

// Objects built between Begin and End are placed (and created) together.
SceneObject& Built(const std::function<SceneObject&()>& make) {
    // Useful where fields are set right after AddComponent and have to be in place when the object
    // comes to life.
    engine::Runtime::Current().BeginBuild();
    SceneObject& o = make();
    engine::Runtime::Current().EndBuild();
    return o;
}

// ---- ActiveObject ----

struct ShowCase {
    // The limit is set to 10 in the test. The rows 9.99 and 10 show that the comparison is strict:
    // at exactly the limit the child is hidden.
    float cameraDistance;
    bool shown;
};

class ActiveObjectTest : public ridetest::RideFixture, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ActiveObjectTest, TheSecondChildShowsOnlyWhileTheCameraIsNearer) {
    LoadRide();
    SceneObject& cam = SceneObject::Create("Cam");
    Ride().Cam = cam;
    Ride().Distance = 10;
    SceneObject& holder = SceneObject::Create("Lamp");
    holder.transform.SetPosition(Vec3(100.0f, 0.0f, 0.0f));
    holder.CreateChild("First");
    SceneObject& second = holder.CreateChild("Second");
    // The child starts in the opposite of the expected state, so the test passes only if the
    // component really switches it.
    second.SetActive(!GetParam().shown);
    holder.AddComponent<game::ActiveObject>();
    // The camera shares the holder's x and y, so the z offset is the whole distance.
    cam.transform.SetPosition(Vec3(100.0f, 0.0f, GetParam().cameraDistance));
    Frames(2);
    EXPECT_EQ(second.ActiveSelf(), GetParam().shown);
    EXPECT_TRUE(holder.transform.Child(0).Object().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Distances, ActiveObjectTest,
                         ::testing::Values(ShowCase{0.0f, true}, ShowCase{9.99f, true}, ShowCase{10.0f, false},
                                           ShowCase{25.0f, false}));

// ---- DistanceCuller ----

class DistanceCullerTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        player = SceneObject::Create("Player");
        manager = SceneObject::Create("Traffic").AddComponent<TrafficManager>();
        manager->player = player;
    }
    // A pedestrian root at `position` with its culler.
    game::DistanceCuller& Pedestrian(Vec3 position, const std::function<void(game::DistanceCuller&)>& setup = {}) {
        // The optional setup runs inside the build and after the defaults, so it can override them
        // or disable the culler before it starts.
        SceneObject& root = Built([&]() -> SceneObject& {
            SceneObject& r = SceneObject::Create("Pedestrian");
            r.transform.SetPosition(position);
            auto& c = r.AddComponent<game::DistanceCuller>();
            c.myRoot = r;
            c.human = true;
            if (setup) setup(c);
            return r;
        });
        return *root.GetComponent<game::DistanceCuller>();
    }
    engine::Ref<SceneObject> player;
    engine::Ref<TrafficManager> manager;
};

TEST_F(DistanceCullerTest, APedestrianFartherThanTheClearDistanceIsCulledAtTheFirstFrame) {
    // The player is left where it was created, so x is the distance, and the two pedestrians lie
    // one unit either side of 150.
    auto& near = Pedestrian(Vec3(149.0f, 0.0f, 0.0f));
    auto& far = Pedestrian(Vec3(151.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_TRUE(near.Object().ActiveSelf());
    EXPECT_FALSE(far.Object().ActiveSelf());
}

struct KeepCase {
    const char* name;
    bool isStaticMan;
    bool isAuto;
};

class DistanceCullerKeepTest : public DistanceCullerTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(DistanceCullerKeepTest, StaticAndAutomaticOnesAreNeverCulled) {
    auto& c = Pedestrian(Vec3(500.0f, 0.0f, 0.0f), [](game::DistanceCuller& culler) {
        culler.isStaticMan = GetParam().isStaticMan;
        culler.isAuto = GetParam().isAuto;
    });
    // Ten seconds cover several of the two-second checks, not just the first.
    RunSeconds(10.0f);
    EXPECT_TRUE(c.Object().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DistanceCullerKeepTest,
                         ::testing::Values(KeepCase{"StaticMan", true, false}, KeepCase{"Auto", false, true}),
                         [](const ::testing::TestParamInfo<KeepCase>& p) { return std::string(p.param.name); });

TEST_F(DistanceCullerTest, TheCheckRepeatsEveryTwoSeconds) {
    auto& c = Pedestrian(Vec3(20.0f, 0.0f, 0.0f));
    Frames(1);
    // The pedestrian passed its first check at 20 units and is now 320 away. It must survive until
    // the next check, which falls between the 1.8 s and 2.2 s marks.
    player->transform.SetPosition(Vec3(-300.0f, 0.0f, 0.0f));
    RunSeconds(1.8f);
    EXPECT_TRUE(c.Object().ActiveSelf());
    RunSeconds(0.4f);
    EXPECT_FALSE(c.Object().ActiveSelf());
}

TEST_F(DistanceCullerTest, NoPlayerPositionEndsTheChecks) {
    // Clearing the reference is not enough, because the manager also searches by tag. A tag that
    // nothing carries makes that search fail too.
    manager->player.Reset();
    manager->playerTag = "NobodyHasThisTag";
    auto& c = Pedestrian(Vec3(500.0f, 0.0f, 0.0f));
    RunSeconds(1.0f);
    EXPECT_TRUE(c.Object().ActiveSelf());
    // With the player back, a check would cull this pedestrian at 500 units. Six seconds would
    // have held three of them, so its survival proves that the repetition has stopped.
    manager->player = player;
    RunSeconds(6.0f);
    EXPECT_TRUE(c.Object().ActiveSelf()) << "the checks ended when there was no player";
}

TEST_F(DistanceCullerTest, TheManagerFindsThePlayerByTagWhenNotGiven) {
    manager->player.Reset();
    SceneObject& tagged = SceneObject::Create("Taxi");
    tagged.SetTag("Player");
    tagged.transform.SetPosition(Vec3(0.0f, 0.0f, 400.0f));
    // The pedestrian stands beside the fixture's untagged player and 400 units from the tagged
    // taxi, so it is culled only if the taxi was the one found.
    auto& c = Pedestrian(Vec3(0.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_FALSE(c.Object().ActiveSelf());
}

TEST_F(DistanceCullerTest, DisablingLeavesTheLiveCountsWhichNeverGoBelowZero) {
    // The counts are raised by hand to one pedestrian and two vehicles, so each decrease below can
    // be told apart.
    manager->AddPedestrian();
    manager->AddVehicle();
    manager->AddVehicle();
    auto& human = Pedestrian(Vec3(1.0f, 0.0f, 0.0f));
    auto& car = Pedestrian(Vec3(2.0f, 0.0f, 0.0f), [](game::DistanceCuller& culler) {
        culler.human = false;
        culler.vehicle = true;
    });
    Frames(1);
    human.SetEnabled(false);
    EXPECT_EQ(manager->LivePedestrians(), 0);
    EXPECT_EQ(manager->LiveVehicles(), 2);
    // Switching the same culler on and off again must leave the count at 0 and not take it to -1.
    human.SetEnabled(true);
    human.SetEnabled(false);
    EXPECT_EQ(manager->LivePedestrians(), 0);
    // Switching the object off disables its culler as well, so the vehicle count drops from 2 to 1
    // without a direct SetEnabled call.
    car.Object().SetActive(false);
    EXPECT_EQ(manager->LiveVehicles(), 1);
}

TEST_F(DistanceCullerTest, ACullerThatStartsDisabledCountsNothingUntilEnabled) {
    manager->AddPedestrian();
    // Disabled during the build, so the culler is never active before the test enables it.
    auto& c = Pedestrian(Vec3(500.0f, 0.0f, 0.0f), [](game::DistanceCuller& culler) { culler.SetEnabled(false); });
    RunSeconds(3.0f);
    EXPECT_TRUE(c.Object().ActiveSelf());
    EXPECT_EQ(manager->LivePedestrians(), 1);
    // Enabling starts the checks, and the first one culls at once. That switches the object off,
    // which in turn takes the pedestrian count from 1 to 0.
    c.SetEnabled(true);
    Frames(1);
    EXPECT_FALSE(c.Object().ActiveSelf());
    EXPECT_EQ(manager->LivePedestrians(), 0);
}

// ---- Timed removal ----

TEST_F(RuntimeFixture, DestroyObjectRemovesItsObjectAfterItsTime) {
    // Held through a Ref because it turns false once the object is destroyed, whereas a plain
    // reference would dangle.
    engine::Ref<SceneObject> o = SceneObject::Create("Debris");
    o->AddComponent<game::DestroyObject>().time = 3.0f;
    RunSeconds(2.9f);
    EXPECT_TRUE(o);
    RunSeconds(0.2f);
    EXPECT_FALSE(o);
}

// The two components name their delay differently and store it as float or int, so each case
// brings its own function to add the component and set it.
struct DeactivateCase {
    const char* name;
    std::function<void(SceneObject&, int)> add;
};

class DeactivateAfterTest : public RuntimeFixture, public ::testing::WithParamInterface<DeactivateCase> {};

TEST_P(DeactivateAfterTest, DeactivatesAfterItsDelayCountedFromTheLatestEnable) {
    SceneObject& o = Built([&]() -> SceneObject& {
        SceneObject& made = SceneObject::Create("Popup");
        GetParam().add(made, 3);
        return made;
    });
    // A timer left over from the first enable would fire at 3 s, before the check at 4.5 s.
    // Counted from the second enable at 2 s, the delay ends at 5 s, between the checks at 4.5 s
    // and 5.2 s.
    RunSeconds(1.0f);
    o.SetActive(false);
    RunSeconds(1.0f);
    o.SetActive(true);
    RunSeconds(2.5f);  // 4.5 s after the first enable, 2.5 s after the second
    EXPECT_TRUE(o.ActiveSelf());
    RunSeconds(0.7f);
    EXPECT_FALSE(o.ActiveSelf());
    // This time the component itself had switched the object off. A new enable must again give the
    // full 3 s: still on at 2.8 s, off by 3.2 s.
    o.SetActive(true);
    RunSeconds(2.8f);
    EXPECT_TRUE(o.ActiveSelf());
    RunSeconds(0.4f);
    EXPECT_FALSE(o.ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Components, DeactivateAfterTest,
                         ::testing::Values(DeactivateCase{"DestroyAfter",
                                                          [](SceneObject& o, int s) {
                                                              o.AddComponent<game::DestroyAfter>().DeactiveAfter =
                                                                  static_cast<float>(s);
                                                          }},
                                           DeactivateCase{"objdisable",
                                                          [](SceneObject& o, int s) {
                                                              o.AddComponent<game::objdisable>().time = s;
                                                          }}),
                         [](const ::testing::TestParamInfo<DeactivateCase>& p) { return std::string(p.param.name); });

TEST_F(RuntimeFixture, PausedTimeHoldsTheDeactivation) {
    SceneObject& o = Built([]() -> SceneObject& {
        SceneObject& made = SceneObject::Create("Popup");
        made.AddComponent<game::DestroyAfter>().DeactiveAfter = 1.0f;
        return made;
    });
    // At scale 0 game time stands still, so even five times the delay must not use up any of it.
    engine::Time::SetScale(0.0f);
    RunSeconds(5.0f);
    EXPECT_TRUE(o.ActiveSelf());
    engine::Time::SetScale(1.0f);
    // The whole second is still to run after the pause, and 1.1 s covers it.
    RunSeconds(1.1f);
    EXPECT_FALSE(o.ActiveSelf());
}

// ---- Creation ----

TEST_F(RuntimeFixture, InstiateobjectCreatesOneCopyInItsPlaceUnderItsParent) {
    SceneObject& parent = SceneObject::Create("Block");
    parent.transform.SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    SceneObject& spot = Built([&]() -> SceneObject& {
        SceneObject& s = parent.CreateChild("Spot");
        // Under a parent at x 10 this is (10, 0, 4) in the world. The offset and the 90 degree
        // turn make a copy placed with mixed-up local and world values fail the comparison.
        s.transform.SetLocalPosition(Vec3(0.0f, 0.0f, 4.0f));
        s.transform.SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
        s.AddComponent<game::Instiateobject>().Object =
            engine::Template("Tree", [](SceneObject& root) { root.CreateChild("Crown"); });
        return s;
    });
    Frames(3);
    // The two children are the spot itself and one tree. Three frames have run, so a component
    // that spawned on each frame would give a higher count.
    ASSERT_EQ(parent.transform.ChildCount(), 2);
    SceneObject& copy = parent.transform.Child(1).Object();
    EXPECT_EQ(copy.Name(), "Tree");
    EXPECT_TRUE(engine::ApproximatelyEqual(copy.transform.Position(), spot.transform.Position()));
    EXPECT_TRUE(engine::ApproximatelyEqual(copy.transform.Rotation(), spot.transform.Rotation()));
}

TEST_F(RuntimeFixture, InstiateobjectWithoutATemplateSaysSo) {
    SceneObject::Create("Spot").AddComponent<game::Instiateobject>();
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("has no template"));
}

// ---- Water ----

class WaterTest : public ridetest::RideFixture {
protected:
    void SetUp() override {
        RideFixture::SetUp();
        // The ride is loaded first because the water tests read its fail screen.
        LoadRide();
        Frames(2);
        SceneObject& water = SceneObject::Create("Canal");
        water.SetTag("water");
        water.transform.SetPosition(Vec3(0.0f, -20.0f, 0.0f));
        // The box is 6 units high around y -20, so it reaches from -23 to -17. Fallers start at
        // -40, clear of it.
        water.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(6.0f), .isTrigger = true});
        water.AddComponent<game::waterScript>();
    }
    SceneObject& Faller(const char* tag) {
        SceneObject& o = SceneObject::Create(std::string("Faller") + tag);
        o.SetTag(tag);
        o.transform.SetPosition(Vec3(0.0f, -40.0f, 0.0f));
        // Kinematic and without gravity, the faller moves only when a test sets its position, so
        // the moment of entry is exact.
        o.AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
        o.AddComponent<engine::SphereCollider>();
        return o;
    }
};

TEST_F(WaterTest, ThePlayerPlungingInEndsTheRide) {
    SceneObject& faller = Faller("Player");
    Frames(2);
    faller.transform.SetPosition(Vec3(0.0f, -20.0f, 0.0f));
    Frames(2);
    // The screen comes with a delay: it is still hidden two frames after the plunge and visible
    // after another 1.1 s.
    EXPECT_FALSE(Ride().levelfailScreen->ActiveSelf());
    RunSeconds(1.1f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
}

TEST_F(WaterTest, OthersInTheWaterChangeNothing) {
    SceneObject& faller = Faller("People");
    Frames(2);
    faller.transform.SetPosition(Vec3(0.0f, -20.0f, 0.0f));
    // Longer than the wait that brings up the screen for the player, so a late reaction would be
    // noticed as well.
    RunSeconds(2.0f);
    EXPECT_FALSE(Ride().levelfailScreen->ActiveSelf());
}

TEST_F(WaterTest, WaterAndTheVehiclesOwnFailureTogetherShowTheScreenOnce) {
    SceneObject& faller = Faller("Player");
    Frames(2);
    faller.transform.SetPosition(Vec3(0.0f, -20.0f, 0.0f));
    Frames(2);
    // The second failure arrives while the one from the water is still waiting to show the screen.
    // The probe counts how often the screen is enabled, so a repeat would read 2.
    Ride().LevelFailed();
    RunSeconds(2.0f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
    EXPECT_EQ(world.failProbe->enables, 1);
}

// ---- Followers ----

TEST_F(RuntimeFixture, SyncRotationCopiesTheWorldRotation) {
    SceneObject& tyre = SceneObject::Create("Tyre");
    tyre.transform.SetEulerAngles(Vec3(10.0f, 20.0f, 30.0f));
    SceneObject& parent = SceneObject::Create("Frame");
    // The turned parent matters: writing the tyre's rotation into the rim's local rotation would
    // leave the rim 45 degrees off.
    parent.transform.SetEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
    SceneObject& rim = parent.CreateChild("Rim");
    rim.AddComponent<game::SyncRotation>().tyremesh = tyre;
    Frames(1);
    EXPECT_TRUE(engine::ApproximatelyEqual(rim.transform.Rotation(), tyre.transform.Rotation()));
}

TEST_F(RuntimeFixture, FollowPlayerStaysAboveAndBesideThePlayerAndLogsItsX) {
    SceneObject& player = SceneObject::Create("Player");
    player.transform.SetPosition(Vec3(12.5f, 3.0f, -7.0f));
    SceneObject& camera = SceneObject::Create("TopCamera");
    camera.AddComponent<game::follow_player>().player = player;
    Frames(1);
    // The expected place is 5 units to the side and 7 above the player, with the same z: 12.5 + 5
    // is 17.5 and 3 + 7 is 10.
    EXPECT_TRUE(engine::ApproximatelyEqual(camera.transform.Position(), Vec3(17.5f, 10.0f, -7.0f)));
    EXPECT_TRUE(engine::Log::Contains("12.5"));
}

// ---- Editing aid ----

TEST_F(RuntimeFixture, ObjectBuilderFillsMissingCollisionMeshesAndClearsChildren) {
    // Two different meshes let the test tell a collider that was filled from one that was
    // replaced.
    auto box = engine::Mesh::Box(Vec3(2.0f));
    auto plane = engine::Mesh::Plane();
    SceneObject& bare = SceneObject::Create("Bare");
    // This collider has no mesh and should take the box from its filter. The other already has the
    // plane, while its filter offers the box.
    auto& bareCollider = bare.AddComponent<engine::MeshCollider>();
    bare.AddComponent<engine::MeshFilter>(box);
    SceneObject& meshed = SceneObject::Create("Meshed");
    meshed.AddComponent<engine::MeshFilter>(box);
    auto& meshedCollider = meshed.AddComponent<engine::MeshCollider>(engine::MeshColliderDesc{.mesh = plane});
    // Kept as references so that the test can see the pieces disappear.
    std::vector<engine::Ref<SceneObject>> children;
    for (int i = 0; i < 3; ++i) children.emplace_back(bare.CreateChild("Piece" + std::to_string(i)));
    auto& builder = SceneObject::Create("Builder").AddComponent<game::ObjectBuilderScript>();

    builder.BuildObject();
    // The two entries match Bare and Meshed. The pieces carry neither a mesh filter nor a
    // collider.
    EXPECT_EQ(builder.Parent.size(), 2u);
    EXPECT_EQ(bareCollider.Mesh(), box);
    EXPECT_EQ(meshedCollider.Mesh(), plane);

    // No frame runs between this call and the checks, so a removal put off to the end of the frame
    // would fail. The parent objects themselves must stay.
    builder.ReomveAllObject();
    EXPECT_EQ(bare.transform.ChildCount(), 0);
    for (const auto& child : children) EXPECT_FALSE(child) << "removed at once";
    EXPECT_TRUE(meshed.ActiveSelf());
}

}  // namespace
