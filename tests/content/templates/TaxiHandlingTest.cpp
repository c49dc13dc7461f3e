/*
 * Rides the taxi models through the keyboard and chase camera and checks two hard cases: turning
 * at a junction at cruise, and backing out after being wedged against a wall. Ride spawns the taxi
 * for the current parameter, points the shared camera at it and lets it settle; the tests then
 * press keys, step frames and sample the controller. Each pass ends by releasing the keys and
 * destroying its taxi before the next is spawned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/city/CityBuilder.h"
#include "content/templates/TaxiTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastVehicle.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/bike_physics/BicycleController.h"
#include "tests/content/city/TestCityFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using packages::bike_physics::BicycleController;

constexpr float kFrame = 1.0f / 60.0f;

// Each taxi model ridden with the keyboard, through the chase camera, as a player rides it:
// the axes ease toward the held keys at 3 per second.
class TaxiHandlingTest : public citytest::TestCityFixture, public ::testing::WithParamInterface<int> {
protected:
    // Spawns the model chosen by the test parameter, facing +Z at yaw zero, and returns it
    // settled. The ground must already exist, or the sixty settling frames would be spent falling.
    SceneObject& Ride(Vec3 at, float yawDegrees = 0.0f) {
        SceneObject& taxi = content::TaxiTemplates().at(static_cast<std::size_t>(GetParam()))
                                .Instantiate(at, engine::EulerDegrees(0.0f, yawDegrees, 0.0f));
        // The camera is made on the first ride and retargeted on later ones, so several rides in
        // one test share a single camera.
        if (!camera) camera = &SceneObject::Create("ChaseCamera").AddComponent<packages::bike_physics::BicycleCamera>();
        camera->SetTarget(taxi);
        Frames(60);  // settle on the springs
        return taxi;
    }
    // Lets go of all four keys whichever were pressed, so the next ride in the same test doesn't
    // start with one held.
    void Release() {
        for (const char* key : {"w", "s", "a", "d"}) Rt().input.ReleaseKey(key);
    }

    packages::bike_physics::BicycleCamera* camera = nullptr;
};

// Compares x and z and ignores height. Where two roads cross, the first rectangle that holds the
// point settles it.
bool OnRoad(Vec3 p) {
    for (const content::Road& r : content::SharedCityLayout().roads)
        if (r.rect.Contains({p.x, p.z})) return true;
    return false;
}

// Up the kerb lane to a junction at cruise, the turn key held from the stop line until the taxi
// points down the cross street, both ways: every wheel stays on the carriageway, the taxi on its
// wheels, and it leaves the turn riding.
TEST_P(TaxiHandlingTest, AJunctionTurnAtCruiseStaysOnTheRoad) {
    LoadCity();
    const content::CityLayout& layout = content::SharedCityLayout();
    const float junctionX = layout.Line(3), junctionZ = layout.Line(2);
    // The stop line lies half a road width before the junction's centre, at the near edge of the
    // cross street.
    const float stopLine = junctionZ - layout.desc.roadWidth * 0.5f;
    for (const int direction : {1, -1}) {
        SCOPED_TRACE(direction > 0 ? "right" : "left");
        // A quarter of the road width right of the centre line is the middle of the right-hand
        // half, and 50 units of run-up let the taxi reach cruise.
        SceneObject& taxi = Ride({junctionX + layout.desc.roadWidth * 0.25f, 0.5f, junctionZ - 50.0f});
        auto* bike = taxi.GetComponent<BicycleController>();
        const char* key = direction > 0 ? "d" : "a";
        Rt().input.PressKey("w");
        float entrySpeed = 0.0f, worstTilt = 0.0f, after = 0.0f;
        int offRoad = 0;
        bool turning = false, turned = false;
        // Gives up after 1500 frames, 25 seconds, and otherwise ends two seconds after the turn is
        // complete, so the exit is watched too.
        for (int f = 0; f < 60 * 25 && after < 2.0f; ++f) {
            Frames(1);
            const Vec3 p = taxi.transform.Position();
            // The key goes down when the taxi's origin is one unit short of the line. The two
            // flags make this happen once per ride.
            if (!turning && !turned && p.z + 1.0f >= stopLine) {
                turning = true;
                entrySpeed = bike->ForwardSpeed();
                Rt().input.PressKey(key);
            }
            // For a level heading, forward x is the sine of the angle turned from +Z, so 0.985 is
            // about 80 degrees. Multiplying by `direction` makes a left turn read positive as
            // well.
            if (turning && direction * taxi.transform.Forward().x > 0.985f) {
                turning = false;
                turned = true;
                Rt().input.ReleaseKey(key);
            }
            if (turned) after += kFrame;
            worstTilt = std::max(worstTilt, bike->TiltDegrees());
            // The break counts a frame once however many of its three wheels are off the road.
            for (int w = 0; w < 3; ++w)
                if (!OnRoad(bike->Vehicle()->GetWheelState(w).position)) {
                    ++offRoad;
                    break;
                }
        }
        Release();
        EXPECT_GT(entrySpeed, 0.9f * bike->Desc().cruiseSpeed) << "it came up to the junction at cruise";
        EXPECT_TRUE(turned) << "it never came round";
        EXPECT_EQ(offRoad, 0) << "frames with a wheel off the carriageway";
        EXPECT_LT(worstTilt, 20.0f);
        EXPECT_GT(bike->ForwardSpeed(), 0.5f * bike->Desc().cornerSpeed);
        // The next direction spawns at the same point, so this taxi has to be gone before then.
        SceneObject::Destroy(taxi);
        Frames(2);
    }
}

// Pedalled into a wall head on and at an angle until wedged there, then held on the brake key:
// it backs two metres out within three seconds.
TEST_P(TaxiHandlingTest, ReversesOutOfAWedgeAgainstAWallInUnderThreeSeconds) {
    SceneObject& ground = SceneObject::Create("Ground");
    // A box one unit thick centred at -0.5 puts its top face at y = 0.
    ground.transform.SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {400.0f, 1.0f, 400.0f}});
    SceneObject& wall = SceneObject::Create("Wall");
    // The wall is one unit thick, so the face the taxi meets is at z = 11.5.
    wall.transform.SetPosition({0.0f, 5.0f, 12.0f});
    wall.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {100.0f, 10.0f, 1.0f}});
    for (const float angle : {0.0f, 30.0f, 60.0f}) {
        SCOPED_TRACE(angle);
        SceneObject& taxi = Ride({0.0f, 0.3f, 0.0f}, angle);
        Rt().input.PressKey("w");
        RunSeconds(6.0f);
        Rt().input.ReleaseKey("w");
        const Vec3 wedged = taxi.transform.Position();
        // Without contact the reversing time would mean nothing. Past z = 8 the taxi's origin is
        // within 3.5 units of the wall's face.
        ASSERT_GT(wedged.z, 8.0f) << "it should have reached the wall";
        Rt().input.PressKey("s");
        float seconds = 0.0f;
        // Distance is taken from the wedged position, and the loop runs on to six seconds so a
        // slow escape reports its time instead of stopping at the limit.
        while (seconds < 6.0f && glm::length(taxi.transform.Position() - wedged) < 2.0f) {
            Frames(1);
            seconds += kFrame;
        }
        Release();
        EXPECT_LT(seconds, 3.0f);
        EXPECT_LT(taxi.GetComponent<BicycleController>()->TiltDegrees(), 20.0f);
        SceneObject::Destroy(taxi);
        Frames(2);
    }
}

// The range is half open and sized from the model list, so a model added there is tested without a
// change here.
INSTANTIATE_TEST_SUITE_P(EveryModel, TaxiHandlingTest, ::testing::Range(0, static_cast<int>(content::TaxiModels().size())),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // The model's name becomes part of the test's name, so it must be
                             // unique and free of spaces.
                             return content::TaxiModels().at(static_cast<std::size_t>(p.param)).name;
                         });

}  // namespace
