/*
 * Builds the stunt cars from their templates and checks their prices, parts, looks, stance at rest
 * and driving. Tests that need a car on the ground build the ground first, then call Place, which
 * spawns a car and leaves it in the inherited `car` pointer that the driving tests steer and read.
 * The two driving tests repeat one cycle per car: restart, build the ground or track, place,
 * silence the player input, settle for a second, then drive and measure. Model and template lists
 * are matched by index throughout.
 */
#include "content/templates/StuntCarTemplates.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "content/templates/ModelParts.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "packages/stunt_physics/StuntCarInput.h"
#include "packages/stunt_physics/VehicleView.h"
#include "packages/vehicle_physics/VehicleInput.h"
#include "tests/packages/stunt_physics/StuntTrack.h"

namespace stunttest {
namespace {

using content::StuntCarModel;
using content::StuntCarModels;
using content::StuntCarTemplates;
using packages::stunt_physics::StuntCarController;
using packages::stunt_physics::VehicleView;

class StuntCarTemplatesTest : public StuntFixture {
protected:
    // A copy of car `index` standing at rest with its wheels on the ground at `at`.
    StuntCarController& Place(std::size_t index, Vec3 at) {
        // The same index picks the model here and the template below, so both lists must keep one
        // order. The access is unchecked, so `index` must be below the list's size.
        const StuntCarModel& m = StuntCarModels()[index];
        // The root is raised by the model's ground offset, which lets `at` name a point on the
        // ground instead of the root's own position.
        engine::SceneObject& root =
            StuntCarTemplates()[index].Instantiate(at + Vec3(0.0f, content::StuntCarGroundOffset(m), 0.0f));
        // Overwrites the pointer on each call, so after several calls it refers to the last car
        // placed. A caller that needs the earlier ones must keep the returned references.
        car = root.GetComponent<StuntCarController>();
        return *car;
    }
};

TEST_F(StuntCarTemplatesTest, FiveCarsInPanelOrderWithThePanelsPrices) {
    const std::vector<StuntCarModel>& models = StuntCarModels();
    // Stops the test on a wrong count, because the loop below indexes a five-entry price array by
    // model.
    ASSERT_EQ(models.size(), 5u);
    ASSERT_EQ(StuntCarTemplates().size(), 5u);
    const int prices[] = {0, 500, 1000, 2000, 3500};
    std::set<std::string> names;
    for (std::size_t i = 0; i < models.size(); ++i) {
        EXPECT_EQ(models[i].price, prices[i]);
        // Template names come from `name`, while uniqueness below is checked on `shownName`, the
        // text shown to the player.
        EXPECT_EQ(StuntCarTemplates()[i].Name(), "StuntCar" + models[i].name);
        // A repeated shown name collapses in the set, so five entries at the end mean five
        // different names.
        names.insert(models[i].shownName);
    }
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(StuntCarTemplatesTest, EachCarCarriesItsControllerInputViewAndHiddenBrakeLights) {
    BuildFlatGround();
    std::vector<StuntCarController*> cars;
    for (std::size_t i = 0; i < StuntCarModels().size(); ++i) {
        SCOPED_TRACE(StuntCarModels()[i].name);
        // Ten units between neighbours along x keeps the cars apart while they settle together;
        // the fifth stands at x = 40.
        StuntCarController& c = Place(i, Vec3(static_cast<float>(i) * 10.0f, 0.0f, 0.0f));
        cars.push_back(&c);
        engine::SceneObject& root = c.Object();
        EXPECT_EQ(root.Tag(), "Player");
        EXPECT_NE(root.GetComponent<packages::stunt_physics::StuntCarInput>(), nullptr);
        EXPECT_NE(root.GetComponent<packages::vehicle_physics::VehicleInput>(), nullptr);
        const VehicleView* view = root.GetComponent<VehicleView>();
        // The pointer is dereferenced in the following lines, so a missing view has to end the
        // test here.
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->lookAtPoint && view->driverViewPoint && view->orbitViewPoint);
        EXPECT_EQ(view->lookAtPoint->Name(), "LookAtPoint");
        EXPECT_TRUE(view->lookAtPoint->transform.Parent() == &root.transform);
        EXPECT_GT(view->viewDistance, 0.0f);
        ASSERT_EQ(c.wheelVisuals.size(), 4u);
        ASSERT_TRUE(c.brakeLights);
        EXPECT_FALSE(c.brakeLights->ActiveSelf());
    }
    // All the cars settle in the same second, which is why the stance is checked in a second loop.
    RunSeconds(1.0f);
    for (std::size_t i = 0; i < StuntCarModels().size(); ++i) {
        // Each stands on all four wheels, level, where it was put: the ground offset is right.
        const StuntCarController& c = *cars[i];
        const engine::SceneObject& root = c.Object();
        SCOPED_TRACE(StuntCarModels()[i].name);
        EXPECT_EQ(c.GroundedWheels(), 4);
        EXPECT_LT(c.TiltDegrees(), 1.5f);
        const float offset = content::StuntCarGroundOffset(StuntCarModels()[i]);
        // Place spawned the root at exactly this height, so the tolerance is how far settling may
        // move it up or down.
        EXPECT_NEAR(root.transform.Position().y, offset, 0.12f);
    }
}

TEST_F(StuntCarTemplatesTest, EachCarLooksItsOwn) {
    // Their paint differs, and so do their shapes: no two have the same parts list.
    std::set<std::string> shapes;
    // Paint keys join the three colour channels as text, so two cars share a key when all their
    // channels print alike.
    std::set<std::string> paints;
    for (const StuntCarModel& m : StuntCarModels()) {
        engine::SceneObject& root = engine::SceneObject::Create("Showroom" + m.name);
        content::BuildStuntCarModel(root, m);
        std::string parts;
        int renderers = 0;
        // A std::function is used because the lambda calls itself by name. It visits a parent
        // before its children, so the list records part names in tree order, and the same names in
        // another order count as a different shape.
        std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
            if (o.GetComponent<engine::Renderer>()) {
                ++renderers;
                parts += o.Name() + ",";
            }
            // Children are visited even when the object has no renderer, since an empty grouping
            // object can hold visible parts.
            for (engine::Transform* child : o.transform.Children()) walk(child->Object());
        };
        walk(root);
        EXPECT_GT(renderers, 30) << m.name;
        shapes.insert(parts);
        paints.insert(std::to_string(m.paint.r) + std::to_string(m.paint.g) + std::to_string(m.paint.b));
    }
    EXPECT_EQ(shapes.size(), StuntCarModels().size());
    EXPECT_EQ(paints.size(), StuntCarModels().size());
}

// Every car, as built for the player, goes flat out over the test track's jump and lands it.
TEST_F(StuntCarTemplatesTest, EveryCarLandsTheJumpOnItsWheelsAndDrivesOn) {
    for (std::size_t i = 0; i < StuntCarModels().size(); ++i) {
        SCOPED_TRACE(StuntCarModels()[i].name);
        // The restart comes before the track and the car, so both are built anew for this pass and
        // no earlier car is in the way.
        Restart();
        BuildJumpTrack();
        // Starts on the centre line, x = 0, from which the sideways drift at the end is measured.
        Place(i, Vec3(0.0f, 0.0f, -30.0f));
        // Only the test drives it here.
        car->Object().GetComponent<packages::stunt_physics::StuntCarInput>()->readInput = false;
        RunSeconds(1.0f);
        const JumpResult r = JumpOver(9.0f);
        EXPECT_GT(r.speedAtLip, 24.0f);
        EXPECT_GT(r.longestFlight, 0.7f);
        EXPECT_LT(r.worstTiltInAir, 25.0f);
        EXPECT_GT(r.end.z, track::kLandingEnd);
        // A car could pass the landing's end in z while having dropped off the track; the height
        // check catches that.
        EXPECT_GT(r.end.y, -0.5f);
        EXPECT_EQ(r.groundedAtEnd, 4);
        EXPECT_LT(r.worstTiltAfter, 5.0f);
        EXPECT_NEAR(r.end.x, 0.0f, 2.0f);
    }
}

TEST_F(StuntCarTemplatesTest, EveryCarBrakesHardAndTurnsAtSpeedWithoutRolling) {
    for (std::size_t i = 0; i < StuntCarModels().size(); ++i) {
        SCOPED_TRACE(StuntCarModels()[i].name);
        Restart();
        BuildFlatGround();
        Place(i, Vec3(0.0f));
        car->Object().GetComponent<packages::stunt_physics::StuntCarInput>()->readInput = false;
        RunSeconds(1.0f);
        Drive(8.0f, 1.0f);
        // The turn proves something at speed alone, so a slow car ends the test here.
        ASSERT_GT(car->ForwardSpeed(), 28.0f);
        float worstTilt = 0.0f;
        // Starts at the full four, so the minimum can fall but not rise.
        int fewestWheels = 4;
        // 180 frames are three seconds of full lock at 60 frames a second, sampled after each
        // frame so a brief lift of the wheels isn't missed.
        for (int f = 0; f < 180; ++f) {
            car->steerInput = 1.0f;
            Frames(1);
            worstTilt = std::max(worstTilt, car->TiltDegrees());
            fewestWheels = std::min(fewestWheels, car->GroundedWheels());
        }
        EXPECT_LT(worstTilt, 12.0f);
        // One wheel may leave the ground in the turn, but not two at once.
        EXPECT_GE(fewestWheels, 3);
        car->steerInput = 0.0f;
        // Two seconds of straight driving let the car recover from the turn before the stop is
        // timed.
        Drive(2.0f, 1.0f);
        float seconds = 0.0f;
        // The ten-second cap ends the loop for a car that won't stop; its time then fails the
        // limit below.
        while (car->ForwardSpeed() > 0.5f && seconds < 10.0f) {
            Drive(1.0f / 60.0f, 0.0f, 0.0f, 1.0f);
            seconds += 1.0f / 60.0f;
        }
        EXPECT_LT(seconds, 4.5f);
        EXPECT_EQ(car->GroundedWheels(), 4);
    }
}

}  // namespace
}  // namespace stunttest
