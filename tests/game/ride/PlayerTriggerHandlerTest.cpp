/*
 * Drives the vehicle handler's trigger callbacks and checks the stop gauge, the pick-up, the fare,
 * the drop-off and the penalties. TriggerFixture loads the ride and makes zones far from the
 * vehicle, so that a test decides when one is entered, stayed in or left. Stay repeats the
 * physics-step callback at a chosen speed, while the fare, the speeding fines and the hold-ups run
 * through frames and seconds. Part of the state sits in static members such as pickCustomer,
 * clientRequirement and TargetTrans, which tests set directly to skip the steps before.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/passengers/CustomerData.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/SpawnHandler.h"
#include "packages/spline_mover/PathManager.h"
#include "packages/spline_mover/SplineMove.h"
#include "tests/game/ride/RideTestScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::PlayerTriggerHandler;

// The ride scene with its vehicle started, a stop gauge, and helpers to make zones.
class TriggerFixture : public ridetest::RideFixture {
protected:
    void SetUp() override {
        RideFixture::SetUp();
        LoadRide();
        SceneObject& gauge = SceneObject::Create("ParkingGauge");
        gauge.SetActive(false);
        auto& image = gauge.AddComponent<engine::Image>();
        image.SetFillAmount(0.0f);
        // Bound to the ride before the first frame, because the handler takes the gauge over when
        // it starts; the assertion on its parkingImg below checks that.
        Ride().parkingImg = image;
        Frames(1);
        handler = Taxi().GetComponent<PlayerTriggerHandler>();
        ASSERT_NE(handler, nullptr);
        ASSERT_TRUE(handler->parkingImg);
        body = handler->rb.Get();
        ASSERT_NE(body, nullptr);
    }

    // A customer standing far from the vehicle, with its pick zone.
    engine::Collider& Customer(const std::string& name, const char* zoneTag = "Customer") {
        // Returns the collider of the pick zone, not the customer. Tests reach the customer
        // through the zone's parent.
        SceneObject& c = ridetest::CustomerTemplate(name).Instantiate(Vec3(50.0f, 0.0f, 50.0f));
        SceneObject& zone = c.transform.Find("Zone")->Object();
        zone.SetTag(zoneTag);
        return zone.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(2.0f), .isTrigger = true});
    }

    // A bare trigger with a tag and no customer above it, placed 50 metres down so that the
    // vehicle does not meet it by itself.
    engine::Collider& Volume(const char* tag) {
        SceneObject& v = SceneObject::Create(std::string(tag) + "Volume");
        v.transform.SetPosition(Vec3(0.0f, -50.0f, 0.0f));
        v.SetTag(tag);
        return v.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(1.0f), .isTrigger = true});
    }

    // `steps` physics steps inside `zone` at `speed` metres per second.
    void Stay(engine::Collider& zone, int steps, float speed) {
        for (int i = 0; i < steps; ++i) {
            // Set again before each call because the handler reads the speed at that moment. No
            // simulation step runs in between, so the vehicle does not move.
            body->SetVelocity(Vec3(0.0f, 0.0f, speed));
            handler->OnTriggerStay(zone);
        }
    }

    // Runs from 0 for empty to 1 for full.
    float Fill() const { return handler->parkingImg->FillAmount(); }

    PlayerTriggerHandler* handler = nullptr;
    engine::Rigidbody* body = nullptr;
};

// ---- the stop gauge ----

struct GaugeCase {
    const char* zoneTag;
    float speed;  // metres per second
    int steps;
    float fill;
};

class GaugeTest : public TriggerFixture, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeTest, FillsPerPhysicsStepAsTheZoneAllows) {
    const GaugeCase& c = GetParam();
    // A drop zone stands alone, while the other tags need a customer as the zone's parent.
    engine::Collider& zone = std::string(c.zoneTag) == "ReachPoint" ? Volume("ReachPoint") : Customer("Nora", c.zoneTag);
    handler->OnTriggerEnter(zone);
    // A VIP zone fills the gauge without showing it.
    EXPECT_EQ(handler->parkingImg->Object().ActiveSelf(), std::string(c.zoneTag) != "VIP");
    Stay(zone, c.steps, c.speed);
    EXPECT_NEAR(Fill(), c.fill, 1e-4f);
    // No row fills the gauge to 1, so a pick here would have come too early.
    EXPECT_FALSE(PlayerTriggerHandler::pickCustomer);
}

// A customer or VIP step adds 0.05 below 2 metres per second: 10 steps give 0.5, and 4 steps at
// 1.9 give 0.2. At exactly 2.0 nothing is added. A drop step adds 0.01 whatever the speed in these
// rows, so 50 steps at 8.0 give 0.5.
INSTANTIATE_TEST_SUITE_P(
    Zones, GaugeTest,
    ::testing::Values(GaugeCase{"Customer", 0.0f, 10, 0.5f}, GaugeCase{"VIP", 1.9f, 4, 0.2f},
                      GaugeCase{"Customer", 2.0f, 30, 0.0f}, GaugeCase{"Customer", 6.0f, 30, 0.0f},
                      GaugeCase{"ReachPoint", 0.0f, 30, 0.3f}, GaugeCase{"ReachPoint", 8.0f, 50, 0.5f}));

TEST_F(TriggerFixture, LeavingAZoneForfeitsTheProgress) {
    engine::Collider& zone = Customer("Nora");
    handler->OnTriggerEnter(zone);
    // 15 steps of 0.05 make 0.75, close to full but short of a pick-up.
    Stay(zone, 15, 0.0f);
    ASSERT_GT(Fill(), 0.7f);
    handler->OnTriggerExit(zone);
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_FALSE(handler->parkingImg->Object().ActiveSelf());
    handler->OnTriggerEnter(zone);
    Stay(zone, 5, 0.0f);
    // Five new steps give 0.25. Had the old progress been kept, 0.75 + 0.25 would have filled the
    // gauge.
    EXPECT_NEAR(Fill(), 0.25f, 1e-4f);
}

TEST_F(TriggerFixture, AFullGaugeAtACustomerPicksItUp) {
    engine::Collider& zone = Customer("Nora");
    SceneObject& customer = zone.Object().transform.Parent()->Object();
    auto* data = customer.GetComponent<game::CustomerData>();
    // The customer gets a body so that the test can see it made kinematic by the pick-up.
    data->rb = customer.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 70.0f});
    handler->OnTriggerEnter(zone);
    // Exactly the 20 steps of 0.05 that fill the gauge; one fewer would pick nobody.
    Stay(zone, 20, 0.0f);
    EXPECT_TRUE(PlayerTriggerHandler::pickCustomer);
    // It walks through the held vehicle to the door instead of pushing against it.
    EXPECT_TRUE(data->rb->IsKinematic());
    EXPECT_EQ(handler->customer.Get(), &customer);
    EXPECT_EQ(game::GamePlayScript::_currentCustomer.Get(), &customer);
    EXPECT_EQ(game::GamePlayScript::clientRequirement.Get(), customer.GetComponent<game::ClientRequirement>());
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(handler->isAddFair);
    // The zone is switched off with the pick, so the same customer cannot be picked a second time.
    EXPECT_FALSE(zone.Object().ActiveSelf());
    EXPECT_FALSE(handler->parkingImg->Object().ActiveSelf());
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_TRUE(data->move);
    EXPECT_FALSE(data->SeePlayer);
    EXPECT_EQ(data->target, handler->doorPosition);
    EXPECT_EQ(data->SitingPos, handler->SittingPosition);
    EXPECT_TRUE(handler->navPlane->ActiveSelf());
}

TEST_F(TriggerFixture, ASecondZoneWhileCarryingFillsButPicksNobody) {
    engine::Collider& first = Customer("Nora");
    // Staying is enough for a pick-up; entering the zone just shows the gauge.
    Stay(first, 20, 0.0f);
    ASSERT_TRUE(PlayerTriggerHandler::pickCustomer);
    engine::Collider& second = Customer("Omar");
    auto* other = second.Object().transform.Parent()->Object().GetComponent<game::CustomerData>();
    handler->OnTriggerEnter(second);
    Stay(second, 30, 0.0f);
    // The gauge is full but stays so, since it is a pick or leaving the zone that empties it.
    EXPECT_GE(Fill(), 1.0f);
    EXPECT_EQ(handler->customer.Get(), &first.Object().transform.Parent()->Object());
    EXPECT_TRUE(second.Object().ActiveSelf());
    EXPECT_FALSE(other->move);
}

TEST_F(TriggerFixture, AZoneWithoutACustomerAboveItIsReportedAndPicksNobody) {
    engine::Collider& zone = Volume("Customer");
    Stay(zone, 25, 0.0f);
    EXPECT_FALSE(PlayerTriggerHandler::pickCustomer);
    // The zone is switched off although nobody was picked, so it does not try again on the
    // following steps.
    EXPECT_FALSE(zone.Object().ActiveSelf());
}

// ---- the fare ----

struct FareCase {
    // The starting value of DistanceFromFinalPoint, which the handler lowers as the vehicle comes
    // closer.
    int tripLength;
    float distance;  // vehicle to marker, metres
    int fare;
    int threshold;
};

class FareTest : public TriggerFixture, public ::testing::WithParamInterface<FareCase> {};

TEST_P(FareTest, StepsDownTheThresholdAndAddsItsFiftieths) {
    const FareCase& c = GetParam();
    // Keeps the vehicle in place, so that the distance to the marker stays as the row gives it.
    body->SetKinematic(true);
    SceneObject& marker = SceneObject::Create("Marker");
    marker.transform.SetPosition(Taxi().transform.Position() + Vec3(0.0f, 0.0f, c.distance));
    game::SpawnHandler::TargetTrans = marker;
    game::GamePlayScript::DistanceFromFinalPoint = c.tripLength;
    // The fare grows while a customer is aboard and isAddFair is set, so both are switched on by
    // hand.
    PlayerTriggerHandler::pickCustomer = true;
    handler->isAddFair = true;
    // Enough frames for the longest row, where the threshold goes from 120 to 0 in 12 steps.
    Frames(60, 0.02f);
    EXPECT_EQ(handler->tempFair, c.fare);
    EXPECT_EQ(game::GamePlayScript::DistanceFromFinalPoint, c.threshold);
}

// The rows fit a threshold that drops by 10 while it is above the distance and then adds a
// fiftieth of itself in whole numbers. From 120 at distance 0, the values 110 and 100 add 2 each
// and 90 to 50 add 1 each, making 9. At 75.5 it stops at 70 with 2 + 2 + 1 + 1 + 1 = 7. From 59 it
// ends at -1 without adding anything, and at 200 it does not move.
INSTANTIATE_TEST_SUITE_P(Trips, FareTest,
                         ::testing::Values(FareCase{120, 0.0f, 9, 0}, FareCase{59, 0.0f, 0, -1},
                                           FareCase{60, 0.0f, 1, 0}, FareCase{120, 75.5f, 7, 70},
                                           FareCase{120, 200.0f, 0, 120}));

// ---- the drop-off ----

TEST_F(TriggerFixture, AFullDropGaugeLetsTheCustomerOffAndPaysTwoSecondsLater) {
    engine::Collider& zone = Customer("Nora");
    Stay(zone, 21, 0.0f);
    ASSERT_TRUE(PlayerTriggerHandler::pickCustomer);
    auto data = handler->_customerData;
    // Switched off by hand, so that the check below proves the drop-off turns it on again.
    data->SetEnabled(false);
    handler->tempFair = 5;
    engine::Collider& drop = Volume("ReachPoint");
    // A Ref turns false once its object is destroyed, so it can still be asked after the drop zone
    // is gone.
    engine::Ref<SceneObject> dropObject = drop.Object();
    // 100 steps of 0.01 fill the drop gauge, at 5 metres per second, since a drop does not need a
    // slow vehicle.
    Stay(drop, 100, 5.0f);
    EXPECT_FALSE(PlayerTriggerHandler::pickCustomer);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(data->Enabled());
    EXPECT_TRUE(data->moveToExitPoint);
    Frames(1);
    EXPECT_FALSE(dropObject);
    // The checks stand on both sides of two seconds: at 1.9 the vehicle is still held and the
    // customer's rules still apply, and 0.2 later both are released and the fare is cleared.
    RunSeconds(1.9f, 0.02f);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(game::GamePlayScript::clientRequirement);
    RunSeconds(0.2f, 0.02f);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_FALSE(game::GamePlayScript::clientRequirement);
    EXPECT_EQ(handler->tempFair, 0);
    EXPECT_TRUE(handler->carpoints->PointsController->ActiveSelf());
}

// ---- speeding ----

struct SpeedingCase {
    bool objects;
    float seconds;
    int coinsLost;
};

class SpeedingTest : public TriggerFixture, public ::testing::WithParamInterface<SpeedingCase> {};

TEST_P(SpeedingTest, CostsAtMostOncePerThreeSecondsAndOnlyWithACustomerWhoObjects) {
    Store().SetInt("Coins", 500);
    auto& requirement = SceneObject::Create("Client").AddComponent<game::ClientRequirement>();
    requirement.overspeed = GetParam().objects;
    game::GamePlayScript::clientRequirement = requirement;
    const float dt = 1.0f / 50.0f;
    // Adding 0.5 rounds to the nearest frame: 2.9 seconds at 0.02 are 145 frames, and plain
    // truncation could lose one to float error.
    const int frames = static_cast<int>(GetParam().seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
        // The speed is renewed every frame, so that physics cannot slow the vehicle below the
        // limit.
        body->SetVelocity(Vec3(0.0f, 0.0f, 14.0f));  // 37.8 on the speed scale
        Frames(1, dt);
    }
    EXPECT_EQ(500 - Store().GetInt("Coins", 0), GetParam().coinsLost);
}

// The first fine comes at once and the next after three seconds: 20 coins at 0.5 and still 20 at
// 2.9, then 40 at 3.5. A customer who does not object costs nothing.
INSTANTIATE_TEST_SUITE_P(Cases, SpeedingTest,
                         ::testing::Values(SpeedingCase{true, 0.5f, 20}, SpeedingCase{true, 2.9f, 20},
                                           SpeedingCase{true, 3.5f, 40}, SpeedingCase{false, 3.5f, 0}));

// Together with SpeedingTest this places the limit between 32.4 and 37.8 on the speed scale.
TEST_F(TriggerFixture, BelowTheThresholdSpeedingCostsNothing) {
    Store().SetInt("Coins", 500);
    auto& requirement = SceneObject::Create("Client").AddComponent<game::ClientRequirement>();
    requirement.overspeed = true;
    game::GamePlayScript::clientRequirement = requirement;
    for (int i = 0; i < 100; ++i) {
        body->SetVelocity(Vec3(0.0f, 0.0f, 12.0f));  // 32.4
        Frames(1, 0.02f);
    }
    EXPECT_EQ(Store().GetInt("Coins", 0), 500);
}

// ---- traffic hold-ups and hurdles ----

TEST_F(TriggerFixture, TrafficCostsXpOncePerHoldUpAndOnlyWithEnoughStored) {
    // A hold-up costs 50 XP: 120 goes to 70 and then to 20. The last one finds less than 50 and
    // takes nothing, yet it still starts a hold-up.
    Store().SetInt("Total_XP", 120);
    engine::Collider& traffic = Volume("Traffic");
    handler->OnTriggerEnter(traffic);
    EXPECT_EQ(Store().GetInt("Total_XP", 0), 70);
    EXPECT_TRUE(handler->once);
    RunSeconds(5.0f, 0.05f);
    handler->OnTriggerEnter(traffic);
    EXPECT_EQ(Store().GetInt("Total_XP", 0), 70);
    // With the five seconds before, 15.5 have passed, so the fifteen-second hold-up is over and
    // the next contact costs again.
    RunSeconds(10.5f, 0.05f);
    EXPECT_FALSE(handler->once);
    handler->OnTriggerEnter(traffic);
    EXPECT_EQ(Store().GetInt("Total_XP", 0), 20);
    RunSeconds(15.5f, 0.05f);
    handler->OnTriggerEnter(traffic);
    EXPECT_EQ(Store().GetInt("Total_XP", 0), 20);
    EXPECT_TRUE(handler->once);
}

TEST_F(TriggerFixture, TouchingTrafficHoldsItsMoverFifteenSecondsThenLetsItGoOn) {
    engine::Collider& traffic = Volume("Traffic");
    SceneObject& car = traffic.Object();
    auto& path = SceneObject::Create("Route").AddComponent<packages::spline_mover::PathManager>();
    // The route is 200 metres long and the mover does 10 a second, so it is still under way when
    // the test ends.
    path.waypoints = {Vec3(0, 0, 0), Vec3(200, 0, 0)};
    auto& mover = car.AddComponent<packages::spline_mover::SplineMove>();
    mover.pathContainer = path;
    mover.speed = 10.0f;
    mover.StartMove();
    RunSeconds(1.0f, 0.05f);
    handler->OnTriggerEnter(traffic);
    EXPECT_TRUE(mover.IsPaused());
    EXPECT_FALSE(mover.Enabled());
    const float heldAt = mover.Distance();
    // 14.5 seconds lie inside the hold and one more goes past its fifteen, so the release is
    // caught between the checks.
    RunSeconds(14.5f, 0.05f);
    EXPECT_FLOAT_EQ(mover.Distance(), heldAt);
    RunSeconds(1.0f, 0.05f);
    EXPECT_FALSE(mover.IsPaused());
    EXPECT_TRUE(mover.Enabled());
    EXPECT_GT(mover.Distance(), heldAt) << "it goes on from where it was held";
}

TEST_F(TriggerFixture, AHurdleDuringAHoldUpDoesNotFailTheRide) {
    // With no XP to take, the hold-up still has to protect the ride from the hurdle.
    Store().SetInt("Total_XP", 0);
    handler->OnTriggerEnter(Volume("Traffic"));
    engine::Collider& hurdle = Volume("Hurdles");
    handler->OnTriggerEnter(hurdle);
    // Longer than the 1.5 seconds in which a failure shows at the end of this test, so a late one
    // would be seen.
    RunSeconds(2.0f, 0.05f);
    EXPECT_EQ(world.failProbe->enables, 0);
    // 2 + 13.5 seconds end the hold-up, after which the same hurdle does fail the ride.
    RunSeconds(13.5f, 0.05f);
    handler->OnTriggerEnter(hurdle);
    RunSeconds(1.5f, 0.05f);
    EXPECT_EQ(world.failProbe->enables, 1);
}

TEST_F(TriggerFixture, AfterAHurdleFailureTrafficNeitherHoldsUpNorCosts) {
    Store().SetInt("Total_XP", 200);
    handler->OnTriggerEnter(Volume("Hurdles"));
    // Hurdles and traffic share this flag: whichever comes first sets it, and the other then has
    // no effect.
    EXPECT_TRUE(handler->once);
    handler->OnTriggerEnter(Volume("Traffic"));
    EXPECT_EQ(Store().GetInt("Total_XP", 0), 200);
}

TEST_F(TriggerFixture, WaterFailsTheRide) {
    handler->OnTriggerEnter(Volume("water"));
    // The failure shows with a delay, so the probe is read after 1.5 seconds and not right after
    // the contact.
    RunSeconds(1.5f, 0.05f);
    EXPECT_EQ(world.failProbe->enables, 1);
}

}  // namespace
