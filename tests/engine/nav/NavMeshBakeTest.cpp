/*
 * Bakes a navigation mesh tile by tile from sources that are not active yet, then activates them
 * and hands the bake to the live mesh. The order is fixed: the fixture lays out the road and
 * collects its sources, a test makes and steps the bake, Place ends the build, and Adopt compares
 * the bake with what is there. Adopt returns true if the bake was used and false if the geometry
 * had to be built afresh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshBake.h"
#include "tests/engine/nav/NavFixture.h"

using engine::NavMesh;
using engine::NavMeshBake;
using engine::NavMeshSource;

namespace navtest {
namespace {

// The road U laid out while a build is open, so its sources are not active yet, on small
// tiles so that it spans several.
class NavMeshBakeTest : public NavFixture {
protected:
    void SetUp() override {
        NavFixture::SetUp();
        engine::NavMeshSettings settings = Nav().Settings();
        settings.tileCells = 16;
        ASSERT_TRUE(Nav().SetSettings(settings));
        Rt().BeginBuild();
        BuildRoadU();
        for (engine::SceneObject* o : Rt().AllObjects())
            if (auto* source = o->GetComponent<NavMeshSource>()) sources.push_back(source);
    }
    // Ends the build: the sources become active and the mesh follows them.
    void Place() { Rt().EndBuild(); }

    // Not owned: the scene objects hold these components, and SetUp only collects the pointers.
    std::vector<NavMeshSource*> sources;
};

TEST_F(NavMeshBakeTest, BuildsInStepsAheadAndIsTakenAsIsWhenItsSourcesArrive) {
    NavMeshBake bake(sources);
    // More than four tiles, so that the first step of two cannot finish the bake.
    ASSERT_GT(bake.TileCount(), 4);
    EXPECT_TRUE(Nav().IsEmpty()) << "nothing reaches the live mesh before the sources are active";
    EXPECT_FALSE(bake.Step(2));
    EXPECT_EQ(bake.TilesDone(), 2);
    while (!bake.Step(3)) {
    }
    EXPECT_EQ(bake.TilesDone(), bake.TileCount());

    Place();
    const auto before = Nav().Version();
    EXPECT_TRUE(Nav().Adopt(bake));
    EXPECT_GT(Nav().Version(), before);
    const int tiles = Nav().TileCount();
    const engine::NavPath baked = Nav().CalculatePath(kPadA, kPadB, NavMesh::AreaMask("Road"));
    ASSERT_TRUE(baked.IsComplete());

    // A full build from the same sources must give the very same corners, compared exactly and not
    // within a tolerance.
    Nav().Build();
    EXPECT_EQ(Nav().TileCount(), tiles);
    const engine::NavPath built = Nav().CalculatePath(kPadA, kPadB, NavMesh::AreaMask("Road"));
    ASSERT_TRUE(built.IsComplete());
    EXPECT_EQ(baked.corners, built.corners);
}

TEST_F(NavMeshBakeTest, AnUnfinishedBakeIsFinishedWhenTaken) {
    NavMeshBake bake(sources);
    bake.Step(1);
    Place();
    EXPECT_TRUE(Nav().Adopt(bake));
    EXPECT_TRUE(Nav().CalculatePath(kPadA, kPadB, NavMesh::AreaMask("Road")).IsComplete());
}

TEST_F(NavMeshBakeTest, GeometryThatChangedSinceTheBakeIsBuiltAfresh) {
    NavMeshBake bake(sources);
    bake.Step(bake.TileCount());
    // The far pad moves away after the bake read it.
    for (NavMeshSource* source : sources)
        if (source->Object().Name() == "PadB") source->Object().transform.SetPosition(Vec3(40, 0, 0));
    Place();
    EXPECT_FALSE(Nav().Adopt(bake));
    // Although the bake was refused, the live mesh is up to date: there is floor at the pad's new
    // place and no road at its old one.
    EXPECT_TRUE(Nav().SamplePosition(Vec3(40, 0, 0), 0.5f, NavMesh::kAllAreas).has_value());
    EXPECT_FALSE(Nav().SamplePosition(kPadB, 0.5f, NavMesh::AreaMask("Road")).has_value());
}

TEST_F(NavMeshBakeTest, ABakeOfNothingHasNoTilesAndLeavesTheMeshEmpty) {
    NavMeshBake bake({});
    EXPECT_EQ(bake.TileCount(), 0);
    EXPECT_TRUE(bake.Step(1));
    // With the sources off there is no live geometry either, which matches the empty bake.
    for (NavMeshSource* source : sources) source->Object().SetActive(false);
    Place();
    Nav().Adopt(bake);
    EXPECT_TRUE(Nav().IsEmpty());
    EXPECT_EQ(Nav().DetourMesh(), nullptr);
}

}  // namespace
}  // namespace navtest
