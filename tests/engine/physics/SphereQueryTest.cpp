/*
 * Sends spheres through a fixed row of boxes and checks which collider a sweep meets first, how
 * far the centre travelled, and which colliders a standing sphere overlaps. SetUp builds the row
 * anew for each test, and it can be queried straight away, without a step first. A layer mask, a
 * choice about triggers and an object to leave out narrow a query. Results are mostly compared by
 * object name, where a missed sweep reads as "nothing".
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/math/MathUtil.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::BodyDesc;
using engine::BoxCollider;
using engine::kAllLayers;
using engine::kInfiniteDistance;
using engine::LayerMask;
using engine::RaycastHit;
using engine::SceneObject;
using engine::TriggerQuery;
using engine::Vec3;
using physicstest::PhysicsFixture;

namespace {

// Along +x from the origin: a trigger at 3 (layer 4), a wall at 6 (layer 1), a wall at 10
// (layer 2); each 1 m thick. At 8, a shelf whose underside is 0.3 m above the line: a thin
// sphere along the line passes under it, a wide one does not.
class SphereQueryTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        BoxObject("Mist", Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f), true).SetLayer(4);
        BoxObject("Near", Vec3(6.0f, 0.0f, 0.0f)).SetLayer(1);
        BoxObject("Far", Vec3(10.0f, 0.0f, 0.0f)).SetLayer(2);
        BoxObject("Shelf", Vec3(8.0f, 0.8f, 0.0f)).SetLayer(3);
    }
    std::optional<RaycastHit> Cast(float radius, float distance = kInfiniteDistance, LayerMask mask = kAllLayers,
                                   TriggerQuery triggers = TriggerQuery::Hit) {
        return World().SphereCast(Vec3(0.0f), radius, Vec3(1.0f, 0.0f, 0.0f), distance, mask, triggers);
    }
    static std::string NameOf(const std::optional<RaycastHit>& hit) { return hit ? hit->object->Name() : "nothing"; }
    // Sorted, since the order in which colliders are found is not part of the check. Duplicates
    // are kept, so a collider reported twice makes the list longer and fails the comparison.
    static std::vector<std::string> Names(const std::vector<engine::Ref<engine::Collider>>& found) {
        std::vector<std::string> out;
        for (const auto& c : found) out.push_back(c->Object().Name());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(SphereQueryTest, MeetsTheNearestColliderItMayMeetWhereItsSurfaceTouches) {
    struct Case {
        const char* name;
        float radius;
        float distance;
        LayerMask mask;
        TriggerQuery triggers;
        const char* expect;
        float centreTravel;  // how far the centre got
    };
    constexpr LayerMask kWalls = (1u << 1) | (1u << 2);
    // The centre stops one radius short of a flat face: 5.5 - 0.5 = 5 at the near wall, 9.5 - 0.05
    // = 9.45 for the thin sphere. At the shelf's lower edge (7.5, 0.3) it stops when that edge is
    // 0.5 away: 7.5 - sqrt(0.25 - 0.09) = 7.1. A limit of 4.9 brings the sphere's front to 5.4,
    // short of the wall; 5.1 would bring it to 5.6, so it touches.
    const Case cases[] = {
        {"nearest", 0.5f, kInfiniteDistance, kAllLayers, TriggerQuery::Hit, "Mist", 2.0f},
        {"triggers ignored", 0.5f, kInfiniteDistance, kAllLayers, TriggerQuery::Ignore, "Near", 5.0f},
        {"mask skips the near wall", 0.5f, kInfiniteDistance, 1u << 2, TriggerQuery::Hit, "Far", 9.0f},
        {"a wide sphere meets what a thin one passes under", 0.5f, kInfiniteDistance, (1u << 2) | (1u << 3),
         TriggerQuery::Hit, "Shelf", 7.1f},
        {"a thin one passes under it", 0.05f, kInfiniteDistance, (1u << 2) | (1u << 3), TriggerQuery::Hit, "Far",
         9.45f},
        {"short of the wall", 0.5f, 4.9f, kWalls, TriggerQuery::Hit, "nothing", 0.0f},
        {"just reaches the wall", 0.5f, 5.1f, kWalls, TriggerQuery::Hit, "Near", 5.0f},
        {"empty mask", 0.5f, kInfiniteDistance, 0u, TriggerQuery::Hit, "nothing", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = Cast(c.radius, c.distance, c.mask, c.triggers);
        ASSERT_EQ(NameOf(hit), c.expect);
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.centreTravel, 0.03f);  // Bullet sweeps to within its margin
        EXPECT_TRUE(hit->collider);
    }
    const auto wall = Cast(0.5f, kInfiniteDistance, kWalls);
    ASSERT_TRUE(wall);
    EXPECT_NEAR(wall->point.x, 5.5f, 0.02f) << "where the sphere touched, not where its centre is";
    EXPECT_NEAR(wall->normal.x, -1.0f, 1e-3f);
}

// The sphere covers x = 4.7 to 5.7 and the wall begins at 5.5, so they overlap already. The cast
// heads away from the wall, yet the answer must be a hit at distance 0, with the sphere's starting
// centre as the point.
TEST_F(SphereQueryTest, ASphereThatStartsInsideSomethingMeetsItAtOnce) {
    const auto hit = World().SphereCast(Vec3(5.2f, 0.0f, 0.0f), 0.5f, Vec3(-1.0f, 0.0f, 0.0f), 10.0f,
                                        1u << 1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "Near");
    EXPECT_EQ(hit->distance, 0.0f);
    EXPECT_TRUE(engine::ApproximatelyEqual(hit->point, Vec3(5.2f, 0.0f, 0.0f)));
}

TEST_F(SphereQueryTest, LeavesOutTheIgnoredObjectAndEverythingBelowIt) {
    // A body of two colliders, one on the body's object and one on a child, straddling the line.
    SceneObject& car = SceneObject::Create("Car");
    car.transform.SetPosition(Vec3(2.0f, 0.0f, 0.0f));
    engine::Rigidbody& body = AddBody(car, BodyDesc{.useGravity = false, .isKinematic = true});
    car.AddComponent<BoxCollider>();
    SceneObject& roof = car.CreateChild("Roof");
    roof.transform.SetLocalPosition(Vec3(2.0f, 0.0f, 0.0f));
    roof.AddComponent<BoxCollider>();
    // Triggers are ignored because the mist, from 2.5 to 3.5, lies between the two boxes. A hit
    // names the collider's own object, car or roof, while its body is the one they share.
    const auto first = World().SphereCast(Vec3(0.0f), 0.3f, Vec3(1.0f, 0.0f, 0.0f), 20.0f, kAllLayers,
                                          TriggerQuery::Ignore);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->object.Get(), &car);
    EXPECT_EQ(first->body.Get(), &body);
    const auto past = World().SphereCast(Vec3(0.0f), 0.3f, Vec3(1.0f, 0.0f, 0.0f), 20.0f, kAllLayers,
                                         TriggerQuery::Ignore, &car);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->object->Name(), "Near") << "neither the car nor its roof is met";
    // Between the two boxes: the roof comes first, unless it is the one left out.
    const auto roofFirst = World().SphereCast(Vec3(3.0f, 0.0f, 0.0f), 0.3f, Vec3(1.0f, 0.0f, 0.0f), 20.0f,
                                              kAllLayers, TriggerQuery::Ignore);
    ASSERT_TRUE(roofFirst);
    EXPECT_EQ(roofFirst->object.Get(), &roof);
    EXPECT_EQ(roofFirst->body.Get(), &body);
    // Leaving out an object covers its children but not its parent: from x = 3 the cast goes on to
    // the near wall, and from the origin it still meets the car.
    EXPECT_EQ(NameOf(World().SphereCast(Vec3(3.0f, 0.0f, 0.0f), 0.3f, Vec3(1.0f, 0.0f, 0.0f), 20.0f, kAllLayers,
                                        TriggerQuery::Ignore, &roof)),
              "Near");
    EXPECT_EQ(NameOf(World().SphereCast(Vec3(0.0f), 0.3f, Vec3(1.0f, 0.0f, 0.0f), 20.0f, kAllLayers,
                                        TriggerQuery::Ignore, &roof)),
              "Car")
        << "leaving out the roof keeps the body's own box";
}

// The 1.2 m sphere covers 3.3 to 5.7, past both the trigger's end at 3.5 and the wall's start at
// 5.5. With 0.4 m it covers 4.1 to 4.9 and meets neither.
TEST_F(SphereQueryTest, OverlapFindsEachColliderOnceAndOnlyWhereItNowStands) {
    EXPECT_EQ(Names(World().OverlapSphere(Vec3(4.5f, 0.0f, 0.0f), 1.2f)), (std::vector<std::string>{"Mist", "Near"}));
    EXPECT_EQ(Names(World().OverlapSphere(Vec3(4.5f, 0.0f, 0.0f), 1.2f, kAllLayers, TriggerQuery::Ignore)),
              (std::vector<std::string>{"Near"}));
    EXPECT_EQ(Names(World().OverlapSphere(Vec3(4.5f, 0.0f, 0.0f), 1.2f, 1u << 4)), (std::vector<std::string>{"Mist"}));
    EXPECT_TRUE(World().OverlapSphere(Vec3(4.5f, 0.0f, 0.0f), 0.4f).empty()) << "between the two";
    // Inside a box, well clear of its faces, is overlapping too.
    SceneObject& bus = BoxObject("Bus", Vec3(0.0f, 0.0f, 20.0f), Vec3(3.0f, 3.0f, 12.0f));
    EXPECT_EQ(Names(World().OverlapSphere(Vec3(0.0f, 0.0f, 21.0f), 0.1f)), (std::vector<std::string>{"Bus"}));
    // The bus goes from z = 14..26 to z = 34..46, and the queries see that without a frame in
    // between. The one at 41 lies inside it and is empty because the bus is left out.
    bus.transform.SetPosition(Vec3(0.0f, 0.0f, 40.0f));
    EXPECT_TRUE(World().OverlapSphere(Vec3(0.0f, 0.0f, 21.0f), 0.1f).empty()) << "it moved away this frame";
    EXPECT_TRUE(World().OverlapSphere(Vec3(0.0f, 0.0f, 41.0f), 0.1f, kAllLayers, TriggerQuery::Hit, &bus).empty());
    // A kinematic bus driving up to a sphere that stays just short of its end face: Bullet's
    // contact threshold reports near misses, and only a touch may count.
    SceneObject& coach = BoxObject("Coach", Vec3(20.0f, 1.6f, -20.0f), Vec3(2.5f, 3.2f, 11.0f));
    AddBody(coach, BodyDesc{.isKinematic = true});
    for (int i = 0; i < 200; ++i) {
        const float front = -20.0f + 5.5f + 0.05f * static_cast<float>(i);
        coach.transform.SetPosition(Vec3(20.0f, 1.6f, front - 5.5f));
        Frames(1);
        // The first sphere ends 0.42 m ahead of the coach's face and must not count. The second
        // has its centre 0.3 m ahead and a radius of 0.38, so it reaches 0.08 m in and must.
        const float gap = 0.42f;
        SCOPED_TRACE(i);
        ASSERT_TRUE(World().OverlapSphere(Vec3(20.0f, 2.4f, front + 0.38f + gap), 0.38f).empty());
        ASSERT_EQ(Names(World().OverlapSphere(Vec3(20.0f, 2.4f, front + 0.3f), 0.38f)), (std::vector<std::string>{"Coach"}));
    }
}

TEST_F(SphereQueryTest, ASphereThatIsNoSphereLogsOneLineAndMeetsNothing) {
    struct Case {
        const char* name;
        float radius;
        Vec3 direction;
        float distance;
    };
    // Each row spoils one argument; with good values this cast would meet the trigger after 2 m,
    // so an empty result means refusal. NaN has its own row because it fails comparisons such as
    // radius <= 0 and could slip past a check written that way.
    const Case cases[] = {
        {"zero radius", 0.0f, Vec3(1.0f, 0.0f, 0.0f), 10.0f},
        {"negative radius", -1.0f, Vec3(1.0f, 0.0f, 0.0f), 10.0f},
        {"zero direction", 0.5f, Vec3(0.0f), 10.0f},
        {"negative distance", 0.5f, Vec3(1.0f, 0.0f, 0.0f), -1.0f},
        {"undefined radius", std::nanf(""), Vec3(1.0f, 0.0f, 0.0f), 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Clear();
        EXPECT_FALSE(World().SphereCast(Vec3(0.0f), c.radius, c.direction, c.distance));
        EXPECT_EQ(ErrorLines(), 1);
    }
    engine::Log::Clear();
    // The point is the middle of the near wall: a radius of zero finds nothing even inside a box.
    EXPECT_TRUE(World().OverlapSphere(Vec3(6.0f, 0.0f, 0.0f), 0.0f).empty());
    EXPECT_EQ(ErrorLines(), 1);
}

}  // namespace
