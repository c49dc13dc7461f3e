/*
 * Drives the road reset inside the full day city and measures where the taxi ends up. Each test
 * begins with the taxi stranded beside a road; the reset is then asked for by key, HUD button, pad
 * button or direct call, and the result is compared with the shared city layout. The refusal tests
 * set up one blocking condition at a time and expect Check, the button and ResetToRoad to agree.
 * The objects under test are reached through statics, so the scene has to be loaded and running
 * before SetUp reads them.
 */
#include "game/ride/RoadReset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "content/Content.h"
#include "content/city/CityBuilder.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "packages/bike_physics/BicycleController.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using game::RoadReset;
using Refusal = game::RoadReset::Refusal;

// A free ride in the day city with its taxi run up onto a block's sidewalk, nose against the
// buildings, and left there.
class RoadResetTest : public testsupport::RuntimeFixture {
protected:
    // The order counts: content is registered and the mode stored before the scene loads, and the
    // statics are read only after the opening frames have run. Strand comes last because it moves
    // the bike found here.
    void SetUp() override {
        RuntimeFixture::SetUp();
        content::RegisterAll(Rt());
        engine::Prefs().SetInt("Mode", 0);
        Rt().scenes.LoadNow("CityDay");
        Frames(10);
        RunSeconds(1.5f);  // past the start-up overlay
        reset = RoadReset::instance.Get();
        ASSERT_NE(reset, nullptr);
        taxi = game::SpawnHandler::Selected_Taxi.Get();
        bike = game::SpawnHandler::_carcontroller.Get();
        ASSERT_NE(taxi, nullptr);
        ASSERT_NE(bike, nullptr);
        Strand();
    }

    // Sets the bike halfway along block 5, 1.6 inside its low z edge and 0.6 up, then gives
    // physics time to settle it. The check follows the settling, so a bike that slid back onto a
    // road is caught. A failed ASSERT here leaves only this helper; the calling test carries on.
    void Strand() {
        const content::Block& block = content::SharedCityLayout().blocks.at(5);
        stuck = Vec3(block.rect.Centre().x, 0.6f, block.rect.z0 + 1.6f);
        bike->Place(stuck, 0.0f);
        RunSeconds(1.5f);
        ASSERT_FALSE(OnRoad(taxi->transform.Position())) << "the taxi should start off the road";
    }

    // Looks at x and z alone, so height does not matter.
    static bool OnRoad(Vec3 p) {
        for (const content::Road& r : content::SharedCityLayout().roads)
            if (r.rect.Contains({p.x, p.z})) return true;
        return false;
    }

    // On the carriageway, upright, at rest, heading along the road it stands on.
    void ExpectOnTheRoadFacingAlongIt() {
        const Vec3 p = taxi->transform.Position();
        const Vec3 forward = taxi->transform.Forward();
        bool along = false;
        for (const content::Road& r : content::SharedCityLayout().roads) {
            // Where roads cross, the point lies in more than one rectangle, and lining up with one
            // of them is enough. The absolute value accepts both directions of travel, and 0.99
            // allows about 8 degrees of error.
            if (!r.rect.Contains({p.x, p.z})) continue;
            along = along || std::abs(r.alongX ? forward.x : forward.z) > 0.99f;
        }
        EXPECT_TRUE(OnRoad(p)) << "at (" << p.x << ", " << p.z << ")";
        EXPECT_TRUE(along) << "heading (" << forward.x << ", " << forward.z << ")";
        EXPECT_LT(bike->TiltDegrees(), 5.0f);
        EXPECT_LT(bike->Speed(), 1.0f);
        EXPECT_GE(bike->GroundedWheels(), 3);
        // Measured flat from the stranding point, since the reset may only use road within its
        // reach.
        EXPECT_LT(glm::length(Vec2(p.x - stuck.x, p.z - stuck.z)), reset->reach);
    }

    // Presses and releases at the button's centre under one pointer number, then runs a frame so
    // the caller sees the state after the tap.
    void Tap(engine::Button& button) {
        const Vec2 centre = button.GetComponent<engine::RectTransform>()->CanvasBounds().Center();
        Rt().System<engine::UiSystem>().PointerDown(3, centre);
        Rt().System<engine::UiSystem>().PointerUp(3, centre);
        Frames(1);
    }

    // These three are borrowed from the loaded scene, which owns the objects.
    RoadReset* reset = nullptr;
    SceneObject* taxi = nullptr;
    packages::bike_physics::BicycleController* bike = nullptr;
    Vec3 stuck{0.0f};
};

TEST_F(RoadResetTest, TheKeyPutsAStuckTaxiOnTheRoadFacingAlongItAndItRidesOn) {
    EXPECT_EQ(reset->Check(), Refusal::None);
    Rt().input.PressKey("r");
    Frames(1);
    Rt().input.ReleaseKey("r");
    RunSeconds(1.0f);
    ExpectOnTheRoadFacingAlongIt();
    // It rides off along the road from there.
    const Vec3 from = taxi->transform.Position();
    Rt().input.PressKey("w");
    RunSeconds(3.0f);
    Rt().input.ReleaseKey("w");
    const Vec3 moved = taxi->transform.Position() - from;
    // Only flat distance counts, so a bounce or a drop cannot pass for riding.
    EXPECT_GT(glm::length(Vec2(moved.x, moved.z)), 8.0f);
    EXPECT_TRUE(OnRoad(taxi->transform.Position()));
}

TEST_F(RoadResetTest, TheHudButtonAndThePadButtonResetToo) {
    engine::Button* button = reset->button.Get();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsInteractable());
    Tap(*button);
    RunSeconds(1.0f);
    ExpectOnTheRoadFacingAlongIt();

    // The first reset left the taxi on the road, so it is stranded again; waiting out the whole
    // cool-down then keeps the second request from being refused as too soon.
    Strand();
    RunSeconds(reset->coolDown);
    Rt().input.SetVirtualButton("Reset", true);
    Frames(1);
    Rt().input.SetVirtualButton("Reset", false);
    RunSeconds(1.0f);
    ExpectOnTheRoadFacingAlongIt();
}

TEST_F(RoadResetTest, SkipsALanePointWhereSomethingStands) {
    ASSERT_TRUE(reset->ResetToRoad());
    // Read straight after the call, so this is the spot the reset chose, before physics can shift
    // the taxi.
    const Vec3 first = taxi->transform.Position();
    // A parked van on that very spot: the next reset has to find room elsewhere.
    SceneObject& van = SceneObject::Create("ParkedVan");
    van.transform.SetPosition(first + Vec3(0.0f, 0.5f, 0.0f));
    van.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {2.0f, 2.0f, 4.5f}});
    // Goes back to the same starting place, so the van is what differs between the two searches.
    Strand();
    RunSeconds(reset->coolDown);
    ASSERT_TRUE(reset->ResetToRoad());
    RunSeconds(1.0f);
    ExpectOnTheRoadFacingAlongIt();
    const Vec3 p = taxi->transform.Position();
    // The van reaches 2.25 from its centre lengthwise and 1 sideways, so 2.5 lies just beyond it.
    EXPECT_GT(glm::length(Vec2(p.x - first.x, p.z - first.z)), 2.5f) << "it landed on the van";
}

// Declared early because the case holds a callback taking the fixture, while the fixture is itself
// parameterised by the case.
class RoadResetRefusalTest;
struct RefusalCase {
    const char* name;
    std::function<void(RoadResetRefusalTest&)> arrange;
    Refusal expected;
};
// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// The arranging lambdas are not members of the fixture, so the protected members they need are
// made public here.
class RoadResetRefusalTest : public RoadResetTest, public ::testing::WithParamInterface<RefusalCase> {
public:
    using RoadResetTest::bike;
    using RoadResetTest::reset;
    using RoadResetTest::taxi;
    void Run(float seconds) { RunSeconds(seconds); }
};

// Each refusal leaves the taxi where it was and the button dimmed.
TEST_P(RoadResetRefusalTest, LeavesTheTaxiWhereItIs) {
    GetParam().arrange(*this);
    // Asked before another frame runs, so the arranged condition has had no time to pass.
    EXPECT_EQ(reset->Check(), GetParam().expected);
    Frames(1);
    ASSERT_NE(reset->button.Get(), nullptr);
    EXPECT_FALSE(reset->button->interactable);
    // No frame runs between this reading and the next one, so even the rolling taxi can only move
    // if the reset moves it.
    const Vec3 before = taxi->transform.Position();
    EXPECT_FALSE(reset->ResetToRoad());
    EXPECT_LT(glm::length(taxi->transform.Position() - before), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RoadResetRefusalTest,
    ::testing::Values(
        // Rolling: a way out of a wedge, not a jump ahead.
        RefusalCase{"Moving", [](RoadResetRefusalTest& test) {
                        test.bike->Body()->SetKinematic(false);
                        // Turned a quarter while staying in place, so the speed along x runs along
                        // the bike and not across it.
                        test.bike->Place(test.taxi->transform.Position(), 90.0f);
                        test.bike->Body()->SetVelocity({3.0f, 0.0f, 0.0f});
                    },
                    Refusal::Moving},
        // Held still while a customer walks up or gets off.
        RefusalCase{"HeldForACustomer", [](RoadResetRefusalTest& test) { test.bike->Body()->SetKinematic(true); },
                    Refusal::TaxiHeld},
        RefusalCase{"Paused", [](RoadResetRefusalTest&) { game::GamePlayScript::_instance->Pause(); }, Refusal::RideHeld},
        RefusalCase{"JustReset", [](RoadResetRefusalTest& test) {
                        // The wait afterwards is shorter than the cool-down, which is therefore
                        // still the reason for refusing.
                        ASSERT_TRUE(test.reset->ResetToRoad());
                        test.Run(1.0f);
                    },
                    Refusal::TooSoon}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

TEST_F(RoadResetTest, WithNoFreeLaneInReachTheTaxiStaysAndTheButtonStillWorksLater) {
    const float reach = reset->reach;
    // Half a unit does not stretch from the sidewalk spot to a lane, so the search comes back
    // empty.
    reset->reach = 0.5f;
    const Vec3 before = taxi->transform.Position();
    EXPECT_FALSE(reset->ResetToRoad());
    EXPECT_LT(glm::length(taxi->transform.Position() - before), 0.05f);
    // A refused reset starts no cool-down.
    reset->reach = reach;
    // No time has passed since the refusal, so a cool-down started by it would show up here.
    EXPECT_EQ(reset->Check(), Refusal::None);
    EXPECT_TRUE(reset->ResetToRoad());
}

}  // namespace
