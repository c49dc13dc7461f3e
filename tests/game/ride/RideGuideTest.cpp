/*
 * Checks which stage, target, objective line and speed display the ride guide derives from the
 * state of the ride. Each scene test starts a ride in a chosen mode, changes shared state such as
 * the customer list, the pickCustomer flag or the map path, and then refreshes the guide. Expect
 * compares stage, target, text and distance together, so the tests read as a sequence of state
 * changes and outcomes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "game/ride/RideGuide.h"
#include "tests/game/ride/RideTestScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::GamePlayScript;
using game::PlayerTriggerHandler;
using game::RideGuide;
using game::SpawnHandler;
using Stage = game::RideGuide::Stage;

// The tests' ride with a guide on the controller, its objective line and speedometer bound.
class RideGuideTest : public ridetest::RideFixture {
protected:
    // The first frame comes before Taxi() is used, and the mode is set before the guide is added.
    // The second frame runs with the guide's texts, panels and station list already bound.
    void Start(GamePlayScript::NewGameMode mode) {
        LoadRide();
        Frames(1);
        Ride().NewcurrentMode = mode;
        guide = &world.rideObject->AddComponent<RideGuide>();
        SceneObject& line = SceneObject::Create("ObjectiveLine");
        guide->objectiveText = line.AddComponent<engine::Text>();
        guide->speedText = SceneObject::Create("Speed").AddComponent<engine::Text>();
        guide->speedLimit = ridetest::Hidden("SpeedLimit");
        guide->speedWarning = ridetest::Hidden("SpeedWarning");
        station = &SceneObject::Create("ServiceStationRoutePoint");
        // The station stands 120 m along +z from the taxi, well apart from the customers, who are
        // placed along x.
        station->transform.SetPosition(Taxi().transform.Position() + Vec3(0.0f, 0.0f, 120.0f));
        guide->serviceStations = {engine::Ref<SceneObject>(station)};
        Frames(1);
    }
    // A customer waiting `metres` east of the taxi, as the pick-up zones list them.
    SceneObject& Waiting(float metres) {
        // A negative distance puts the customer on the other side: -25 is 25 m to the west.
        SceneObject& c = Spawner().characters[0].Instantiate(Taxi().transform.Position() + Vec3(metres, 0.0f, 0.0f));
        Ride().customersList.emplace_back(c);
        return c;
    }
    // Height is left out, so a target above or below the taxi adds nothing to the distance.
    float FlatToTaxi(const SceneObject& o) {
        const Vec3 d = o.transform.Position() - Taxi().transform.Position();
        return std::hypot(d.x, d.z);
    }
    // Calls Refresh directly instead of running a frame, so nothing else in the scene moves
    // between the change and the check. Without a target the distance must be exactly 0.
    void Expect(Stage stage, const SceneObject* target) {
        guide->Refresh();
        EXPECT_EQ(guide->CurrentStage(), stage);
        EXPECT_EQ(guide->Target(), target);
        EXPECT_EQ(guide->objectiveText->text, RideGuide::ObjectiveFor(stage));
        if (target) EXPECT_NEAR(guide->TargetDistance(), FlatToTaxi(*target), 0.01f);
        else EXPECT_EQ(guide->TargetDistance(), 0.0f);
    }

    RideGuide* guide = nullptr;
    SceneObject* station = nullptr;
};

TEST_F(RideGuideTest, EveryStageHasItsOwnObjectiveLine) {
    std::vector<std::string> lines;
    for (Stage s : {Stage::Explore, Stage::FindCustomer, Stage::Boarding, Stage::Deliver, Stage::ToStation,
                    Stage::AtServiceStation, Stage::AtGasStation, Stage::Course})
        lines.emplace_back(RideGuide::ObjectiveFor(s));
    // The index checks follow the order of the list above and must come before the sort, which
    // destroys that order.
    EXPECT_EQ(lines[1], "Find a customer");
    EXPECT_EQ(lines[5], "Service station: repair");
    std::sort(lines.begin(), lines.end());
    // std::unique drops only adjacent repeats, hence the sort first; an unchanged end means no two
    // stages share a line.
    EXPECT_EQ(std::unique(lines.begin(), lines.end()), lines.end());
    for (const std::string& l : lines) EXPECT_FALSE(l.empty());
}

TEST_F(RideGuideTest, AWaitingCareerRidePointsAtTheNearestCustomerAndForgetsThoseWhoGo) {
    Start(GamePlayScript::NewGameMode::CareerMode);
    Expect(Stage::FindCustomer, nullptr);
    // The farther customer is listed first and the nearer one has a negative offset, so neither
    // list order nor a signed comparison gives the right answer by chance: 25 m beats 60 m.
    SceneObject& far = Waiting(60.0f);
    SceneObject& near = Waiting(-25.0f);
    Expect(Stage::FindCustomer, &near);
    EXPECT_EQ(guide->WaitingCustomers().size(), 2u);
    SceneObject::DestroyImmediate(near);
    Expect(Stage::FindCustomer, &far);
    // A hidden customer must drop out just as a destroyed one does, although the test never
    // removes either from customersList.
    far.SetActive(false);
    Expect(Stage::FindCustomer, nullptr);
    EXPECT_TRUE(guide->WaitingCustomers().empty());
}

TEST_F(RideGuideTest, ACarriedCustomerBoardsThenLeadsToTheDestination) {
    Start(GamePlayScript::NewGameMode::CareerMode);
    Waiting(30.0f);
    PlayerTriggerHandler::pickCustomer = true;
    // Picked up but with no route yet, the ride has no target.
    Expect(Stage::Boarding, nullptr);

    SceneObject& kerb = SceneObject::Create("Kerb");
    // An offset of 80 and -60 gives a flat distance of 100, as 6400 + 3600 = 10000. The tolerance
    // of 3 below leaves room for the marker's route point, 2 m off its root.
    kerb.transform.SetPosition(Taxi().transform.Position() + Vec3(80.0f, 0.0f, -60.0f));
    Spawner().CustomerFinalPosition = kerb;
    Spawner().mapPath->SetEnabled(true);
    Spawner().SpawnFinalPosition();
    // Must hold before going on, because the zone is dereferenced further down.
    ASSERT_TRUE(Spawner().destinationZone);
    Expect(Stage::Deliver, Spawner().mapPath->Target.Get());
    EXPECT_NEAR(guide->TargetDistance(), 100.0f, 3.0f) << "straight, with no route drawn";

    // The drop zone filled: nobody aboard, the zone gone, customers wait again.
    PlayerTriggerHandler::pickCustomer = false;
    SceneObject::DestroyImmediate(*Spawner().destinationZone);
    Spawner().mapPath->ResetTarget();
    // An empty list must give no target; otherwise the front entry is expected.
    Expect(Stage::FindCustomer, Ride().customersList.empty() ? nullptr : Ride().customersList.front().Get());
}

TEST_F(RideGuideTest, AStationOnTheWayOrUnderTheTaxiComesFirst) {
    Start(GamePlayScript::NewGameMode::FreeMode);
    Expect(Stage::Explore, nullptr);
    // A tap on the map led the line to a station.
    Spawner().mapPath->Target = station;
    Spawner().mapPath->SetEnabled(true);
    Expect(Stage::ToStation, station);
    // An open station panel outranks the route without clearing it, so hiding the panel brings
    // ToStation back with the same target.
    Ride().CheckRepairStatus();
    Expect(Stage::AtServiceStation, nullptr);
    Ride().HideDemagePanel();
    Expect(Stage::ToStation, station);
    Ride().CheckFuleStatus();
    Expect(Stage::AtGasStation, nullptr);
    Ride().HideFuelPanel();
    // A route reset onto the taxi leads nowhere.
    Spawner().mapPath->ResetTarget();
    Expect(Stage::Explore, nullptr);
}

TEST_F(RideGuideTest, TheSpeedometerShowsTheLimitOnlyForACustomerWhoMindsIt) {
    Start(GamePlayScript::NewGameMode::CareerMode);
    SceneObject& customer = Waiting(10.0f);
    // The customer template adds this component, so the lookup finds one.
    auto* wish = customer.GetComponent<game::ClientRequirement>();
    wish->overspeed = true;
    GamePlayScript::clientRequirement = wish;
    guide->Refresh();
    EXPECT_EQ(guide->speedText->text, "0");
    EXPECT_FALSE(guide->speedLimit->ActiveSelf()) << "not aboard yet";
    PlayerTriggerHandler::pickCustomer = true;
    guide->Refresh();
    EXPECT_TRUE(guide->speedLimit->ActiveSelf());
    EXPECT_FALSE(guide->speedWarning->ActiveSelf());
    // 14 m/s is 37.8 on the speedometer, over the 35 the fine starts at.
    SpawnHandler::_rigidbody->SetVelocity(Taxi().transform.Forward() * 14.0f);
    guide->Refresh();
    // The text is the speed cut to a whole number, so 37.8 shows as 37.
    EXPECT_EQ(guide->speedText->text, std::to_string(static_cast<int>(guide->Speed())));
    EXPECT_GE(guide->Speed(), game::kSpeedLimit);
    EXPECT_TRUE(guide->speedWarning->ActiveSelf());
    // The speed is still over the limit here, so only the customer's wish can hide both displays.
    wish->overspeed = false;
    guide->Refresh();
    EXPECT_FALSE(guide->speedLimit->ActiveSelf());
    EXPECT_FALSE(guide->speedWarning->ActiveSelf());
    // ResetStatics does not cover this static, so the test clears it before the customer goes away
    // with the scene.
    GamePlayScript::clientRequirement.Reset();
}

}  // namespace
