/*
 * Checks the navigation mesh through its queries: paths between two points, the nearest point
 * within a radius, and the area names and masks that filter both. Tests add, move, switch or
 * destroy floor objects and query straight afterwards, mostly without running a frame, so the mesh
 * must have caught up by the time a query answers. Version and TileCount show whether and how the
 * mesh was rebuilt. Bad input must give a failed result and a counted log line while leaving the
 * rest of the mesh usable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/render/Mesh.h"
#include "tests/engine/nav/NavFixture.h"

using engine::NavArea;
using engine::NavMesh;
using engine::NavPathStatus;
using engine::Vec3;

namespace navtest {
namespace {

class NavMeshTest : public NavFixture {};

// ---- Areas ----

TEST_F(NavMeshTest, AreaNamesGiveIndicesAndMasks) {
    struct Case {
        const char* name;
        int index;
        int mask;
    };
    for (const Case& c : {Case{"Walkable", 0, 1}, Case{"Not Walkable", 1, 2}, Case{"Jump", 2, 4}, Case{"Road", 3, 8}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NavMesh::AreaFromName(c.name), c.index);
        EXPECT_EQ(NavMesh::AreaMask(c.name), c.mask);
        // A mask has the bit of its area's index set: Road is 3, so its mask is 1 << 3 = 8. Masks
        // can therefore be combined with a bitwise or.
        EXPECT_EQ(1 << NavMesh::AreaFromName(c.name), c.mask);
    }
    EXPECT_EQ(ErrorLines("unknown navigation area"), 0);
}

TEST_F(NavMeshTest, UnknownAreaNameIsLoggedAndMatchesNothing) {
    // An unknown name gives index -1 but mask 0, which matches no area. Callers must not shift by
    // the index unchecked, since a shift by -1 is undefined. Names are case-sensitive, so "road"
    // is unknown as well.
    EXPECT_EQ(NavMesh::AreaFromName("Pavement"), -1);
    EXPECT_EQ(NavMesh::AreaMask("road"), 0);
    EXPECT_EQ(ErrorLines("unknown navigation area"), 2);
}

// ---- Paths ----

TEST_F(NavMeshTest, RoadMaskKeepsToTheRoadWhereWalkingIsShorter) {
    BuildRoadU();
    const int road = NavMesh::AreaMask("Road");

    const engine::NavPath any = Nav().CalculatePath(kPadA, kPadB, NavMesh::kAllAreas);
    ASSERT_EQ(any.status, NavPathStatus::Complete);
    EXPECT_LT(any.Length(), 21.0f);

    const engine::NavPath onRoad = Nav().CalculatePath(kPadA, kPadB, road);
    ASSERT_EQ(onRoad.status, NavPathStatus::Complete);
    EXPECT_GT(onRoad.Length(), 55.0f);
    ASSERT_GE(onRoad.CornerCount(), 3);
    EXPECT_LT(glm::distance(onRoad.corners.front(), kPadA), 0.01f);
    EXPECT_LT(glm::distance(onRoad.corners.back(), kPadB), 0.01f);
    // Every stretch of the line lies on road: no point of it is inside the walkable strip.
    for (std::size_t i = 1; i < onRoad.corners.size(); ++i) {
        const Vec3 a = onRoad.corners[i - 1], b = onRoad.corners[i];
        // Checking corners alone would miss a line that cuts across the strip between them. Steps
        // of 0.05 probe a 20 m stretch about once a metre.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            const Vec3 p = a + (b - a) * t;
            const auto hit = Nav().SamplePosition(p, 0.1f, road);
            ASSERT_TRUE(hit.has_value()) << "off the road at " << p.x << ", " << p.z;
            EXPECT_EQ(hit->area, engine::NavAreaIndex(NavArea::Road));
        }
    }
}

TEST_F(NavMeshTest, UnreachableTargetGivesNoCornersAndOneLogLine) {
    BuildRoadU();
    Floor("Island", Vec3(40, 0, 0), 4, 4);
    engine::NavPath path;
    path.corners.assign(3, Vec3(1.0f));  // a reused path object loses its old corners
    EXPECT_FALSE(Nav().CalculatePath(kPadA, Vec3(40, 0, 0), NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Unreachable);
    EXPECT_TRUE(path.corners.empty());
    // The route line asks again every few frames; that must not flood the log.
    Nav().CalculatePath(kPadA, Vec3(40, 0, 0), NavMesh::kAllAreas, path);
    EXPECT_EQ(ErrorLines("no path from"), 1);
    // After a success the next failure is reported again.
    EXPECT_TRUE(Nav().CalculatePath(kPadA, kPadB, NavMesh::kAllAreas, path));
    Nav().CalculatePath(kPadA, Vec3(40, 0, 0), NavMesh::kAllAreas, path);
    EXPECT_EQ(ErrorLines("no path from"), 2);
}

TEST_F(NavMeshTest, RoadMaskCannotReachAWalkableOnlyTarget) {
    BuildRoadU();
    const engine::NavPath path = Nav().CalculatePath(kPadA, Vec3(10, 0, 0), NavMesh::AreaMask("Road"));
    // The target lies in the strip, well away from road. The check leaves open which failure is
    // reported, as long as no partial path comes back.
    EXPECT_NE(path.status, NavPathStatus::Complete);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshTest, PathEndsOffTheMeshGiveNoCorners) {
    BuildRoadU();
    struct Case {
        const char* what;
        Vec3 from, to;
        const char* logged;
    };
    // NaN needs a check of its own because comparisons with it are false, so a plain range test
    // can let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{"start far away", Vec3(0, 0, -30), kPadB, "is off the navigation mesh"},
                          Case{"target far away", kPadA, Vec3(60, 0, 60), "is off the navigation mesh"},
                          Case{"target far below", kPadA, Vec3(20, -10, 0), "is off the navigation mesh"},
                          Case{"start not a number", Vec3(nan, 0, 0), kPadB, "needs finite points"}}) {
        SCOPED_TRACE(c.what);
        // A failure that repeats is logged once until a path succeeds. This success re-arms the
        // message and the clear below drops the earlier lines, so each case can expect exactly
        // one.
        ASSERT_TRUE(Nav().CalculatePath(kPadA, kPadB, NavMesh::kAllAreas).IsComplete());
        engine::Log::Clear();
        const engine::NavPath path = Nav().CalculatePath(c.from, c.to, NavMesh::kAllAreas);
        EXPECT_EQ(path.status, NavPathStatus::OffMesh);
        EXPECT_TRUE(path.corners.empty());
        EXPECT_EQ(ErrorLines(c.logged), 1);
    }
}

TEST_F(NavMeshTest, PathEndsNearTheMeshSnapOntoIt) {
    BuildRoadU();
    // A vehicle's origin sits above the road; the path starts on the road below it.
    const engine::NavPath path = Nav().CalculatePath(Vec3(0, 1.2f, 0), Vec3(20, 0.5f, 0), NavMesh::kAllAreas);
    ASSERT_TRUE(path.IsComplete());
    EXPECT_NEAR(path.corners.front().y, 0.0f, 0.25f);
    EXPECT_NEAR(path.corners.back().y, 0.0f, 0.25f);
}

TEST_F(NavMeshTest, LoadedSceneHasItsMeshByTheEndOfTheFrame) {
    // The lambda captures the fixture because Floor is its member, and it runs when the scene is
    // loaded, not here.
    Rt().scenes.Register(engine::SceneDesc{.name = "Yard", .buildIndex = 1, .build = [this](engine::Scene&) {
                                               Floor("Ground", Vec3(0, 0, 0), 10, 10);
                                           }});
    const auto before = Nav().Version();
    Rt().scenes.Load("Yard");
    // Load is followed by a single frame, which must both build the scene and bring the mesh up to
    // date.
    Frames(1);
    EXPECT_GT(Nav().Version(), before);
    EXPECT_NE(Nav().DetourMesh(), nullptr);  // built without anyone asking
    EXPECT_TRUE(Nav().SamplePosition(Vec3(0.0f), 0.5f, NavMesh::kAllAreas).has_value());

    // Loading another scene in its place takes the old geometry away.
    Rt().scenes.Register(engine::SceneDesc{.name = "Empty", .buildIndex = 2, .build = [](engine::Scene&) {}});
    Rt().scenes.Load("Empty");
    Frames(1);
    EXPECT_EQ(Nav().DetourMesh(), nullptr);
}

TEST_F(NavMeshTest, SceneWithoutSourcesHasNoMeshAndCostsNothing) {
    EXPECT_TRUE(Nav().IsEmpty());
    EXPECT_EQ(Nav().TileCount(), 0);
    EXPECT_FALSE(Nav().SamplePosition(Vec3(0.0f), 5.0f, NavMesh::kAllAreas).has_value());
    const engine::NavPath path = Nav().CalculatePath(Vec3(0.0f), Vec3(1.0f), NavMesh::kAllAreas);
    // Without a mesh both ends count as off it, so callers meet the same status as for a point
    // that is too far away.
    EXPECT_EQ(path.status, NavPathStatus::OffMesh);
    EXPECT_EQ(ErrorLines("there is no navigation mesh"), 1);
}

TEST_F(NavMeshTest, NotWalkableGeometryBlocksTheWay) {
    Floor("Ground", Vec3(0, 0, 0), 20, 20);
    // A wall across the ground with a gap at its far end.
    engine::SceneObject& wall = engine::SceneObject::Create("Wall");
    // The box is 16 m long around z = -2, so it covers z from -10, the edge of the ground, to 6.
    // That leaves a gap of 4 m. The shortest way from z = -5 round that end is about 2 * sqrt(5^2
    // + 11^2) = 24 m.
    wall.transform.SetPosition(Vec3(0, 1, -2));
    wall.AddComponent<engine::NavMeshSource>(
        engine::NavSourceDesc{.mesh = engine::Mesh::Box(Vec3(1, 2, 16)), .area = NavArea::NotWalkable});
    const engine::NavPath path = Nav().CalculatePath(Vec3(-5, 0, -5), Vec3(5, 0, -5), NavMesh::kAllAreas);
    ASSERT_TRUE(path.IsComplete());
    EXPECT_GT(path.Length(), 20.0f);  // round the wall's end at z = 6, not the 10 m straight line
    // The top of the wall at y = 2 is flat and wide enough to look like floor, but not-walkable
    // geometry must give no mesh there.
    EXPECT_FALSE(Nav().SamplePosition(Vec3(0, 2, -2), 0.4f, NavMesh::kAllAreas).has_value());
}

// ---- Sampling ----

TEST_F(NavMeshTest, SampleFindsWithinTheRadiusAndNotBeyond) {
    Floor("Ground", Vec3(0, 0, 0), 10, 10);
    struct Case {
        const char* what;
        Vec3 point;
    };
    for (const Case& c : {Case{"above", Vec3(1, 1.5f, 1)}, Case{"beside the edge", Vec3(7, 0, 0)},
                          Case{"below", Vec3(-2, -1, 3)}}) {
        SCOPED_TRACE(c.what);
        // The wide search measures the real distance first. The two probes below then sit 5 cm on
        // either side of it, which tests the radius closely without fixed numbers for voxel height
        // or edge.
        const auto far = Nav().SamplePosition(c.point, 10.0f, NavMesh::kAllAreas);
        ASSERT_TRUE(far.has_value());
        EXPECT_NEAR(far->distance, glm::distance(far->position, c.point), 1e-4f);
        EXPECT_NEAR(far->position.y, 0.0f, 0.25f);
        EXPECT_TRUE(Nav().SamplePosition(c.point, far->distance + 0.05f, NavMesh::kAllAreas).has_value());
        EXPECT_FALSE(Nav().SamplePosition(c.point, far->distance - 0.05f, NavMesh::kAllAreas).has_value());
    }
    // The floor lies 1.5 m below the point; the slack is for the height of the voxels.
    EXPECT_NEAR(Nav().SamplePosition(Vec3(1, 1.5f, 1), 10.0f, NavMesh::kAllAreas)->distance, 1.5f, 0.25f);
}

TEST_F(NavMeshTest, SampleHonoursTheAreaMask) {
    BuildRoadU();
    const Vec3 inStrip(10, 0, 0);
    const auto walk = Nav().SamplePosition(inStrip, 1.0f, NavMesh::AreaMask("Walkable"));
    ASSERT_TRUE(walk.has_value());
    EXPECT_EQ(walk->area, engine::NavAreaIndex(NavArea::Walkable));
    EXPECT_LT(walk->distance, 0.05f);
    // The nearest road is 8 m away along the strip.
    EXPECT_FALSE(Nav().SamplePosition(inStrip, 5.0f, NavMesh::AreaMask("Road")).has_value());
    const auto road = Nav().SamplePosition(inStrip, 9.0f, NavMesh::AreaMask("Road"));
    ASSERT_TRUE(road.has_value());
    EXPECT_EQ(road->area, engine::NavAreaIndex(NavArea::Road));
    // Mask 0 matches no area, so even a radius that takes in the whole road finds nothing.
    EXPECT_FALSE(Nav().SamplePosition(inStrip, 50.0f, 0).has_value());
}

TEST_F(NavMeshTest, SampleWithoutAPositiveRadiusIsLogged) {
    Floor("Ground", Vec3(0, 0, 0), 10, 10);
    // NaN is neither above nor below 0, so the query has to demand a radius above 0 rather than
    // reject one that is 0 or less.
    for (float radius : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(radius);
        engine::Log::Clear();
        EXPECT_FALSE(Nav().SamplePosition(Vec3(0.0f), radius, NavMesh::kAllAreas).has_value());
        EXPECT_EQ(ErrorLines("radius above 0"), 1);
        EXPECT_TRUE(Nav().SamplePosition(Vec3(0.0f), 1.0f, NavMesh::kAllAreas).has_value());
    }
}

// ---- Sources ----

TEST_F(NavMeshTest, BadSourceMeshesAreSkippedWithALogLine) {
    Floor("Ground", Vec3(0, 0, 0), 10, 10);
    auto noTriangles = std::make_shared<engine::Mesh>();
    noTriangles->name = "Empty";
    noTriangles->vertices = {Vec3(0.0f), Vec3(1, 0, 0)};
    // A copy of the plane's mesh, so that the index broken below does not spoil a mesh others may
    // hold.
    auto badIndex = std::make_shared<engine::Mesh>(*engine::Mesh::Plane(4, 4));
    badIndex->indices[2] = 99;
    struct Case {
        const char* name;
        engine::MeshRef mesh;
        const char* logged;
    };
    for (const Case& c : {Case{"NoTriangles", noTriangles, "has no triangles"},
                          Case{"BadIndex", badIndex, "has an index past its vertices"},
                          Case{"NoMesh", nullptr, "has no mesh"}}) {
        SCOPED_TRACE(c.name);
        // The objects stay in the scene from round to round. Each case has its own message, so the
        // count of one still holds, and the ground has to survive all the bad sources together.
        engine::SceneObject& o = engine::SceneObject::Create(c.name);
        o.transform.SetPosition(Vec3(30, 0, 0));
        o.AddComponent<engine::NavMeshSource>(engine::NavSourceDesc{.mesh = c.mesh});
        // Counted before any query, so the complaint is made when the source is added.
        EXPECT_EQ(ErrorLines(c.logged), 1);
        EXPECT_TRUE(Nav().SamplePosition(Vec3(0.0f), 1.0f, NavMesh::kAllAreas).has_value());
        EXPECT_FALSE(Nav().SamplePosition(Vec3(30, 0, 0), 2.0f, NavMesh::kAllAreas).has_value());
    }
}

TEST_F(NavMeshTest, MeshFollowsSourcesThatComeAndGo) {
    Floor("West", Vec3(0, 0, 0), 10, 10);
    Floor("East", Vec3(20, 0, 0), 10, 10);
    // West ends at x = 5 and East starts at x = 15; the bridge fills exactly that gap and is the
    // only link between them.
    engine::SceneObject& bridge = Floor("Bridge", Vec3(10, 0, 0), 10, 3);
    bridge.SetActive(false);
    const Vec3 west(0, 0, 0), east(20, 0, 0);
    // No frame runs between a change and the next query in this test, so a stale mesh would show
    // up at once as the wrong status.
    EXPECT_EQ(Nav().CalculatePath(west, east, NavMesh::kAllAreas).status, NavPathStatus::Unreachable);
    const auto before = Nav().Version();

    bridge.SetActive(true);  // inside the built area: only its tiles are rebuilt
    EXPECT_TRUE(Nav().CalculatePath(west, east, NavMesh::kAllAreas).IsComplete());
    EXPECT_GT(Nav().Version(), before);

    bridge.SetActive(false);
    EXPECT_EQ(Nav().CalculatePath(west, east, NavMesh::kAllAreas).status, NavPathStatus::Unreachable);

    bridge.SetActive(true);
    // Destroying an active source must take its geometry away just as switching it off does.
    engine::SceneObject::DestroyImmediate(bridge);
    EXPECT_EQ(Nav().CalculatePath(west, east, NavMesh::kAllAreas).status, NavPathStatus::Unreachable);
}

TEST_F(NavMeshTest, TileRebuildMatchesAFullBuild) {
    // Big enough for several tiles, so that a change rebuilds only some of them.
    Floor("Ground", Vec3(0, 0, 0), 200, 200);
    ASSERT_GT(Nav().TileCount(), 4) << "the test needs a mesh of several tiles";
    engine::SceneObject& block = engine::SceneObject::Create("Block");
    // The block covers x and z from 20 to 40, right across the diagonal from (10, 10) to (50, 50).
    // The straight line is 56.6 m; the way past a corner, such as (40, 20), is about 63 m.
    block.transform.SetPosition(Vec3(30, 0.5f, 30));
    block.AddComponent<engine::NavMeshSource>(
        engine::NavSourceDesc{.mesh = engine::Mesh::Box(Vec3(20, 1, 20)), .area = NavArea::NotWalkable});
    const Vec3 from(10, 0, 10), to(50, 0, 50);
    // This query must come before Build, while the mesh still consists of old tiles plus those
    // redone for the block.
    const engine::NavPath partial = Nav().CalculatePath(from, to, NavMesh::kAllAreas);
    Nav().Build();
    const engine::NavPath full = Nav().CalculatePath(from, to, NavMesh::kAllAreas);
    ASSERT_TRUE(partial.IsComplete());
    ASSERT_TRUE(full.IsComplete());
    EXPECT_GT(full.Length(), glm::distance(from, to) + 1.0f);  // round the block
    EXPECT_NEAR(partial.Length(), full.Length(), 1e-3f);
}

TEST_F(NavMeshTest, SourceAddedOutsideTheBuiltAreaExtendsTheMesh) {
    Floor("Ground", Vec3(0, 0, 0), 10, 10);
    // The query makes sure that the mesh is built for the ground alone before the annex arrives
    // beyond its edge at x = 5.
    EXPECT_TRUE(Nav().SamplePosition(Vec3(0.0f), 1.0f, NavMesh::kAllAreas).has_value());
    Floor("Annex", Vec3(10, 0, 0), 10, 10);
    EXPECT_TRUE(Nav().CalculatePath(Vec3(0.0f), Vec3(12, 0, 0), NavMesh::kAllAreas).IsComplete());
}

TEST_F(NavMeshTest, RefreshReadsAMovedSource) {
    Floor("West", Vec3(0, 0, 0), 10, 10);
    Floor("East", Vec3(20, 0, 0), 10, 10);
    engine::SceneObject& bridge = Floor("Bridge", Vec3(10, 0, 0), 10, 3);
    // A complete path proves that the bridge was read at its first place, so the later failure can
    // only come from the move.
    ASSERT_TRUE(Nav().CalculatePath(Vec3(0.0f), Vec3(20, 0, 0), NavMesh::kAllAreas).IsComplete());
    bridge.transform.SetPosition(Vec3(10, 0, 30));
    bridge.GetComponent<engine::NavMeshSource>()->Refresh();
    EXPECT_EQ(Nav().CalculatePath(Vec3(0.0f), Vec3(20, 0, 0), NavMesh::kAllAreas).status,
              NavPathStatus::Unreachable);
}

TEST_F(NavMeshTest, TurnedAndMirroredFloorsAreWalkable) {
    struct Case {
        const char* what;
        engine::Quat rotation;
        Vec3 scale;
    };
    // A negative scale reverses the winding of the triangles, so a normal taken from winding alone
    // would point down and the mirrored floor would be lost. The half turn about x really does
    // face the floor downwards.
    for (const Case& c : {Case{"mirrored", engine::Quat(1, 0, 0, 0), Vec3(-1, 1, 1)},
                          Case{"turned", engine::EulerDegrees(0, 37, 0), Vec3(1)},
                          Case{"upside down", engine::EulerDegrees(180, 0, 0), Vec3(1)}}) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& o = Floor(c.what, Vec3(0, 0, 0), 10, 10);
        o.transform.SetRotation(c.rotation);
        o.transform.SetLocalScale(c.scale);
        o.GetComponent<engine::NavMeshSource>()->Refresh();
        const bool walkable = Nav().SamplePosition(Vec3(0, 0, 0), 0.5f, NavMesh::kAllAreas).has_value();
        // A plane turned upside down faces the ground: it blocks but is no floor.
        EXPECT_EQ(walkable, std::string(c.what) != "upside down");
        engine::SceneObject::DestroyImmediate(o);
    }
}

TEST_F(NavMeshTest, SplitQuadsBuildTheSameFloorAsWholeOnes) {
    // The same 12 x 12 floor twice: quads in order (read as level rectangles) and with
    // their triangles interleaved (read as plain triangles).
    auto whole = engine::Mesh::Plane(12, 12, 3);
    auto split = std::make_shared<engine::Mesh>(*whole);
    split->indices.clear();
    // Each quad has six indices. The first loop takes the first triangle of each quad and the
    // second loop the other one, so quads 0 and 1 change from 0a 0b 1a 1b to 0a 1a 0b 1b. The
    // triangles stay the same; only their order differs.
    for (std::size_t q = 0; q < whole->indices.size() / 6; ++q)
        split->indices.insert(split->indices.end(), whole->indices.begin() + static_cast<long>(q * 6),
                              whole->indices.begin() + static_cast<long>(q * 6 + 3));
    for (std::size_t q = 0; q < whole->indices.size() / 6; ++q)
        split->indices.insert(split->indices.end(), whole->indices.begin() + static_cast<long>(q * 6 + 3),
                              whole->indices.begin() + static_cast<long>(q * 6 + 6));
    // An anchor far off sets the tiles' origin so that the floor's edges fall inside voxels.
    Floor("Anchor", Vec3(-30.13f, 0, -30.07f), 2, 2);
    float lengths[2] = {0, 0};
    float edges[2] = {0, 0};
    int i = 0;
    for (const engine::MeshRef& mesh : {engine::MeshRef(whole), engine::MeshRef(split)}) {
        engine::SceneObject& o = engine::SceneObject::Create("Floor");
        o.transform.SetPosition(Vec3(0.3f, 0.1f, -0.2f));
        o.AddComponent<engine::NavMeshSource>(engine::NavSourceDesc{.mesh = mesh});
        const engine::NavPath path = Nav().CalculatePath(Vec3(-5, 0, -5), Vec3(5, 0, 5), NavMesh::kAllAreas);
        ASSERT_TRUE(path.IsComplete());
        lengths[i] = path.Length();
        // The floor is 12 m wide around x = 0.3, so it ends near x = 6.3. Sampling from x = 10
        // gives the nearest mesh point, which is where each version puts its edge.
        edges[i] = Nav().SamplePosition(Vec3(10, 0.1f, 0), 10.0f, NavMesh::kAllAreas)->position.x;
        // The second floor takes the same place, so the first must be gone or the two would be
        // measured together.
        engine::SceneObject::DestroyImmediate(o);
        ++i;
    }
    EXPECT_NEAR(lengths[0], lengths[1], 1e-3f);
    EXPECT_NEAR(edges[0], edges[1], 1e-3f);
}

TEST_F(NavMeshTest, BadSettingsAreRefused) {
    const engine::NavMeshSettings good = Nav().Settings();
    engine::NavMeshSettings bad = good;
    bad.cellSize = 0.0f;
    EXPECT_FALSE(Nav().SetSettings(bad));
    // Starts again from the good settings, so that each refusal has a single cause.
    bad = good;
    bad.queryExtents.y = -1.0f;
    EXPECT_FALSE(Nav().SetSettings(bad));
    EXPECT_EQ(ErrorLines("settings unchanged"), 2);
    EXPECT_EQ(Nav().Settings().cellSize, good.cellSize);

    Floor("Ground", Vec3(0, 0, 0), 10, 10);
    engine::NavMeshSettings fine = good;
    // Changing the cell size with a floor already present must leave a mesh that still answers
    // queries.
    fine.cellSize = 0.25f;
    EXPECT_TRUE(Nav().SetSettings(fine));
    EXPECT_TRUE(Nav().SamplePosition(Vec3(0.0f), 0.5f, NavMesh::kAllAreas).has_value());
}

}  // namespace
}  // namespace navtest
