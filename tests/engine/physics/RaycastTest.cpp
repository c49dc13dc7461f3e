/*
 * Checks what a ray meets, how far away, and which object, collider and body it names. SetUp lays
 * a row of three boxes along +x that the filter cases select from by distance, layer mask and
 * trigger handling; other tests cast along z or at another height to keep clear of that row.
 * Several tests move, hide or reparent a collider and cast again, with or without physics steps in
 * between, to show that queries follow the transforms. The last table feeds in unusable rays,
 * which must log one error and meet nothing.
 */
#include <cmath>
#include <optional>
#include <string>

#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::BodyDesc;
using engine::BoxCollider;
using engine::kAllLayers;
using engine::kInfiniteDistance;
using engine::LayerMask;
using engine::RaycastHit;
using engine::SceneObject;
using engine::TriggerQuery;
using engine::Vec2;
using engine::Vec3;
using physicstest::PhysicsFixture;

namespace {

class RaycastTest : public PhysicsFixture {
protected:
    // Along +x from the origin: a trigger at 3 (layer 4), a wall at 6 (layer 1), a wall at 10
    // (layer 2); each 1 m thick.
    void SetUp() override {
        // The base goes first because the boxes below are created in the runtime it prepares.
        PhysicsFixture::SetUp();
        // The fourth argument makes this one a trigger; the two walls leave it at false and are
        // solid.
        BoxObject("Mist", Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f), true).SetLayer(4);
        BoxObject("Near", Vec3(6.0f, 0.0f, 0.0f)).SetLayer(1);
        BoxObject("Far", Vec3(10.0f, 0.0f, 0.0f)).SetLayer(2);
    }
    // Casts along the row from the origin, with defaults that let everything be met, triggers
    // included.
    std::optional<RaycastHit> Cast(float distance = kInfiniteDistance, LayerMask mask = kAllLayers,
                                   TriggerQuery triggers = TriggerQuery::Hit) {
        return World().Raycast(Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), distance, mask, triggers);
    }
    // Gives a miss a name too, so hits and misses go through the same string comparison.
    static std::string NameOf(const std::optional<RaycastHit>& hit) { return hit ? hit->object->Name() : "nothing"; }
};

struct RayCase {
    const char* name;
    float distance;
    LayerMask mask;
    TriggerQuery triggers;
    const char* expect;
    // Not read when the case expects "nothing", because the checks on it run just for a hit.
    float hitDistance;
};

class RaycastCaseTest : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCaseTest, MeetsTheNearestColliderItMayMeet) {
    const RayCase& c = GetParam();
    const auto hit = Cast(c.distance, c.mask, c.triggers);
    EXPECT_EQ(NameOf(hit), c.expect);
    if (hit) {
        EXPECT_NEAR(hit->distance, c.hitDistance, 1e-4f);
        // The ray starts at the origin and runs along +x, so the distance is also the x of the hit
        // point.
        EXPECT_TRUE(engine::ApproximatelyEqual(hit->point, Vec3(c.hitDistance, 0.0f, 0.0f)));
        // The normal points back toward where the ray came from.
        EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    }
}

// Bit n stands for layer n, so this takes the walls on layers 1 and 2 and leaves out the trigger
// on layer 4.
constexpr LayerMask kWalls = (1u << 1) | (1u << 2);

INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastCaseTest,
    ::testing::Values(RayCase{"Nearest", kInfiniteDistance, kAllLayers, TriggerQuery::Hit, "Mist", 2.5f},
                      RayCase{"TriggersIgnored", kInfiniteDistance, kAllLayers, TriggerQuery::Ignore, "Near", 5.5f},
                      RayCase{"MaskSkipsTheTriggerLayer", kInfiniteDistance, kWalls, TriggerQuery::Hit, "Near", 5.5f},
                      RayCase{"MaskSkipsTheNearWall", kInfiniteDistance, 1u << 2, TriggerQuery::Hit, "Far", 9.5f},
                      RayCase{"EmptyMask", kInfiniteDistance, 0u, TriggerQuery::Hit, "nothing", 0.0f},
                      RayCase{"ShortOfTheWall", 5.4f, kWalls, TriggerQuery::Hit, "nothing", 0.0f},
                      RayCase{"JustReachesTheWall", 5.6f, kWalls, TriggerQuery::Hit, "Near", 5.5f},
                      RayCase{"ZeroLength", 0.0f, kAllLayers, TriggerQuery::Hit, "nothing", 0.0f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RaycastTest, RayOverloadAndDirectionLength) {
    // The direction is 5 long. If distance counted in multiples of it, the wall at 5.5 m would
    // read 1.1.
    const auto a = World().Raycast(engine::Ray{Vec3(0.0f), Vec3(5.0f, 0.0f, 0.0f)}, 100.0f, kWalls);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->object->Name(), "Near");
    EXPECT_NEAR(a->distance, 5.5f, 1e-4f) << "distance is in metres whatever the direction's length";
}

TEST_F(RaycastTest, RayFromACameraThroughAScreenPoint) {
    // At y = 20, far above the row from SetUp, so the sign is what the centre ray can meet.
    SceneObject& sign = BoxObject("Sign", Vec3(0.0f, 20.0f, 0.0f), Vec3(2.0f));
    SceneObject& eye = SceneObject::Create("Eye");
    eye.transform.SetPosition(Vec3(0.0f, 20.0f, -10.0f));
    auto& camera = eye.AddComponent<engine::Camera>();
    const Vec2 centre = engine::Camera::ScreenSize() * 0.5f;
    const auto hit = World().Raycast(camera.ScreenPointToRay(centre));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), &sign);
    // A ray through the corner of the screen passes beside the sign. The mask for layer 0 also
    // shuts out the SetUp boxes, which are on layers 1, 2 and 4.
    EXPECT_FALSE(World().Raycast(camera.ScreenPointToRay(Vec2(0.0f, 0.0f)), 100.0f, 1u << 0));
}

// x = 6 is the centre of the near wall. The ray leaves through that wall's far side without a hit
// and goes on to the next one.
TEST_F(RaycastTest, OriginInsideAColliderDoesNotMeetIt) {
    const auto hit = World().Raycast(Vec3(6.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(NameOf(hit), "Far");
}

TEST_F(RaycastTest, ReportsTheChildColliderAndItsBody) {
    SceneObject& car = SceneObject::Create("Car");
    car.transform.SetPosition(Vec3(0.0f, 0.0f, 8.0f));
    // The body is on the parent; a hit on the roof must still report it, although the roof has
    // none of its own.
    engine::Rigidbody& body = AddBody(car, BodyDesc{.useGravity = false});
    car.AddComponent<BoxCollider>();
    SceneObject& roof = car.CreateChild("Roof");
    roof.transform.SetLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
    roof.AddComponent<BoxCollider>();
    // The roof spans y = 1.5 to 2.5 and the car's own box -0.5 to 0.5, so the height of the ray
    // chooses between them.
    const auto hit = World().Raycast(Vec3(0.0f, 2.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.Get(), &roof);
    EXPECT_EQ(hit->collider.Get(), roof.GetComponent<BoxCollider>());
    EXPECT_EQ(hit->body.Get(), &body);
    EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);
    const auto low = World().Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(low);
    EXPECT_EQ(low->object.Get(), &car);
    // Left out, the car and its roof let the ray through; leaving out the roof keeps the car.
    EXPECT_FALSE(World().Raycast(Vec3(0.0f, 2.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), kInfiniteDistance, kAllLayers,
                                 TriggerQuery::Hit, &car));
    const auto pastRoof = World().Raycast(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), kInfiniteDistance,
                                          kAllLayers, TriggerQuery::Hit, &roof);
    ASSERT_TRUE(pastRoof);
    EXPECT_EQ(pastRoof->object.Get(), &car);
}

// No step runs anywhere here, so each cast has to pick up the new position or the switched-off
// object by itself.
TEST_F(RaycastTest, SeesWhatMovedOrAppearedThisFrame) {
    SceneObject& post = BoxObject("Post", Vec3(0.0f, 0.0f, 4.0f));
    auto hit = World().Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
    // The near face goes from 4 - 0.5 = 3.5 to 2 - 0.5 = 1.5.
    post.transform.SetPosition(Vec3(0.0f, 0.0f, 2.0f));
    hit = World().Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
    post.SetActive(false);
    EXPECT_FALSE(World().Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f)));
}

// A collider without a body that its transform carries off sideways is found where it went,
// also after physics steps (its bounding box moves with it), and no longer where it was.
TEST_F(RaycastTest, FindsAMovedStaticColliderOnlyWhereItNowStands) {
    SceneObject& post = BoxObject("Post", Vec3(0.0f, 0.0f, 4.0f));
    // Lets the collider settle in the simulation at its first place, so the move has something to
    // update.
    Steps(2);
    post.transform.SetPosition(Vec3(20.0f, 0.0f, 4.0f));
    Steps(2);
    const auto there = World().Raycast(Vec3(20.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(there);
    EXPECT_EQ(there->object->Name(), "Post");
    EXPECT_NEAR(there->distance, 3.5f, 1e-4f);
    // 8 m reaches past the old place, which spanned z = 3.5 to 4.5.
    EXPECT_FALSE(World().Raycast(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), 8.0f));
}

// A static collider goes where its parent takes it, also when the collider itself was not
// read between the moves, and after it is taken off that parent.
TEST_F(RaycastTest, AStaticColliderFollowsTheParentItHangsFrom) {
    SceneObject& sign = SceneObject::Create("Sign");
    SceneObject& post = BoxObject("Post", Vec3(0.0f, 0.0f, 4.0f));
    post.transform.SetParent(&sign.transform);
    Steps(2);
    // The second round starts from a post that the first has already carried along, so following
    // the parent once is not enough.
    for (const float x : {20.0f, 40.0f}) {
        sign.transform.SetPosition(Vec3(x, 0.0f, 0.0f));
        sign.transform.SetPosition(Vec3(x, 0.0f, 0.0f));  // twice: the second finds it already changed
        Steps(1);
        const auto there = World().Raycast(Vec3(x, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
        ASSERT_TRUE(there) << x;
        EXPECT_NEAR(there->distance, 3.5f, 1e-4f) << x;
    }
    // The post must keep its world position at x = 40 here; moving its former parent back to 0
    // must no longer pull it along.
    post.transform.SetParent(nullptr);
    sign.transform.SetPosition(Vec3(0.0f));
    Steps(1);
    EXPECT_TRUE(World().Raycast(Vec3(40.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), 8.0f));
    EXPECT_FALSE(World().Raycast(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), 8.0f));
}

TEST_F(RaycastTest, FindsFarThingsPrecisely) {
    // The near face is at z = -895, and from z = 100 that is 995 m. Floats of this size are about
    // 0.00006 apart, well inside the tolerance of 0.001.
    BoxObject("Tower", Vec3(0.0f, 0.0f, -900.0f), Vec3(10.0f));
    const auto hit = World().Raycast(Vec3(0.0f, 0.0f, 100.0f), Vec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 995.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, 1.0f, 1e-4f);
}

struct BadRay {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float distance;
    // A fragment of the expected message, looked up anywhere in the log.
    const char* logged;
};

class RaycastBadInputTest : public RaycastTest, public ::testing::WithParamInterface<BadRay> {};

TEST_P(RaycastBadInputTest, LogsOneLineAndMeetsNothing) {
    const BadRay& c = GetParam();
    const int before = ErrorLines();
    // The call must return without a hit instead of failing; the same ray may produce no more than
    // one error line.
    EXPECT_FALSE(World().Raycast(c.origin, c.direction, c.distance));
    EXPECT_EQ(ErrorLines(), before + 1);
    EXPECT_TRUE(engine::Log::Contains(c.logged));
}

// NaN compares false with every number, so a plain "below 0" test would let NanDistance through;
// that is why it has a case beside NegativeDistance.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastBadInputTest,
    ::testing::Values(BadRay{"ZeroDirection", Vec3(0.0f), Vec3(0.0f), kInfiniteDistance, "zero-length direction"},
                      BadRay{"NegativeDistance", Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), -1.0f, "negative"},
                      BadRay{"NanDistance", Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), NAN, "negative or undefined"},
                      BadRay{"NanOrigin", Vec3(NAN, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), 10.0f, "not finite"},
                      BadRay{"InfiniteDirection", Vec3(0.0f), Vec3(INFINITY, 0.0f, 0.0f), 10.0f, "not finite"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
