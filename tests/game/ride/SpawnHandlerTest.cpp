/*
 * Exercises the ride's spawning: where the vehicle starts, what seating a customer sets, how
 * missions and driving tests switch on a layout, how customers come and go at pick-up zones, and
 * what the client panel shows. The fixtures build a small ride scene with LoadRide, and a test
 * that needs other start points or a stored vehicle sets them before that call. Much of the
 * outcome lands in static members of SpawnHandler and GamePlayScript, so the tests read those and
 * the scene objects. Where setup is missing or out of range, they expect a log line and a ride
 * that keeps running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "game/ride/FinalPoint.h"
#include "game/ride/GameConstants.h"
#include "tests/game/ride/RideTestScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::GamePlayScript;
using game::SpawnHandler;
using ridetest::RideFixture;

// Leaves LoadRide to each test, because the start points and the stored vehicle number have to be
// in place before the vehicle is created.
class VehicleStartUpTest : public RideFixture {
protected:
    // Index of the start point the vehicle stands on; -1 when none.
    int StartIndex() {
        const Vec3 p = Taxi().transform.Position();
        // The vehicle stands 0.6 above its point: for a point at (7, 0, -4) it is looked for at
        // (7, 0.6, -4). If two points coincide, the first index is returned.
        for (std::size_t i = 0; i < options.startPoints.size(); ++i)
            if (engine::ApproximatelyEqual(p, options.startPoints[i] + Vec3(0.0f, 0.6f, 0.0f)))
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(VehicleStartUpTest, TheStoredVehicleIsCreatedAtAStartPointAndWired) {
    // Stored before loading, since the start-up picks its template by this number.
    Store().SetInt("CurrentVehicle", 1);
    LoadRide();
    ASSERT_TRUE(SpawnHandler::Selected_Taxi);
    EXPECT_EQ(SpawnHandler::instance.Get(), &Spawner());
    EXPECT_EQ(SpawnHandler::Taxi_number, 1);
    EXPECT_EQ(Taxi().Name(), "Taxi1");
    EXPECT_EQ(Spawner().taxi.Get(), &Taxi());
    const int index = StartIndex();
    ASSERT_GE(index, 0);
    // The index found among the options is used again for the scene's spawn points, which relies
    // on both being in the same order.
    const engine::Transform& start = *Spawner().taxiSpawnPoints->transform.Children()[index];
    EXPECT_TRUE(engine::ApproximatelyEqual(Taxi().transform.Rotation(), start.Rotation()));
    EXPECT_EQ(SpawnHandler::_rigidbody.Get(), Taxi().GetComponent<engine::Rigidbody>());
    ASSERT_TRUE(SpawnHandler::_carcontroller);
    EXPECT_TRUE(SpawnHandler::_carcontroller->Enabled()) << "the template's controller is switched on";
    EXPECT_EQ(Spawner().mapPath.Get(), Taxi().GetComponent<game::DrawMapPath>());
    EXPECT_EQ(world.camera->Target(), &Taxi());
}

TEST_F(VehicleStartUpTest, TheStartPointChangesFromRideToRide) {
    std::set<int> used;
    for (int ride = 0; ride < 12; ++ride) {
        LoadRide();
        // A ride that starts away from the points adds -1 to the set, so one count after the loop
        // covers the twelve rides.
        used.insert(StartIndex());
    }
    EXPECT_EQ(used.count(-1), 0u);
    // The choice varies by chance, hence the many rides: if there were two points drawn evenly,
    // twelve equal draws would come up about once in 2048 runs.
    EXPECT_GT(used.size(), 1u);
}

TEST_F(VehicleStartUpTest, WithOneStartPointTheVehicleAlwaysStartsThere) {
    options.startPoints = {Vec3(7, 0, -4)};
    // Repeated so that a draw reaching past the single point would have several chances to show.
    for (int ride = 0; ride < 5; ++ride) {
        LoadRide();
        EXPECT_EQ(StartIndex(), 0);
    }
}

TEST_F(VehicleStartUpTest, AVehicleNumberWithoutATemplateStopsTheStartUpWithAnErrorLine) {
    Store().SetInt("CurrentVehicle", 5);
    LoadRide();
    EXPECT_FALSE(SpawnHandler::Selected_Taxi);
    EXPECT_TRUE(engine::Log::Contains("no vehicle template for vehicle 5"));
    // The ride has to survive running and failing with no vehicle at all, not just report the
    // missing template.
    RunSeconds(3.0f);
    Ride().LevelFailed();
    // The fail screen comes up with a delay after LevelFailed, so it is looked for only after this
    // wait.
    RunSeconds(1.5f);
    EXPECT_TRUE(Ride().levelfailScreen->ActiveSelf());
}

TEST_F(VehicleStartUpTest, NoStartPointsStopsTheStartUpWithAnErrorLine) {
    // Cleared before loading, so the start-up finds no place to put a vehicle.
    options.startPoints.clear();
    LoadRide();
    EXPECT_FALSE(SpawnHandler::Selected_Taxi);
    EXPECT_TRUE(engine::Log::Contains("no vehicle start points"));
}

// ---- Destination and fare base ----

class DestinationTest : public RideFixture {
protected:
    // Prepares by hand what SpawnFinalPosition works from: a customer whose requirement is the
    // current one, and a kerb as the destination.
    void SetUp() override {
        RideFixture::SetUp();
        LoadRide();
        Frames(2);
        customer = Spawner().characters[0].Instantiate(Vec3(2, 0, 2));
        GamePlayScript::clientRequirement = customer->GetComponent<game::ClientRequirement>();
        SceneObject& destination = SceneObject::Create("Kerb");
        // The offset is sqrt(30.7² + 40.2²), about 50.58 long. The fraction is above one half on
        // purpose, so cutting it off gives 50 where rounding would give 51.
        destination.transform.SetPosition(Taxi().transform.Position() + Vec3(30.7f, 0.0f, 40.2f));
        destination.transform.SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
        Spawner().CustomerFinalPosition = destination;
        // Switched on so that seating the customer can be seen to switch it off.
        Ride().PickPoints->SetActive(true);
    }
    // Finds the placed marker by its name at the top of the scene. It returns null when none has
    // been placed, and the first one when there are several.
    SceneObject* Marker() {
        auto found = Rt().FindByPath("Final Position");
        return found.empty() ? nullptr : found.front();
    }
    engine::Ref<SceneObject> customer;
};

TEST_F(DestinationTest, SeatingPlacesTheMarkerSetsTheFareBaseAndHoldsTheVehicle) {
    // Measured before the call, from the same two positions the fare is based on.
    const float length =
        glm::distance(Taxi().transform.Position(), Spawner().CustomerFinalPosition->transform.Position());
    Spawner().SpawnFinalPosition();
    SceneObject* marker = Marker();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(engine::ApproximatelyEqual(marker->transform.Position(),
                                           Spawner().CustomerFinalPosition->transform.Position()));
    EXPECT_TRUE(engine::ApproximatelyEqual(marker->transform.Rotation(),
                                           Spawner().CustomerFinalPosition->transform.Rotation()));
    EXPECT_EQ(SpawnHandler::TargetTrans.Get(), Spawner().CustomerFinalPosition.Get());
    // The cast drops the fraction, 50.58 becoming 50. The distance left, the total distance and
    // the fare all start from this one whole number.
    const int whole = static_cast<int>(length);
    EXPECT_EQ(GamePlayScript::DistanceFromFinalPoint, whole);
    EXPECT_EQ(GamePlayScript::TotalDistanceFromFinalPoint, whole);
    EXPECT_EQ(GamePlayScript::TotalFair, whole);
    EXPECT_FALSE(Ride().PickPoints->ActiveSelf());
    EXPECT_TRUE(Ride().SmilyObj->ActiveSelf());
    EXPECT_TRUE(Ride().ClientPanel->ActiveSelf());
    // The vehicle is held by making its body kinematic, so it stays put while the panel is up.
    EXPECT_TRUE(SpawnHandler::_rigidbody->IsKinematic());
    EXPECT_FALSE(world.timer->stop) << "the timer resumes";
    // This is the name carried by the first customer template, which SetUp instantiated.
    EXPECT_EQ(world.clientPanel->clientName->text, "Nora");
}

TEST_F(DestinationTest, TheRouteLineAndTheMapMarkerAimAtTheMarkersRoutePoint) {
    Spawner().SpawnFinalPosition();
    SceneObject* marker = Marker();
    ASSERT_NE(marker, nullptr);
    // The route point is the marker's second child. Its name is checked as well, so reordering the
    // marker's children fails here and not somewhere further on.
    SceneObject* routePoint = &marker->transform.Child(1).Object();
    EXPECT_EQ(routePoint->Name(), "RoutePoint");
    EXPECT_EQ(Spawner().mapPath->Target.Get(), routePoint);
    auto* pin = marker->GetComponentInChildren<game::CustomerDestinationTarget>();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->target.Get(), routePoint);
}

TEST_F(DestinationTest, AMarkerWithoutARoutePointIsReportedAndTheRideGoesOn) {
    // This marker has a single child, so there is no second one to serve as the route point.
    Spawner().spawnCube = engine::Template("BareMarker", [](SceneObject& root) { root.CreateChild("DropZone"); });
    engine::Ref<SceneObject> oldTarget = Spawner().mapPath->Target;
    Spawner().SpawnFinalPosition();
    EXPECT_TRUE(engine::Log::Contains("no route point"));
    // The route line keeps its earlier target when the new marker offers none.
    EXPECT_EQ(Spawner().mapPath->Target, oldTarget);
    // The fare is still worked out, so the missing route point costs the ride only its guidance.
    EXPECT_GT(GamePlayScript::TotalFair, 0);
    Frames(3);
}

TEST_F(DestinationTest, NoDestinationYetIsReportedAndPlacesNothing) {
    // Takes away the kerb that SetUp put in place.
    Spawner().CustomerFinalPosition.Reset();
    Spawner().SpawnFinalPosition();
    EXPECT_TRUE(engine::Log::Contains("no destination"));
    EXPECT_EQ(Marker(), nullptr);
}

// ---- Missions and driving tests ----

class MissionTest : public RideFixture {
protected:
    // Builds six layouts of the same shape. The start point comes first because it is looked up as
    // child 0; after it come two customers, one drop point and a prop without a tag.
    void SetUp() override {
        RideFixture::SetUp();
        LoadRide();
        Frames(2);
        for (int i = 0; i <= 5; ++i) {
            SceneObject& layout = SceneObject::Create("Layout" + std::to_string(i));
            SceneObject& start = layout.CreateChild("Start");
            // Each layout gets its own x, 43 for layout 3 for instance, so a vehicle sent to the
            // wrong layout is noticed.
            start.transform.SetPosition(Vec3(40.0f + static_cast<float>(i), 0.6f, -20.0f));
            start.transform.SetEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
            layout.CreateChild("C1").SetTag("Customer");
            layout.CreateChild("C2").SetTag("Customer");
            layout.CreateChild("Drop").SetTag("ReachPoint");
            // Has no tag, so counting children by anything but their tags would give a wrong
            // number.
            layout.CreateChild("Prop");
            // Layouts begin switched off, which makes the one that gets switched on stand out.
            layout.SetActive(false);
            Spawner().missions.emplace_back(layout);
            // Driving tests 0 to 3 share their objects with the missions of the same number.
            if (i <= 3) Spawner().drivingTest.emplace_back(layout);
        }
    }
};

struct MissionCase {
    int level;
    float seconds;
    const char* objective;
};

class MissionLevelTest : public MissionTest, public ::testing::WithParamInterface<MissionCase> {};

TEST_P(MissionLevelTest, AMissionStartsItsTimerLayoutStartPointAndObjective) {
    const MissionCase& c = GetParam();
    Spawner().SpawnMission(c.level);
    SceneObject& layout = *Spawner().missions[c.level];
    EXPECT_TRUE(layout.ActiveSelf());
    // No frame has run since the mission began, so the full time is still there.
    EXPECT_FLOAT_EQ(world.timer->timeVal, c.seconds);
    EXPECT_FALSE(world.timer->stop);
    EXPECT_TRUE(engine::ApproximatelyEqual(Taxi().transform.Position(), layout.transform.Child(0).Position()));
    EXPECT_TRUE(Taxi().ActiveSelf());
    EXPECT_EQ(world.objectiveText->text, c.objective);
    EXPECT_TRUE(Ride().objectiveScreen->ActiveSelf());
    // These come from the tags in the test layout and are therefore the same for each level,
    // whatever number the objective text mentions.
    EXPECT_EQ(Spawner().missionCustomers, 2);
    EXPECT_EQ(Spawner().missionCubes, 1);
}

// The texts are compared character by character, punctuation included, so a change of wording in
// the game has to be made here too.
INSTANTIATE_TEST_SUITE_P(
    Levels, MissionLevelTest,
    ::testing::Values(MissionCase{1, 160.0f, "Hey! Pick and Drop a Customer waiting. Hurry Up!"},
                      MissionCase{2, 160.0f, "Today's Misson! Pick and Drop 2 Customers."},
                      MissionCase{3, 200.0f, "Today's Misson! Pick and Drop 2 Customers."},
                      MissionCase{4, 380.0f, "Give Pick and Drop to 3 Customers."},
                      MissionCase{5, 320.0f, "Final Mission! Provide Pick n Drop to 4 Customers. Thankyou."}));

// The counts are added to and not replaced: two layouts with two customers and one drop point each
// give 4 and 2.
TEST_F(MissionTest, MissionCountsAddUp) {
    Spawner().SpawnMission(1);
    Spawner().SpawnMission(2);
    EXPECT_EQ(Spawner().missionCustomers, 4);
    EXPECT_EQ(Spawner().missionCubes, 2);
}

TEST_F(MissionTest, ADrivingTestMovesTheVehicleAndShowsItsObjectiveWithoutATimer) {
    Spawner().SpawnDrivingTest(3);
    SceneObject& layout = *Spawner().drivingTest[3];
    EXPECT_TRUE(layout.ActiveSelf());
    EXPECT_TRUE(engine::ApproximatelyEqual(Taxi().transform.Position(), layout.transform.Child(0).Position()));
    EXPECT_EQ(world.objectiveText->text, "Pro TEST!Drive Carefully without Colliding anywhere.");
    // A mission starts the timer and counts customers. A driving test does neither, so the timer
    // stays stopped and the count stays at zero even though the layout holds two tagged customers.
    EXPECT_TRUE(world.timer->stop);
    EXPECT_FLOAT_EQ(world.timer->timeVal, 15.0f);
    EXPECT_EQ(Spawner().missionCustomers, 0);
}

TEST_F(MissionTest, LevelsOutsideTheTablesAreReportedAndChangeNothing) {
    // Level 0 is refused although a layout sits at index 0, because missions are numbered from 1.
    // Level 6 is one past the last mission, and 4 one past the last driving test.
    for (int level : {0, 6, -2}) Spawner().SpawnMission(level);
    for (int level : {0, 4}) Spawner().SpawnDrivingTest(level);
    EXPECT_TRUE(engine::Log::Contains("no layout for mission 6"));
    EXPECT_TRUE(engine::Log::Contains("no layout for driving test 4"));
    EXPECT_TRUE(world.timer->stop);
    EXPECT_FALSE(Ride().objectiveScreen->ActiveSelf());
    // No layout may have been switched on by a refused level.
    for (const auto& layout : Spawner().missions) EXPECT_FALSE(layout->ActiveSelf());
}

TEST_F(MissionTest, FixedPickPointsGetOneCustomerEachStartingWithTemplateC) {
    SceneObject& root = SceneObject::Create("FixedPoints");
    for (int i = 0; i < 3; ++i)
        root.CreateChild("P" + std::to_string(i)).transform.SetPosition(Vec3(5.0f * static_cast<float>(i), 0.0f, 9.0f));
    Spawner().CharacterPickPoints = {root};
    Spawner().C = 4;
    Spawner().SpawnCharacter();
    ASSERT_EQ(Ride().customersList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SceneObject& customer = *Ride().customersList[i];
        EXPECT_EQ(customer.Name(), "Customer");
        // Customers are listed in the order of the points, so list index and child index match;
        // the points stand at x 0, 5 and 10.
        EXPECT_TRUE(engine::ApproximatelyEqual(customer.transform.Position(), root.transform.Child(i).Position()));
    }
    // Each point in turn becomes the current spawn point, which leaves the last one here.
    EXPECT_EQ(Spawner().customerSpawnPoints.Get(), &root.transform.Child(2).Object());
    EXPECT_GE(Spawner().C, 0);
    EXPECT_LT(Spawner().C, 9);
}

TEST_F(MissionTest, TheFirstFixedCustomerUsesTheStartingTemplate) {
    // The tag marks this template, so the customer made from it can be told apart from the others.
    Spawner().characters[6] = engine::Template("Special", [](SceneObject& root) { root.SetTag("VIP"); });
    SceneObject& root = SceneObject::Create("FixedPoints");
    root.CreateChild("P0");
    Spawner().CharacterPickPoints = {root};
    Spawner().C = 6;
    Spawner().SpawnCharacter();
    ASSERT_EQ(Ride().customersList.size(), 1u);
    EXPECT_TRUE(Ride().customersList[0]->CompareTag("VIP"));
}

// ---- Pick-up zones ----

class PickZoneTest : public RideFixture {
protected:
    void SetUp() override {
        RideFixture::SetUp();
        LoadRide();
        Frames(2);
        // Holds the vehicle where a test puts it, so neither gravity nor a collision carries it
        // off between frames.
        SpawnHandler::_rigidbody->SetKinematic(true);
        SceneObject& zoneObject = SceneObject::Create("Zone");
        zoneObject.SetTag("FinalPositionPath");
        zoneObject.transform.SetPosition(Vec3(60.0f, 1.0f, 60.0f));
        zoneObject.transform.SetEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
        zoneObject.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(2.0f), .isTrigger = true});
        zone = zoneObject.AddComponent<game::FinalPoint>();
        SceneObject& controllerObject = SceneObject::Create("Controller");
        controllerObject.AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
        // With the zone at (60, 1, 60), a vehicle at (55, 0.6, 55) is about 7.1 away and inside
        // the radius of 10, while one at the origin is about 85 away and well outside.
        controllerObject.AddComponent<engine::SphereCollider>(
            engine::SphereColliderDesc{.radius = 10.0f, .isTrigger = true});
        controller = controllerObject.AddComponent<game::PointsController>();
        MoveTaxi(Vec3(0.0f, 0.6f, 0.0f));
    }
    // The extra frames let the controller catch up with the vehicle and the trigger overlaps be
    // reported before a test looks at the outcome.
    void MoveTaxi(Vec3 p) {
        Taxi().transform.SetPosition(p);
        Frames(3);
    }
    engine::Ref<game::FinalPoint> zone;
    engine::Ref<game::PointsController> controller;
};

TEST_F(PickZoneTest, TheControllerTakesItsTagAndLayerAndFollowsTheVehicle) {
    EXPECT_TRUE(controller->Object().CompareTag("PickController"));
    EXPECT_EQ(controller->Object().Layer(), 25);
    MoveTaxi(Vec3(-30.0f, 0.6f, 12.0f));
    EXPECT_TRUE(engine::ApproximatelyEqual(controller->ObjectTransform().Position(), Vec3(-30.0f, 0.6f, 12.0f)));
}

TEST_F(PickZoneTest, AZoneInReachGetsOneCustomerWhoGoesWhenTheZoneLeavesReach) {
    MoveTaxi(Vec3(55.0f, 0.6f, 55.0f));
    ASSERT_TRUE(zone->CurrentCustomer);
    // Keeps hold of the first customer so that its removal can be watched; the reference turns
    // empty once the object is destroyed.
    engine::Ref<SceneObject> first = zone->CurrentCustomer;
    EXPECT_TRUE(engine::ApproximatelyEqual(first->transform.Position(), zone->ObjectTransform().Position()));
    EXPECT_TRUE(engine::ApproximatelyEqual(first->transform.Rotation(), zone->ObjectTransform().Rotation()));
    ASSERT_EQ(Ride().customersList.size(), 1u);
    EXPECT_EQ(Ride().customersList[0], first);
    MoveTaxi(Vec3(0.0f, 0.6f, 0.0f));
    EXPECT_FALSE(first) << "destroyed when its zone left the volume";
    // Coming back into reach fills the zone again with a new customer.
    MoveTaxi(Vec3(55.0f, 0.6f, 55.0f));
    EXPECT_TRUE(zone->CurrentCustomer);
    EXPECT_NE(zone->CurrentCustomer, first);
}

TEST_F(PickZoneTest, AZoneThatStillHasItsCustomerGetsNoSecondOne) {
    SceneObject& waiting = SceneObject::Create("Waiting");
    // Put there by hand and not added to the list, so an empty list afterwards shows that nobody
    // was spawned.
    zone->CurrentCustomer = waiting;
    MoveTaxi(Vec3(55.0f, 0.6f, 55.0f));
    EXPECT_EQ(zone->CurrentCustomer.Get(), &waiting);
    EXPECT_TRUE(Ride().customersList.empty());
}

TEST_F(PickZoneTest, OnlyTheFirstNineTemplatesWaitAtZones) {
    Spawner().characters.push_back(engine::Template("Tenth", [](SceneObject& root) { root.SetTag("Tenth"); }));
    // The template is drawn by chance. If a tenth took an even part in the draw, forty rounds
    // would miss it only about 1.5 times in a hundred.
    for (int i = 0; i < 40; ++i) {
        MoveTaxi(Vec3(55.0f, 0.6f, 55.0f));
        ASSERT_TRUE(zone->CurrentCustomer);
        EXPECT_FALSE(zone->CurrentCustomer->CompareTag("Tenth"));
        // Leaving reach sends the customer away, so the next round draws again.
        MoveTaxi(Vec3(0.0f, 0.6f, 0.0f));
    }
}

TEST_F(PickZoneTest, TooFewTemplatesIsReportedAndSpawnsNothing) {
    // One short of the nine templates a zone draws from.
    Spawner().characters.resize(8);
    MoveTaxi(Vec3(55.0f, 0.6f, 55.0f));
    EXPECT_FALSE(zone->CurrentCustomer);
    EXPECT_TRUE(engine::Log::Contains("fewer than nine customer templates"));
}

// ---- Client panel ----

struct PanelCase {
    // The first pair is what the customer objects to, the second pair which notices should be
    // showing afterwards.
    bool overspeed;
    bool redlight;
    bool overspeedShown;
    bool redlightShown;
};

class ClientPanelTest : public RideFixture, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ClientPanelTest, TheNoticesFollowTheCustomersObjections) {
    LoadRide();
    Frames(1);
    SceneObject& customer = Spawner().characters[0].Instantiate();
    auto* requirement = customer.GetComponent<game::ClientRequirement>();
    requirement->overspeed = GetParam().overspeed;
    requirement->redlightPanelty = GetParam().redlight;
    requirement->clientName = "Mei";
    requirement->clientType = "Tourist";
    GamePlayScript::clientRequirement = requirement;
    // Both notices start shown, so "unchanged" is visible.
    world.clientPanel->Overspeed->SetActive(true);
    world.clientPanel->redlight->SetActive(true);
    // Switching the panel on is what makes it read the current requirement, so the customer has to
    // be filled in before this line.
    Ride().ClientPanel->SetActive(true);
    EXPECT_EQ(world.clientPanel->Overspeed->ActiveSelf(), GetParam().overspeedShown);
    EXPECT_EQ(world.clientPanel->redlight->ActiveSelf(), GetParam().redlightShown);
    EXPECT_EQ(world.clientPanel->clientName->text, "Mei");
    EXPECT_EQ(world.clientPanel->clientType->text, "Tourist");
}

// With both objections the speeding notice wins and the red light notice is hidden. With one, only
// its own notice shows. With none, both are left as they were, which here means shown.
INSTANTIATE_TEST_SUITE_P(Objections, ClientPanelTest,
                         ::testing::Values(PanelCase{true, true, true, false}, PanelCase{true, false, true, false},
                                           PanelCase{false, true, false, true}, PanelCase{false, false, true, true}));

TEST_F(RideFixture, AnEnabledRequirementBecomesTheLastCustomersNameAndKind) {
    LoadRide();
    SceneObject& customer = Spawner().characters[0].Instantiate();
    EXPECT_EQ(game::ClientRequirement::_clientName, "Nora");
    auto* requirement = customer.GetComponent<game::ClientRequirement>();
    // The statics are filled when the component is enabled, so the new name and kind are written
    // while it is off and picked up as it comes back on.
    requirement->SetEnabled(false);
    requirement->clientName = "Omar";
    requirement->clientType = "Chef";
    requirement->SetEnabled(true);
    EXPECT_EQ(game::ClientRequirement::_clientName, "Omar");
    EXPECT_EQ(game::ClientRequirement::_clientType, "Chef");
}

}  // namespace
