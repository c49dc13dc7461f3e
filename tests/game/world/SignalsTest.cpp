/*
 * Checks the timed street signal, the junction light that follows a traffic node, and what the
 * ride does when the player's vehicle crosses a red light. Each group has a fixture that builds a
 * small scene, moves the player or vehicle by setting its position, runs frames and then reads
 * lamps, log, coins or pop-ups. Lamp states are turned into short strings, so one comparison
 * covers the whole light. The crossing tests also depend on static ride state, the current
 * customer's requirement and the aboard flag, which must be set before the vehicle enters the
 * trigger.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/SignalCrossing.h"
#include "game/world/SignalScript.h"
#include "game/world/TrafficLight.h"
#include "packages/traffic/Node.h"
#include "packages/traffic/TrafficManager.h"
#include "tests/game/ride/RideConditionScene.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using packages::traffic::TrafficMode;
using testsupport::RuntimeFixture;

// An empty reference counts as off, so the lamp strings can be built without a separate check.
bool On(const engine::Ref<SceneObject>& o) { return o && o->ActiveSelf(); }

// A kinematic stand-in for the player's vehicle: tagged "Player", two solid colliders as the
// taxi has, parked far from everything.
SceneObject& PlayerVehicle(Vec3 at = Vec3(0.0f, -200.0f, 0.0f)) {
    SceneObject& v = SceneObject::Create("PlayerVehicle");
    v.SetTag("Player");
    v.transform.SetPosition(at);
    v.AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
    // The two unit boxes meet at z 0 and enter a trigger together, so a test expecting one pop-up
    // also proves that two colliders make a single crossing.
    v.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(1.0f), .center = Vec3(0.0f, 0.5f, -0.5f)});
    v.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(1.0f), .center = Vec3(0.0f, 0.5f, 0.5f)});
    return v;
}

// ---- SignalScript ----

class SignalScriptTest : public RuntimeFixture {
protected:
    // A signal with its three lamps and crossing trigger, under an inactive root.
    void SetUp() override {
        RuntimeFixture::SetUp();
        root = SceneObject::Create("Signals");
        // The root stays off while the signal is put together, so each test chooses the moment at
        // which the cycle starts.
        root->SetActive(false);
        SceneObject& s = root->CreateChild("Signal");
        s.transform.SetPosition(Vec3(40.0f, 0.0f, 0.0f));
        s.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(2.0f), .isTrigger = true});
        signal = s.AddComponent<game::SignalScript>();
        signal->Red = s.CreateChild("Red");
        signal->Yellow = s.CreateChild("Yellow");
        signal->Green = s.CreateChild("Green");
        // The trigger hangs under the root beside the signal, not under it, so its own active flag
        // is separate from the signal object's.
        signal->SignalTrigger = root->CreateChild("Trigger");
    }

    // The order of the letters is fixed, so two lamps lit at once would read as "RY" and fail a
    // comparison with a single lamp.
    std::string Shown() const {
        std::string out;
        if (On(signal->Red)) out += "R";
        if (On(signal->Yellow)) out += "Y";
        if (On(signal->Green)) out += "G";
        if (On(signal->SignalTrigger)) out += "+trigger";
        return out;
    }

    engine::Ref<SceneObject> root;
    engine::Ref<game::SignalScript> signal;
};

TEST_F(SignalScriptTest, TheCycleCountsFromActivationRedYellowGreenThenRedAgain) {
    Frames(30);  // time passing before the root is switched on does not count
    root->SetActive(true);
    Frames(1);
    struct Step {
        float at;  // seconds since activation
        const char* shown;
    };
    // Red lasts 10 s, yellow 1 s and green 10 s, a cycle of 21 s. Most samples sit 0.1 s either
    // side of a change, and the last two repeat yellow and green one cycle later: 31.1 is 21 +
    // 10.1 and 32.1 is 21 + 11.1.
    const Step steps[] = {{0.1f, "R+trigger"}, {9.9f, "R+trigger"}, {10.1f, "Y"}, {10.9f, "Y"},
                          {11.1f, "G"},        {20.9f, "G"},        {21.1f, "R+trigger"}, {31.1f, "Y"},
                          {32.1f, "G"}};
    // The single frame after activation has already used 1/60 s.
    float elapsed = 1.0f / 60.0f;
    for (const Step& step : steps) {
        // The times in the table are absolute, so each pass runs just the difference, for example
        // 0.2 s between 9.9 and 10.1.
        RunSeconds(step.at - elapsed);
        elapsed = step.at;
        EXPECT_EQ(Shown(), step.shown) << "at " << step.at << " s";
    }
}

TEST_F(SignalScriptTest, DeactivatedTheCycleStopsWithTheLampsAsTheyWere) {
    root->SetActive(true);
    RunSeconds(10.5f);
    ASSERT_EQ(Shown(), "Y");
    // Had the cycle gone on, 15 s more would bring it to 25.5 s, which is red. The lamps keep
    // their own active flags under the switched-off signal, so they can still be read.
    signal->Object().SetActive(false);
    RunSeconds(15.0f);
    EXPECT_EQ(Shown(), "Y");
}

TEST_F(SignalScriptTest, ThePlayerEnteringTheSignalsVolumeIsLoggedWhateverTheColour) {
    root->SetActive(true);
    SceneObject& other = PlayerVehicle();
    // Both vehicles have the same body and colliders, so the tag is the one difference that can
    // explain a different result.
    other.SetTag("Vehicle");
    SceneObject& player = PlayerVehicle();
    Frames(2);
    // Cleared after the vehicles have been placed, so a match below must come from a move made in
    // this test.
    engine::Log::Clear();
    other.transform.SetPosition(Vec3(40.0f, 0.0f, 0.0f));
    Frames(3);
    EXPECT_FALSE(engine::Log::Contains("Crosses Signal")) << "only colliders tagged Player count";
    // Five frames have already run, so this reaches about 11.08 s, just inside green, which starts
    // at 11 s.
    RunSeconds(11.0f);  // green now
    ASSERT_EQ(Shown(), "G");
    player.transform.SetPosition(Vec3(40.0f, 0.0f, 0.0f));
    Frames(3);
    EXPECT_TRUE(engine::Log::Contains("Crosses Signal"));
}

// ---- TrafficLight ----

class TrafficLightTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        player = SceneObject::Create("Player");
        SceneObject::Create("Traffic").AddComponent<packages::traffic::TrafficManager>().player = player;
        SceneObject& n = SceneObject::Create("Node");
        n.transform.SetPosition(Vec3(0.0f, 0.0f, 500.0f));
        node = n.AddComponent<packages::traffic::Node>();
        SceneObject& l = SceneObject::Create("JunctionLight");
        light = l.AddComponent<game::TrafficLight>();
        light->currentNode = n;
        light->redLight = l.CreateChild("Red");
        light->yellowLight = l.CreateChild("Yellow");
        light->greenLight = l.CreateChild("Green");
        light->SignalCube = SceneObject::Create("SignalCube");
    }
    // Distances count from the node at z 500, not from the light's own object, which is left where
    // it was created. A distance of 200 puts the player at z 300.
    void PlayerAt(float distance) { player->transform.SetPosition(Vec3(0.0f, 0.0f, 500.0f - distance)); }
    std::string Lamps() const {
        std::string out;
        if (On(light->redLight)) out += "R";
        if (On(light->yellowLight)) out += "Y";
        if (On(light->greenLight)) out += "G";
        return out;
    }

    engine::Ref<SceneObject> player;
    engine::Ref<packages::traffic::Node> node;
    engine::Ref<game::TrafficLight> light;
};

// cubeBefore is forced on the stop line before the mode changes and cubeAfter is what must be
// found afterwards. Wait needs two rows, because leaving the cube alone can only be seen from both
// starting states.
struct ModeCase {
    TrafficMode mode;
    const char* lamps;
    bool cubeBefore;
    bool cubeAfter;
};

class TrafficLightModeTest : public TrafficLightTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TrafficLightModeTest, TheLampsFollowTheNodeAndWaitLeavesTheStopLineAsItWas) {
    const ModeCase& c = GetParam();
    PlayerAt(10.0f);
    // The first refreshes run before the cube is set by hand. Otherwise one in the node's starting
    // mode could overwrite the prepared state.
    Frames(4);
    light->SignalCube->SetActive(c.cubeBefore);
    node->trafficMode = c.mode;
    // Three frames are one full refresh interval, so the new mode is certain to be picked up.
    Frames(3);
    EXPECT_EQ(Lamps(), c.lamps);
    EXPECT_EQ(light->SignalCube->ActiveSelf(), c.cubeAfter);
}

INSTANTIATE_TEST_SUITE_P(Modes, TrafficLightModeTest,
                         ::testing::Values(ModeCase{TrafficMode::Go, "G", true, false},
                                           ModeCase{TrafficMode::Stop, "R", false, true},
                                           ModeCase{TrafficMode::Wait, "Y", true, true},
                                           ModeCase{TrafficMode::Wait, "Y", false, false}));

TEST_F(TrafficLightTest, TheLampsRefreshEveryThirdFrame) {
    PlayerAt(10.0f);
    node->trafficMode = TrafficMode::Go;
    // Find a refresh: the frame after which the lamps first show green.
    int frames = 0;
    // The limit of ten frames turns a light that never refreshes into a failed assertion below
    // instead of an endless loop.
    while (Lamps() != "G" && frames < 10) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(Lamps(), "G");
    node->trafficMode = TrafficMode::Stop;
    // The loop stopped right after a refresh, so the next one is due on the third frame from here.
    Frames(2);
    EXPECT_EQ(Lamps(), "G") << "two frames without a refresh";
    Frames(1);
    EXPECT_EQ(Lamps(), "R");
}

TEST_F(TrafficLightTest, FarFromThePlayerItIsDarkAndComesBackWithinTwoSecondsAndAFewFrames) {
    // This is beyond the 200 unit limit, but the distance is looked at once every two seconds, so
    // the light works normally at first.
    PlayerAt(250.0f);
    node->trafficMode = TrafficMode::Go;
    Frames(4);
    EXPECT_EQ(Lamps(), "G") << "near until the first check at 2 s";
    RunSeconds(2.0f);
    EXPECT_EQ(Lamps(), "");
    EXPECT_TRUE(light->faraway);
    // The change to Stop is made while the light is dark. A refresh would show red and switch the
    // cube on, and both are checked below.
    node->trafficMode = TrafficMode::Stop;
    RunSeconds(3.0f);
    EXPECT_EQ(Lamps(), "") << "far away it does not refresh";
    EXPECT_FALSE(light->SignalCube->ActiveSelf());

    PlayerAt(199.0f);
    // About 5.1 s have passed, so the next distance check, at 6 s, falls inside these two seconds.
    // The three extra frames leave room for a lamp refresh after it.
    RunSeconds(2.0f);
    Frames(3);
    EXPECT_FALSE(light->faraway);
    EXPECT_EQ(Lamps(), "R");
    EXPECT_TRUE(light->SignalCube->ActiveSelf());
}

TEST_F(TrafficLightTest, ExactlyTwoHundredUnitsAwayIsStillNear) {
    PlayerAt(200.0f);
    // Running past the first check at 2 s makes the result come from the comparison and not from
    // the initial state. The lamps show the node's starting mode, since no mode is set here.
    RunSeconds(2.2f);
    EXPECT_FALSE(light->faraway);
    EXPECT_EQ(Lamps(), "G");
}

// ---- SignalCrossing and the ride controller's two reactions ----

class SignalCrossingTest : public ridetest::ConditionFixture {
protected:
    void SetUp() override {
        ConditionFixture::SetUp();
        StartCareerRide(100);
        // The templates are empty because the tests tell pop-ups apart by name alone.
        Ride().redlight = engine::Template("RedLightWarning", [](SceneObject&) {});
        Ride().redLightPanelty = engine::Template("RedLightPenalty", [](SceneObject&) {});
        SceneObject& crossing = SceneObject::Create("SignalTrigger");
        crossing.transform.SetPosition(Vec3(150.0f, 0.0f, 150.0f));
        crossing.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(4.0f), .isTrigger = true});
        crossing.AddComponent<game::SignalCrossing>();
        trigger = crossing;
        // Created at its parking place 200 units below, so nothing touches the trigger before
        // Enter.
        vehicle = PlayerVehicle();
        Frames(2);
    }
    void Enter() {
        vehicle->transform.SetPosition(Vec3(150.0f, 0.0f, 150.0f));
        // The move is a jump, and the frames after it give physics time to report the overlap.
        Frames(3);
    }
    void Leave() {
        vehicle->transform.SetPosition(Vec3(0.0f, -200.0f, 0.0f));
        Frames(3);
    }
    // Pop-ups already marked for destruction may still hang under the parent, so they are left out
    // of the count.
    int Popups(const std::string& name) {
        int n = 0;
        for (engine::Transform* child : Ride().redLightParent->transform.Children())
            if (child->Object().Name() == name && !child->Object().IsBeingDestroyed()) ++n;
        return n;
    }
    // A customer aboard with or without the red-light objection.
    void Aboard(bool objects) {
        // Both the requirement and the aboard flag are static, so they are set on the classes and
        // not on the ride.
        SceneObject& customer = SceneObject::Create("Customer");
        auto& requirement = customer.AddComponent<game::ClientRequirement>();
        requirement.redlightPanelty = objects;
        game::GamePlayScript::clientRequirement = requirement;
        game::PlayerTriggerHandler::pickCustomer = true;
    }
    engine::Ref<SceneObject> trigger;
    engine::Ref<SceneObject> vehicle;
};

// The objects field has no effect when aboard is false, because the test then never calls Aboard.
struct CrossingCase {
    const char* name;
    bool aboard;
    bool objects;
    bool penalty;
};

class SignalCrossingChoiceTest : public SignalCrossingTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(SignalCrossingChoiceTest, OneEntryWarnsOrFinesOnce) {
    const CrossingCase& c = GetParam();
    if (c.aboard) Aboard(c.objects);
    Enter();
    EXPECT_EQ(Popups("RedLightPenalty"), c.penalty ? 1 : 0);
    EXPECT_EQ(Popups("RedLightWarning"), c.penalty ? 0 : 1);
    // A fine takes 20 of the 100 coins the ride began with, while a warning is free.
    EXPECT_EQ(Coins(), c.penalty ? 80 : 100);
    // The ride keeps its latest pop-up in a separate member for each kind, so this also checks
    // that the right one was filled.
    EXPECT_TRUE(c.penalty ? static_cast<bool>(Ride()._tempredlightObjPanelty)
                          : static_cast<bool>(Ride()._tempredlightObj));
    RunSeconds(1.1f);
    EXPECT_EQ(PopupCount(), 0) << "each pop-up goes after 1 s";
}

INSTANTIATE_TEST_SUITE_P(Customers, SignalCrossingChoiceTest,
                         ::testing::Values(CrossingCase{"empty", false, false, false},
                                           CrossingCase{"relaxed", true, false, false},
                                           CrossingCase{"objecting", true, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SignalCrossingTest, AnObjectingCustomerWhoHasGotOffIsNotFinedFor) {
    Aboard(true);
    game::PlayerTriggerHandler::pickCustomer = false;  // dropped, requirement not yet cleared
    // The requirement on record still objects, so getting a warning shows that a fine needs the
    // aboard flag as well.
    Enter();
    EXPECT_EQ(Popups("RedLightWarning"), 1);
    EXPECT_EQ(Coins(), 100);
}

TEST_F(SignalCrossingTest, EachEntryCountsAgainIncludingARedThatComesBackOverTheVehicle) {
    Enter();
    // Half a second inside, plus a few frames to leave and return, stays under the 1 s life of the
    // first pop-up. That is why the second entry can be seen as a count of 2.
    Frames(30);
    EXPECT_EQ(Popups("RedLightWarning"), 1) << "staying inside is the same crossing";
    Leave();
    Enter();
    EXPECT_EQ(Popups("RedLightWarning"), 2);
    // Both pop-ups expire here, so the single one found at the end can only come from the trigger
    // being switched on again.
    RunSeconds(1.1f);
    // The trigger object goes dark on yellow and comes back on red with the vehicle still on it.
    trigger->SetActive(false);
    Frames(2);
    trigger->SetActive(true);
    Frames(3);
    EXPECT_EQ(Popups("RedLightWarning"), 1);
}

struct PenaltyCase {
    int coins;
    int left;
};

class TwoPenaltiesTest : public SignalCrossingTest, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(TwoPenaltiesTest, TwoWithinASecondMakeTwoPopupsAndCostTwentyEachNeverBelowZero) {
    // Replaces the 100 coins from the set-up, so each row starts from its own balance.
    Store().SetInt("Coins", GetParam().coins);
    Ride().SignaleCrossedwithPanelty();
    Frames(10);
    Ride().SignaleCrossedwithPanelty();
    EXPECT_EQ(Popups("RedLightPenalty"), 2);
    EXPECT_EQ(Coins(), GetParam().left);
    // The first penalty is now about 1.12 s old and the second 0.95 s, so exactly one has expired.
    // This shows that each pop-up runs on its own timer.
    RunSeconds(0.95f);
    EXPECT_EQ(Popups("RedLightPenalty"), 1) << "the first went 1 s after it came";
    RunSeconds(0.2f);
    EXPECT_EQ(PopupCount(), 0);
}

// 100 falls to 80 and then 60. 30 falls to 10, and the second fine stops at 0 instead of reaching
// -10. An empty balance stays at 0 but still gets its pop-ups.
INSTANTIATE_TEST_SUITE_P(Balances, TwoPenaltiesTest,
                         ::testing::Values(PenaltyCase{100, 60}, PenaltyCase{30, 0}, PenaltyCase{0, 0}));

}  // namespace
