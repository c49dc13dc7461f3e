/*
 * Makes copies of the traffic templates (cars, bicycle, pedestrian, waypoint vehicle) in a small
 * test world and checks the parts other systems look for: tags, layers, colliders, kinematic
 * bodies and culler settings. Most checks read a fresh copy as it stands. The bicycle and
 * pedestrian tests also run frames, to see the rider come off and the walker move over the floor
 * that the fixture lays down.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/traffic/TrafficTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/BikeComponents.h"
#include "game/world/DistanceCuller.h"
#include "packages/spline_mover/SplineMove.h"
#include "packages/traffic/PedestrianWalker.h"
#include "packages/traffic/ThirdPersonMover.h"
#include "packages/traffic/TrafficVehicle.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using packages::traffic::TrafficVehicle;

// A ground with a walkable floor over it.
class TrafficTemplates : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& ground = SceneObject::Create("Ground");
        // The box is 1 high and centred half a unit down, so its top is at y = 0, level with the
        // walkable floor.
        ground.transform.SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {80.0f, 1.0f, 80.0f}});
        SceneObject& floor = SceneObject::Create("Floor");
        floor.AddComponent<engine::NavMeshSource>(
            engine::NavSourceDesc{.mesh = engine::Mesh::Plane(80.0f, 80.0f, 1), .area = engine::NavArea::Walkable});
    }
    // False also when there is no rigidbody at all, so a passed check proves that the body exists.
    static bool Kinematic(SceneObject& o) {
        auto* body = o.GetComponent<engine::Rigidbody>();
        return body && body->IsKinematic();
    }
    // The culler set to take `o` out of the counts of the kind given.
    static void ExpectCuller(SceneObject& o, bool human) {
        auto* culler = o.GetComponent<game::DistanceCuller>();
        ASSERT_NE(culler, nullptr) << o.Name();
        EXPECT_EQ(culler->myRoot.Get(), &o);
        EXPECT_EQ(culler->human, human);
        // Exactly one of the two kinds may be set, or the object would be taken out of the wrong
        // count as well.
        EXPECT_EQ(culler->vehicle, !human);
    }
};

TEST_F(TrafficTemplates, EveryCarModelIsASolidKinematicVehicleWithATrafficVolume) {
    // Paint is kept as a tuple of its channels because tuples have the ordering that std::set
    // needs.
    std::set<std::tuple<float, float, float>> paints;
    for (const content::TrafficCarModel& model : content::TrafficCarModels()) {
        paints.insert({model.paint.r, model.paint.g, model.paint.b});
        SceneObject& car = content::TrafficCarTemplate(model).Instantiate();
        SCOPED_TRACE(model.name);
        EXPECT_EQ(car.Tag(), "Vehicle");
        EXPECT_TRUE(Kinematic(car));
        auto* hull = car.GetComponent<engine::BoxCollider>();
        ASSERT_NE(hull, nullptr);
        EXPECT_FALSE(hull->IsTrigger());
        // The trigger sits on a child because the car itself carries the solid hull and the
        // Vehicle tag; the child has its own tag and layer.
        engine::Transform* volume = car.transform.Find("TrafficVolume");
        ASSERT_NE(volume, nullptr);
        EXPECT_EQ(volume->Object().Tag(), "Traffic");
        EXPECT_EQ(volume->Object().Layer(), content::TrafficVolumeLayer());
        auto* trigger = volume->Object().GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->IsTrigger());
        ASSERT_NE(car.GetComponent<TrafficVehicle>(), nullptr);
        EXPECT_FALSE(car.GetComponent<TrafficVehicle>()->bicycle);
        ExpectCuller(car, false);
        // No mover for the player's touch to pause: a bumped car drives on.
        Frames(2);
        EXPECT_FALSE(car.GetComponent<TrafficVehicle>()->holdMover);
    }
    EXPECT_GE(paints.size(), 4u);
    // As many different paints as models means that no two models share one.
    EXPECT_EQ(paints.size(), content::TrafficCarModels().size());
}

TEST_F(TrafficTemplates, ACarOfAnyModelVariesByCopy) {
    const engine::Template any = content::AnyTrafficCarTemplate();
    std::set<float> lengths;
    for (int i = 0; i < 30; ++i) {
        SceneObject& car = any.Instantiate();
        // The hull length tells the models apart. Thirty copies leave plenty of room for repeats
        // while still showing at least three lengths.
        lengths.insert(car.GetComponent<engine::BoxCollider>()->Size().z);
    }
    EXPECT_GE(lengths.size(), 3u);
}

TEST_F(TrafficTemplates, ABicycleRiderKnockedOffFallsAsARagDollOnce) {
    SceneObject& bike = content::TrafficBicycleTemplate().Instantiate({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(bike.Tag(), "Bcycle");
    EXPECT_TRUE(Kinematic(bike));
    auto* vehicle = bike.GetComponent<TrafficVehicle>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(vehicle->bicycle);
    ExpectCuller(bike, false);
    auto* rig = bike.GetComponent<game::BikeComponents>();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->driver);
    // Taken by reference now, because the rig clears `driver` when the rider comes off and the
    // checks after the knock still need the object.
    SceneObject& rider = *rig->driver;
    EXPECT_EQ(rider.transform.Parent(), &bike.transform);
    // The push must act on the rider's own body, the one that stops being kinematic after the
    // knock.
    EXPECT_EQ(rig->forcePoint.Get(), rider.GetComponent<engine::Rigidbody>());
    EXPECT_TRUE(Kinematic(rider));
    // The rag doll has its colliders, switched off while the rider sits.
    const std::vector<engine::Collider*> limbs = rider.GetComponentsInChildren<engine::Collider>(true);
    ASSERT_FALSE(limbs.empty());
    for (engine::Collider* c : limbs) EXPECT_FALSE(c->Enabled());
    ASSERT_FALSE(rig->deathSoundClips.empty());
    for (const auto& clip : rig->deathSoundClips) ASSERT_TRUE(clip && clip->SampleCount() > 0);
    ASSERT_NE(rider.GetComponent<engine::AudioSource>(), nullptr);

    // Gives the bicycle's components frames to start before the ride is checked; the knock has to
    // happen to a rider who is driving.
    Frames(2);
    ASSERT_TRUE(rig->driving);
    // The traffic package tells of the knock; the rider lets go of the bicycle.
    ASSERT_TRUE(vehicle->onKnockedOff);
    // Called directly in place of a collision, so the test covers what the bicycle does with the
    // knock and not how it is noticed.
    vehicle->onKnockedOff();
    Frames(1);
    EXPECT_FALSE(rig->driving);
    EXPECT_FALSE(rig->driver);
    // The rider becomes a root object, so the bicycle moving on no longer drags the body along.
    EXPECT_EQ(rider.transform.Parent(), nullptr);
    EXPECT_FALSE(Kinematic(rider));
    for (engine::Collider* c : limbs) EXPECT_TRUE(c->Enabled());
    EXPECT_TRUE(rider.GetComponent<engine::AudioSource>()->IsPlaying());
}

TEST_F(TrafficTemplates, APedestrianWalksTheWalkableArea) {
    SceneObject& person = content::PedestrianTemplate().Instantiate({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(person.Tag(), "People");
    EXPECT_TRUE(Kinematic(person));
    EXPECT_NE(person.GetComponent<engine::CapsuleCollider>(), nullptr);
    auto* agent = person.GetComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    // The mask must equal Walkable alone; one that also held the road would let people wander into
    // traffic.
    EXPECT_EQ(agent->AreaMask(), engine::NavMesh::AreaMask("Walkable"));
    EXPECT_NE(person.GetComponent<packages::traffic::PedestrianWalker>(), nullptr);
    EXPECT_NE(person.GetComponent<packages::traffic::ThirdPersonMover>(), nullptr);
    ExpectCuller(person, true);
    // Long enough for the walker to pick a way and get more than 2 units from its start, using the
    // floor made in SetUp.
    RunSeconds(6.0f);
    EXPECT_GT(glm::distance(person.transform.Position(), Vec3(0.0f)), 2.0f);
}

TEST_F(TrafficTemplates, AWaypointVehicleCarriesItsMoverOnItsTrafficVolume) {
    SceneObject& bus = content::WaypointVehicleTemplate().Instantiate();
    // The reverse of the cars: here the root is the Traffic trigger and carries the mover, and the
    // solid hull tagged Vehicle is the child.
    EXPECT_EQ(bus.Tag(), "Traffic");
    auto* volume = bus.GetComponent<engine::BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->IsTrigger());
    EXPECT_NE(bus.GetComponent<packages::spline_mover::SplineMove>(), nullptr);
    EXPECT_TRUE(Kinematic(bus));
    engine::Transform* body = bus.transform.Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Object().Tag(), "Vehicle");
    // Its own body, so that a crash with it reads as a crash with a vehicle.
    EXPECT_TRUE(Kinematic(body->Object()));
    auto* hull = body->Object().GetComponent<engine::BoxCollider>();
    ASSERT_NE(hull, nullptr);
    EXPECT_FALSE(hull->IsTrigger());
}

}  // namespace
