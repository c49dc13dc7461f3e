/*
 * Checks colliders by casting rays at them: a good shape must put its surface at a computed
 * distance, and a bad one must log an error and let the ray through. DistanceAlongZ is the shared
 * probe; from z = -10 a shape centred on the origin with half depth h reads 10 - h. Two tables of
 * cases feed parameterized tests, with a lambda in each row that adds the collider to an object
 * the test has created. Tests of bad input take ErrorLines() as a baseline and compare the
 * difference, so the place where that baseline is read decides which calls are covered.
 */
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::BodyDesc;
using engine::BoxCollider;
using engine::BoxColliderDesc;
using engine::CapsuleCollider;
using engine::CapsuleColliderDesc;
using engine::Collider;
using engine::Mesh;
using engine::MeshCollider;
using engine::MeshColliderDesc;
using engine::MeshFilter;
using engine::SceneObject;
using engine::SphereCollider;
using engine::SphereColliderDesc;
using engine::Vec3;
using physicstest::PhysicsFixture;

namespace {

class ColliderTest : public PhysicsFixture {
protected:
    // Distance from (0, 0, -10) along +z to the first thing met, or -1.
    float DistanceAlongZ(Vec3 from = Vec3(0.0f, 0.0f, -10.0f)) {
        // Length, layers and trigger handling stay at Raycast's defaults, and the scene holds just
        // what the test itself has created.
        const auto hit = World().Raycast(from, Vec3(0.0f, 0.0f, 1.0f));
        // A real hit distance is not below 0, so -1 cannot be mistaken for one and a miss can be
        // compared exactly.
        return hit ? hit->distance : -1.0f;
    }
};

// ---- Bad descriptions ----

struct BadShape {
    // Becomes part of the gtest name through the generator at the end of the table, so it must be
    // unique there and made of letters and digits.
    const char* name;
    // Returns the base type, so one test body can ask a box, sphere, capsule or mesh collider for
    // InSimulation().
    std::function<Collider&(SceneObject&)> add;
    // The text expected right after `on "Broken": `; it may stop early, since the log is searched
    // for it as a fragment.
    const char* logged;
};

// Deriving from ColliderTest keeps the ray probe available beside GetParam().
class ColliderBadShapeTest : public ColliderTest, public ::testing::WithParamInterface<BadShape> {};

// Adding the collider, adding a body, stepping and switching the object off and on are all chances
// to report the same bad shape, yet the total must stay at one line.
TEST_P(ColliderBadShapeTest, LogsOnceAndTakesNoPart) {
    const BadShape& c = GetParam();
    // Read before the collider is added, so a line written during the add itself is counted.
    const int before = ErrorLines();
    SceneObject& o = SceneObject::Create("Broken");
    Collider& collider = c.add(o);
    // Without gravity the body would stay in the ray's path, so a miss comes from the shape being
    // left out and not from the object having fallen away.
    AddBody(o, BodyDesc{.useGravity = false});
    Steps(3);
    EXPECT_EQ(ErrorLines(), before + 1);
    EXPECT_TRUE(engine::Log::Contains(std::string("on \"Broken\": ") + c.logged)) << c.logged;
    EXPECT_FALSE(collider.InSimulation());
    EXPECT_EQ(DistanceAlongZ(), -1.0f);
    // Switching the object off and on makes the collider try to enter again; it must remember that
    // it has already complained.
    o.SetActive(false);
    o.SetActive(true);
    Steps(1);
    EXPECT_EQ(ErrorLines(), before + 1) << "the line is written once";
}

// Builds a mesh with exactly three vertices, so indices 0 to 2 are valid. The name "bent" turns up
// in the expected messages and has to change together with them.
std::shared_ptr<Mesh> MeshWithIndices(std::vector<std::uint32_t> indices) {
    auto m = std::make_shared<Mesh>();
    m->name = "bent";
    m->vertices = {Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)};
    m->indices = std::move(indices);
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderBadShapeTest,
    ::testing::Values(
        BadShape{"ZeroBox",
                 [](SceneObject& o) -> Collider& {
                     // One flat side is enough to refuse the box: x and z are 1 and y is 0. The
                     // message prints the whole size with six decimals.
                     return o.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(1.0f, 0.0f, 1.0f)});
                 },
                 "size (1.000000, 0.000000, 1.000000) is not above 0"},
        BadShape{"NegativeBox",
                 [](SceneObject& o) -> Collider& {
                     // All three sides are -2; the expected text ends after the first one.
                     return o.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(-2.0f)});
                 },
                 "size (-2.000000"},
        BadShape{"ZeroSphere",
                 [](SceneObject& o) -> Collider& {
                     return o.AddComponent<SphereCollider>(SphereColliderDesc{.radius = 0.0f});
                 },
                 "radius 0.000000 is not above 0"},
        BadShape{"NegativeCapsule",
                 [](SceneObject& o) -> Collider& {
                     return o.AddComponent<CapsuleCollider>(CapsuleColliderDesc{.height = -1.0f});
                 },
                 "height -1.000000 is not above 0"},
        BadShape{"CapsuleAxis",
                 [](SceneObject& o) -> Collider& {
                     // Directions 0, 1 and 2 are accepted, so 3 is the first value past the range.
                     return o.AddComponent<CapsuleCollider>(CapsuleColliderDesc{.direction = 3});
                 },
                 "direction 3 is not 0, 1 or 2"},
        BadShape{"MeshWithoutTriangles",
                 [](SceneObject& o) -> Collider& {
                     // The vertices are there but the index list is empty, which leaves no
                     // triangle to collide with.
                     return o.AddComponent<MeshCollider>(MeshColliderDesc{.mesh = MeshWithIndices({})});
                 },
                 "mesh \"bent\" has no triangles"},
        BadShape{"MeshIndexOutOfRange",
                 [](SceneObject& o) -> Collider& {
                     // Three indices make one full triangle, so the count is fine and the fault is
                     // the 7, with 3 vertices to point at.
                     return o.AddComponent<MeshCollider>(MeshColliderDesc{.mesh = MeshWithIndices({0, 1, 7})});
                 },
                 "mesh \"bent\" has an index past its 3 vertices"},
        BadShape{"MeshMissing", [](SceneObject& o) -> Collider& { return o.AddComponent<MeshCollider>(); },
                 "it has no mesh and its object no MeshFilter"}),
    [](const auto& param) { return std::string(param.param.name); });

// A refused setter must leave the old value in force, unlike a bad description, which keeps the
// collider out of the simulation.
TEST_F(ColliderTest, BadSettersLogAndKeepTheShape) {
    SceneObject& o = BoxObject("Crate", Vec3(0.0f), Vec3(2.0f));
    // BoxObject has already added the BoxCollider, so the pointer is not null.
    auto& box = *o.GetComponent<BoxCollider>();
    const int before = ErrorLines();
    // Three different setters each get one bad value, and each must log a line of its own, hence
    // the +3 below.
    box.SetSize(Vec3(0.0f));
    box.SetMaterial(engine::PhysicsMaterial{.friction = -1.0f});
    box.SetCenter(Vec3(NAN));
    EXPECT_EQ(ErrorLines(), before + 3);
    EXPECT_EQ(box.Size(), Vec3(2.0f));
    // Size 2 and centre 0 still hold: the near face is at z = -1, and 10 - 1 = 9.
    EXPECT_NEAR(DistanceAlongZ(), 9.0f, 1e-4f);
}

TEST_F(ColliderTest, ValidSizeBringsABadColliderIn) {
    SceneObject& o = SceneObject::Create("Late");
    // The component is added even though its description is refused, so the reference stays usable
    // and the size can be put right later.
    auto& box = o.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(0.0f)});
    EXPECT_FALSE(box.InSimulation());
    box.SetSize(Vec3(2.0f));
    // No step runs in between; the setter itself must bring the collider in.
    EXPECT_TRUE(box.InSimulation());
    EXPECT_NEAR(DistanceAlongZ(), 9.0f, 1e-4f);
}

TEST_F(ColliderTest, ZeroScaleLeavesAndComesBack) {
    SceneObject& o = BoxObject("Shrunk", Vec3(0.0f), Vec3(2.0f));
    o.transform.SetLocalScale(Vec3(0.0f));
    // Read after the scale was set, so the line counted below has to come from the ray cast: the
    // query is what picks up the changed transform.
    const int before = ErrorLines();
    EXPECT_EQ(DistanceAlongZ(), -1.0f);
    EXPECT_EQ(ErrorLines(), before + 1);
    EXPECT_TRUE(engine::Log::Contains("zero or non-finite scale"));
    // With the scale back at 1 the box has its full 2 m again, without a call on the collider.
    o.transform.SetLocalScale(Vec3(1.0f));
    EXPECT_NEAR(DistanceAlongZ(), 9.0f, 1e-4f);
}

// ---- Sizes ----

struct SizeCase {
    const char* name;
    std::function<void(SceneObject&)> add;
    // Put on the parent and not on the shape's own object, so the collider must use the scale it
    // inherits.
    Vec3 scale;
    float expect;  // distance from z = -10 to the surface
    // The ConvexMesh row is the one that widens this.
    float tolerance = 1e-3f;
};

class ColliderSizeTest : public ColliderTest, public ::testing::WithParamInterface<SizeCase> {};

// No body and no physics step are involved; the ray must see the collider as soon as it has been
// added.
TEST_P(ColliderSizeTest, ShapesFollowTheirDescriptionAndScale) {
    const SizeCase& c = GetParam();
    SceneObject& parent = SceneObject::Create("Parent");
    parent.transform.SetLocalScale(c.scale);
    SceneObject& o = parent.CreateChild("Shape");
    c.add(o);
    EXPECT_NEAR(DistanceAlongZ(), c.expect, c.tolerance);
}

// Each expected value is 10 minus how far the shape reaches toward -z. ScaledBox is 1 * 6 deep, so
// it reaches 3 and gives 7. SphereTakesTheLargestScale has scale 1 along the ray but 3 along x,
// and its radius becomes 3 in all directions, again giving 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderSizeTest,
    ::testing::Values(
        SizeCase{"Box",
                 [](SceneObject& o) { o.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(1.0f, 1.0f, 4.0f)}); },
                 Vec3(1.0f), 8.0f},
        SizeCase{"ScaledBox", [](SceneObject& o) { o.AddComponent<BoxCollider>(BoxColliderDesc{.size = Vec3(1.0f)}); },
                 Vec3(1.0f, 1.0f, 6.0f), 7.0f},
        SizeCase{"OffCentreBox",
                 [](SceneObject& o) {
                     // The scale applies to the centre as well as the size: the centre moves to -2
                     // * 2 = -4, the half depth is 1, so the near face is at -5 and the distance
                     // is 5.
                     o.AddComponent<BoxCollider>(
                         BoxColliderDesc{.size = Vec3(1.0f), .center = Vec3(0.0f, 0.0f, -2.0f)});
                 },
                 Vec3(2.0f), 5.0f},
        SizeCase{"Sphere", [](SceneObject& o) { o.AddComponent<SphereCollider>(SphereColliderDesc{.radius = 1.5f}); },
                 Vec3(1.0f), 8.5f},
        SizeCase{"SphereTakesTheLargestScale",
                 [](SceneObject& o) { o.AddComponent<SphereCollider>(SphereColliderDesc{.radius = 1.0f}); },
                 Vec3(3.0f, 1.0f, 1.0f), 7.0f},
        SizeCase{"CapsuleAlongZ",
                 [](SceneObject& o) {
                     // The height includes the round caps: 6 / 2 = 3, so 10 - 3 = 7. Adding the
                     // radius on top would give 6.5.
                     o.AddComponent<CapsuleCollider>(
                         CapsuleColliderDesc{.radius = 0.5f, .height = 6.0f, .direction = 2});
                 },
                 Vec3(1.0f), 7.0f},
        SizeCase{"ShortCapsuleIsASphere",
                 [](SceneObject& o) {
                     // A height of 1 is less than the two caps need (2 * radius = 2), so what
                     // remains is a sphere of radius 1 and the distance is 9.
                     o.AddComponent<CapsuleCollider>(
                         CapsuleColliderDesc{.radius = 1.0f, .height = 1.0f, .direction = 2});
                 },
                 Vec3(1.0f), 9.0f},
        SizeCase{"MeshFromItsFilter",
                 [](SceneObject& o) {
                     // The filter goes on first, so the collider added without a mesh of its own
                     // finds this one. Its depth of 8 reaches to -4, giving 6.
                     o.AddComponent<MeshFilter>(Mesh::Box(Vec3(2.0f, 2.0f, 8.0f)));
                     o.AddComponent<MeshCollider>();
                 },
                 Vec3(1.0f), 6.0f},
        SizeCase{"ConvexMesh",
                 [](SceneObject& o) {
                     // The surface lies 2 m from the centre, so about 8 is expected.
                     o.AddComponent<MeshCollider>(MeshColliderDesc{.mesh = Mesh::Sphere(2.0f, 24, 16), .convex = true});
                 },
                 Vec3(1.0f), 8.0f, 0.05f}),  // facets and a thin margin
    [](const auto& param) { return std::string(param.param.name); });

// Comparing the pointers shows that both colliders hold the very mesh given to the filters, not
// copies of it.
TEST_F(ColliderTest, MeshColliderTakesTheFilterMeshAndSharesIt) {
    auto ramp = Mesh::Box(Vec3(4.0f));
    SceneObject& a = SceneObject::Create("A");
    a.AddComponent<MeshFilter>(ramp);
    auto& ca = a.AddComponent<MeshCollider>();
    SceneObject& b = SceneObject::Create("B");
    // 20 m to the side, so each of the two rays can meet just one of the boxes.
    b.transform.SetPosition(Vec3(20.0f, 0.0f, 0.0f));
    b.AddComponent<MeshFilter>(ramp);
    auto& cb = b.AddComponent<MeshCollider>();
    EXPECT_EQ(ca.Mesh(), ramp);
    EXPECT_EQ(cb.Mesh(), ramp);
    EXPECT_NEAR(DistanceAlongZ(), 8.0f, 1e-3f);
    EXPECT_NEAR(DistanceAlongZ(Vec3(20.0f, 0.0f, -10.0f)), 8.0f, 1e-3f);
}

TEST_F(ColliderTest, TriangleMeshOnADynamicBodyActsAsItsHull) {
    Ground();
    SceneObject& rock = SceneObject::Create("Rock");
    rock.transform.SetPosition(Vec3(0.0f, 3.0f, 0.0f));
    // The description does not ask for a convex shape; the dynamic body has to collide all the
    // same.
    rock.AddComponent<MeshCollider>(MeshColliderDesc{.mesh = Mesh::Box(Vec3(1.0f))});
    AddBody(rock);
    // 2 s. The 2.5 m fall takes about 0.7 s, which leaves the rest for settling with the centre
    // half a metre above the floor.
    Steps(100);
    EXPECT_NEAR(rock.transform.Position().y, 0.5f, 0.05f) << "it rests on the ground instead of falling through";
}

TEST_F(ColliderTest, TriggerFlagAndCentreChangesTakeEffect) {
    SceneObject& o = BoxObject("Gate", Vec3(0.0f), Vec3(2.0f));
    auto& box = *o.GetComponent<BoxCollider>();
    box.SetTrigger(true);
    // Ignore is passed explicitly, so the gate, the one collider in the scene, must let the ray
    // through.
    EXPECT_FALSE(World().Raycast(Vec3(0.0f, 0.0f, -10.0f), Vec3(0.0f, 0.0f, 1.0f), 100.0f, engine::kAllLayers,
                                 engine::TriggerQuery::Ignore));
    box.SetTrigger(false);
    // The near face moves from z = -1 to 3 - 1 = 2, and 10 + 2 = 12.
    box.SetCenter(Vec3(0.0f, 0.0f, 3.0f));
    EXPECT_NEAR(DistanceAlongZ(), 12.0f, 1e-4f);
}

}  // namespace
