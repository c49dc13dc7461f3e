/*
 * Checks which objects hear of a contact and what the record tells them. BoxObject and Ground put
 * an EventLog on what they create, the steps run, and LogOf then reads the stored contacts from
 * either side of the pair. The two sides get mirrored records, with opposite normals and opposite
 * relative velocities. A pair that stays in touch reports once; it reports again after being
 * parted or after the body has been kinematic for a while.
 */
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

using engine::BodyDesc;
using engine::BoxCollider;
using engine::BoxColliderDesc;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vec3;
using physicstest::EventLog;
using physicstest::PhysicsFixture;

namespace {

class ContactEventsTest : public PhysicsFixture {};

TEST_F(ContactEventsTest, FallingBoxReportsOneBeginPerLanding) {
    SceneObject& ground = Ground();
    // Both tags are set before the landing, since the contact record carries the other side's tag.
    ground.SetTag("Road");
    // The bottom of the 1 m box starts at y = 2, which is the 2 m drop used in the velocity check
    // below.
    SceneObject& crate = BoxObject("Crate", Vec3(0.0f, 2.5f, 0.0f));
    crate.SetTag("Cargo");
    Rigidbody& body = AddBody(crate, BodyDesc{.mass = 3.0f});
    Steps(150);  // lands after about 0.64 s, then rests

    const EventLog& own = LogOf(crate);
    // ASSERT and not EXPECT, because front() on an empty vector is undefined.
    ASSERT_EQ(own.Count("contact"), 1);
    const engine::Contact& c = own.contacts.front();
    EXPECT_EQ(c.collider.Get(), ground.GetComponent<BoxCollider>());
    EXPECT_EQ(c.thisCollider.Get(), crate.GetComponent<BoxCollider>());
    EXPECT_EQ(c.object.Get(), &ground);
    EXPECT_EQ(c.tag, "Road");
    EXPECT_TRUE(c.body.IsEmpty()) << "the ground is static";
    // Dropped 2 m: it meets the ground at about sqrt(2 g h) = 6.3 m/s.
    EXPECT_NEAR(c.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 2.0f), 0.3f);
    ASSERT_GT(c.pointCount, 0);
    EXPECT_NEAR(c.points[0].normal.y, 1.0f, 1e-3f) << "normals point toward the receiver";
    EXPECT_NEAR(c.points[0].point.y, 0.0f, 0.05f);

    const EventLog& groundLog = LogOf(ground);
    ASSERT_EQ(groundLog.Count("contact"), 1);
    const engine::Contact& g = groundLog.contacts.front();
    EXPECT_EQ(g.body.Get(), &body);
    EXPECT_EQ(g.tag, "Cargo");
    // Relative velocity is the receiver's own minus the other's: about -6.3 for the falling crate
    // and +6.3 for the ground.
    EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);
    EXPECT_NEAR(g.points[0].normal.y, -1.0f, 1e-3f);

    // Lifted and dropped again: a new touching pair.
    body.SetPosition(Vec3(0.0f, 2.5f, 0.0f));
    // Moving the body does not by itself promise a start from rest, so the speed is cleared to
    // repeat the first drop.
    body.SetVelocity(Vec3(0.0f));
    Steps(150);
    // The logs are not cleared in between, so these are totals over both landings.
    EXPECT_EQ(LogOf(crate).Count("contact"), 2);
    EXPECT_EQ(LogOf(ground).Count("contact"), 2);
}

TEST_F(ContactEventsTest, TwoDynamicBodiesEachHearTheOther) {
    // The facing sides are 5 m apart and close at 10 m/s, so they meet after 0.5 s, or 25 of the
    // 60 steps. With gravity off they stay on one line.
    SceneObject& a = BoxObject("A", Vec3(-3.0f, 0.0f, 0.0f));
    SceneObject& b = BoxObject("B", Vec3(3.0f, 0.0f, 0.0f));
    AddBody(a, BodyDesc{.useGravity = false}).SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
    AddBody(b, BodyDesc{.useGravity = false}).SetVelocity(Vec3(-5.0f, 0.0f, 0.0f));
    Steps(60);
    ASSERT_EQ(LogOf(a).Count("contact"), 1);
    ASSERT_EQ(LogOf(b).Count("contact"), 1);
    EXPECT_EQ(LogOf(a).contacts[0].object.Get(), &b);
    // A's own velocity minus B's: 5 - (-5) = 10.
    EXPECT_NEAR(LogOf(a).contacts[0].relativeVelocity.x, 10.0f, 1e-3f);
    // A is on the left, and the normal points toward the receiver, so A reads -x and B reads +x.
    EXPECT_NEAR(LogOf(a).contacts[0].points[0].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(LogOf(b).contacts[0].points[0].normal.x, 1.0f, 1e-3f);
}

// A body made of two child colliders: the contact names the child that touched, the
// body's object is what the other side sees, with its tag.
TEST_F(ContactEventsTest, CompoundBodyNamesTheTouchingChild) {
    Ground();
    // Its top is at y = 1. The taxi's children have their undersides at 1.5, so the right one
    // falls 0.5 m, in about 0.32 s, while the left one is still above the ground.
    SceneObject& pedestal = BoxObject("Pedestal", Vec3(2.0f, 0.5f, 0.0f));
    SceneObject& taxi = SceneObject::Create("Taxi");
    taxi.SetTag("Vehicle");
    taxi.transform.SetPosition(Vec3(0.0f, 2.0f, 0.0f));
    // Made without BoxObject, so the log has to be added by hand; it sits on the body's object and
    // not on the children.
    taxi.AddComponent<EventLog>();
    // The body comes before the child colliders, which must join it as they are added.
    Rigidbody& body = AddBody(taxi);
    SceneObject& left = taxi.CreateChild("Left");
    left.transform.SetLocalPosition(Vec3(-2.0f, 0.0f, 0.0f));
    left.AddComponent<BoxCollider>();
    SceneObject& right = taxi.CreateChild("Right");
    right.transform.SetLocalPosition(Vec3(2.0f, 0.0f, 0.0f));
    right.AddComponent<BoxCollider>();
    Steps(30);  // the right child lands on the pedestal before anything else touches

    const EventLog& pedestalLog = LogOf(pedestal);
    // Later touches may add more entries; the first one is what counts here.
    ASSERT_GE(pedestalLog.Count("contact"), 1);
    const engine::Contact& c = pedestalLog.contacts.front();
    EXPECT_EQ(c.collider.Get(), right.GetComponent<BoxCollider>());
    EXPECT_EQ(c.object.Get(), &taxi);
    EXPECT_EQ(c.tag, "Vehicle");
    EXPECT_EQ(c.body.Get(), &body);
    ASSERT_GE(LogOf(taxi).Count("contact"), 1);
    EXPECT_EQ(LogOf(taxi).contacts.front().thisCollider.Get(), right.GetComponent<BoxCollider>());
    EXPECT_EQ(LogOf(taxi).contacts.front().collider.Get(), pedestal.GetComponent<BoxCollider>());
}

TEST_F(ContactEventsTest, RestingPairsDoNotBeginAgainWhenTheBodyIsRebuilt) {
    Ground();
    // Starts with its underside at y = 0, already resting, so the first steps give the one
    // contact.
    SceneObject& crate = BoxObject("Crate", Vec3(0.0f, 0.5f, 0.0f));
    Rigidbody& body = AddBody(crate);
    Steps(20);
    ASSERT_EQ(LogOf(crate).Count("contact"), 1);
    body.SetMass(5.0f);
    Steps(5);
    // A 0.2 m sphere lies wholly inside the 1 m box and cannot reach the ground, so it changes the
    // body's shapes without making a new touch.
    crate.AddComponent<engine::SphereCollider>(engine::SphereColliderDesc{.radius = 0.2f});
    Steps(20);
    EXPECT_EQ(LogOf(crate).Count("contact"), 1);
    // A kinematic body does not touch static ones, so turning back to dynamic touches anew.
    body.SetKinematic(true);
    Steps(5);
    body.SetKinematic(false);
    Steps(5);
    EXPECT_EQ(LogOf(crate).Count("contact"), 2);
}

}  // namespace
