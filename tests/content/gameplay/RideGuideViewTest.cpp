#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/city/CityBuilder.h"
#include "content/gameplay/RideTargetArrow.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/FinalPoint.h"
#include "game/ride/MapPositions.h"
#include "game/ride/RideGuide.h"
#include "game/ride/SpawnHandler.h"
#include "packages/minimap/Minimap.h"
#include "tests/content/gameplay/RideUiFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using game::GamePlayScript;
using game::RideGuide;

// The real ride at 16:9, its taxi parked down the street from the first pick-up zone: near
// enough for customers to wait round it, not in a zone, where it would pick one up.
class RideGuideView : public ridetest::RideUiFixture {
protected:
    void Start(int mode) {
        StartRide(mode);
        guide = RideGuide::instance.Get();
        ASSERT_NE(guide, nullptr);
        SceneObject& taxi = *game::SpawnHandler::Selected_Taxi;
        const content::GroundPose& kerb = content::SharedCityLayout().zones[0].dropPoint;
        taxi.transform.SetPosition(kerb.position + content::DirectionOf(kerb.yaw) * 20.0f + Vec3(0.0f, 0.4f, 0.0f));
        taxi.transform.SetRotation(engine::EulerDegrees(0.0f, kerb.yaw, 0.0f));
    }
    // Lets the pick-up zones come on and spawn their customers, with nobody picked meanwhile.
    void LetCustomersWait() {
        game::PlayerTriggerHandler::pickCustomer = true;
        RunSeconds(1.0f);
        game::PlayerTriggerHandler::pickCustomer = false;
        Frames(2);
    }
    std::string Objective() { return One("Hud/ObjectiveLine/ObjectiveText").GetComponent<engine::Text>()->text; }
    SceneObject& Marker() { return One("Hud/TargetArrow/Marker"); }
    content::RideTargetArrow& Arrow() { return *One("Hud/TargetArrow").GetComponent<content::RideTargetArrow>(); }
    // The shown marks of `kind` under a map's layer.
    int Marks(const std::string& layer, const std::string& kind) {
        int n = 0;
        for (engine::Transform* t : One(layer).transform.Children())
            if (t->Object().Name() == kind && t->Object().ActiveSelf()) ++n;
        return n;
    }
    // A waiting customer boards and sits, as the taxi's triggers and the customer would have it.
    void Board(SceneObject& customer) {
        GamePlayScript::_currentCustomer = customer;
        GamePlayScript::clientRequirement = customer.GetComponent<game::ClientRequirement>();
        game::PlayerTriggerHandler::pickCustomer = true;
        std::erase_if(ride->customersList, [&](const engine::Ref<SceneObject>& c) { return c.Get() == &customer; });
        ride->CustomerPicked();
        Frames(2);
        EXPECT_EQ(Objective(), "The customer is getting in");
        SceneObject& drops = One(content::city_names::kDropPoints);
        game::SpawnHandler::instance->CustomerFinalPosition = drops.transform.Child(drops.transform.ChildCount() - 1).Object();
        game::SpawnHandler::instance->mapPath->SetEnabled(true);
        game::SpawnHandler::instance->SpawnFinalPosition();
        ride->CustomerSitInCar();
        ride->OK_ButtonPressedClientPanel();
        Frames(3);
    }

    RideGuide* guide = nullptr;
};

TEST_F(RideGuideView, TheObjectiveLineAndTheArrowFollowTheRide) {
    Start(1);
    EXPECT_EQ(Objective(), "Find a customer");
    LetCustomersWait();
    ASSERT_FALSE(ride->customersList.empty());
    ASSERT_NE(guide->Target(), nullptr);
    EXPECT_TRUE(Marker().ActiveSelf()) << "the arrow leads to the nearest customer";
    EXPECT_EQ(One("Hud/TargetArrow/Marker/DistancePill/Distance").GetComponent<engine::Text>()->text,
              content::RideTargetArrow::DistanceText(guide->TargetDistance()));

    Board(*guide->Target());
    EXPECT_EQ(Objective(), "Take the customer to the destination");
    ASSERT_NE(guide->Target(), nullptr);
    EXPECT_EQ(guide->Target(), game::SpawnHandler::instance->mapPath->Target.Get());
    EXPECT_TRUE(Marker().ActiveSelf());
    EXPECT_TRUE(One("Hud/TimerPanel").ActiveSelf());

    // Ahead of the camera the marker sits over the target; behind it, at the edge, in its band.
    auto* camera = One("BikeCamera").GetComponent<engine::Camera>();
    SceneObject& target = *guide->Target();
    const Vec3 ahead = camera->Object().transform.Position() + camera->Object().transform.Forward() * 40.0f;
    target.transform.SetPosition(Vec3(ahead.x, 0.0f, ahead.z));
    Frames(1);
    EXPECT_TRUE(Arrow().OnScreen());
    const Vec3 behind = camera->Object().transform.Position() - camera->Object().transform.Forward() * 40.0f;
    target.transform.SetPosition(Vec3(behind.x, 0.0f, behind.z));
    Frames(1);
    EXPECT_FALSE(Arrow().OnScreen());
    const engine::Rect at = Marker().GetComponent<engine::RectTransform>()->CanvasBounds();
    const engine::Vec4 out = Arrow().keepOut;
    EXPECT_GE(at.Center().y, out.y - 0.5f);
    EXPECT_LE(at.Center().y, CanvasSize().y - out.w + 0.5f);

    // Under a service station's roof the line names what it offers, and the arrow has nowhere to go.
    ride->CheckRepairStatus();
    Frames(1);
    EXPECT_EQ(Objective(), "Service station: repair");
    EXPECT_FALSE(Marker().ActiveSelf());
    ride->HideDemagePanel();
    ride->CheckFuleStatus();
    Frames(1);
    EXPECT_EQ(Objective(), "Gas station: refuel");
}

TEST_F(RideGuideView, WaitingCustomersAreMarkedOnBothMapsUntilTheyWalkOff) {
    Start(1);
    LetCustomersWait();
    const int waiting = static_cast<int>(guide->WaitingCustomers().size());
    ASSERT_GT(waiting, 0);
    EXPECT_EQ(Marks("Minimap/View", "CustomerMark"), waiting);
    One("MapView").SetActive(true);
    Frames(2);
    EXPECT_EQ(Marks("MapCanvas/Marks", "CustomerMark"), waiting);
    // Each mark stands where its customer waits.
    auto* full = One("MapCanvas/Marks").GetComponent<packages::minimap::Minimap>();
    for (SceneObject* customer : guide->WaitingCustomers()) EXPECT_TRUE(full->Tracks(*customer));
    One("MapView").SetActive(false);

    // One is picked: the others walk off as pedestrians, and their marks go.
    Board(*guide->WaitingCustomers().front());
    EXPECT_EQ(Marks("Minimap/View", "CustomerMark"), 0);
    EXPECT_EQ(Marks("Minimap/View", "DestinationMark"), 1) << "the destination instead";
    One("MapView").SetActive(true);
    Frames(2);
    EXPECT_EQ(Marks("MapCanvas/Marks", "CustomerMark"), 0);
    EXPECT_EQ(Marks("MapCanvas/Marks", "DestinationMark"), 1);
}

TEST_F(RideGuideView, TheDrivingDisplayHidesWhileTheMapIsOpen) {
    Start(0);
    auto usable = [&](const std::string& path) {
        auto* b = One(path).GetComponent<engine::Button>();
        return b && engine::UiSystem::EffectivelyInteractable(*b);
    };
    Rt().input.PressKey("m");
    Frames(1);
    Rt().input.ReleaseKey("m");
    Frames(1);
    ASSERT_TRUE(One("MapView").ActiveSelf());
    for (const char* part : {"GamePlayCanvas/Hud", "GamePlayCanvas/GPButtons"})
        EXPECT_EQ(engine::CanvasGroup::EffectiveAlpha(One(part)), 0.0f) << part;
    for (const char* button : {"GPButtons/Pause", "GPButtons/Map", "GPButtons/Horn", "Hud/Minimap"})
        EXPECT_FALSE(usable(button)) << button;
    EXPECT_TRUE(One("MapCanvas/SafeArea/Legend").ActiveInHierarchy());
    // Only the map's own button lies under a finger.
    std::vector<std::string> reachable;
    for (engine::Button* b : Reachable()) reachable.push_back(b->Object().Name());
    EXPECT_EQ(reachable, std::vector<std::string>{"CloseMap"});
    Tap("MapCanvas/SafeArea/CloseMap");
    EXPECT_FALSE(One("MapView").ActiveSelf());
    EXPECT_EQ(engine::CanvasGroup::EffectiveAlpha(One("GamePlayCanvas/Hud")), 1.0f);
    EXPECT_TRUE(usable("GPButtons/Pause"));
}

// A free ride has no route line of its own: a station tapped on the map gets one.
TEST_F(RideGuideView, AStationChosenOnTheMapInAFreeRideGetsTheLineTheArrowAndTheFlag) {
    Start(0);
    EXPECT_EQ(Objective(), RideGuide::ObjectiveFor(RideGuide::Stage::Explore));
    EXPECT_FALSE(Marker().ActiveSelf());
    auto* map = Rt().FindObjectOfType<game::MapPositions>(true);
    ASSERT_NE(map, nullptr);
    map->ServiceStation(2);
    Frames(4);
    EXPECT_EQ(Objective(), "Ride to the service station");
    EXPECT_EQ(guide->Target(), map->serviceStation2.Get());
    EXPECT_TRUE(Marker().ActiveSelf());
    EXPECT_GE(ride->line->PositionCount(), 2) << "the route line is drawn";
    EXPECT_EQ(Marks("Minimap/View", "DestinationMark"), 1);
}

}  // namespace
