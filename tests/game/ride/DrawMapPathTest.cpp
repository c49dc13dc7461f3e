/*
 * Checks the route line from the vehicle to its target, the map taps that change that target, and
 * two small helpers for drawing a path and showing an object. The base fixture builds the road,
 * the vehicle on pad A and a target on pad B; the map fixture adds a camera, four stations and a
 * tap helper on top. Tests move an object or change the target, run frames and then read the
 * points of the line. Frame counts matter: the line is recomputed on every third frame, so a
 * change shows up only after that frame has run.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/ride/ActivePathObject.h"
#include "game/ride/CustomerDestinationTarget.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/DrawMapPathOnStart.h"
#include "game/ride/MapPositions.h"
#include "game/world/ServiceStationNumber.h"
#include "tests/engine/nav/NavFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using game::DrawMapPath;

// The road U of the navigation fixture, a vehicle with its route line on pad A and a target on pad B.
class DrawMapPathTest : public navtest::NavFixture {
protected:
    // The navigation fixture and the road are set up before the vehicle and its route component
    // exist. No frame runs in here, so each test starts with an empty line and a frame count of
    // its own.
    void SetUp() override {
        NavFixture::SetUp();
        BuildRoadU();
        SceneObject& vehicle = SceneObject::Create("Vehicle");
        vehicle.transform.SetPosition(kPadA);
        line = &vehicle.AddComponent<engine::LineRenderer>();
        route = &vehicle.AddComponent<DrawMapPath>();
        route->line = line;
        target = &SceneObject::Create("Target");
        target->transform.SetPosition(kPadB);
        route->Target = target;
    }

    // Compares x and z and ignores y, so a line point lying higher or lower than the pad still
    // counts as being on it. For example (0, 0, 0) and (0, 2, 0) are 0 apart.
    static float FlatDistance(Vec3 a, Vec3 b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

    // Plain pointers to objects created in SetUp; the fixture never deletes them.
    engine::LineRenderer* line = nullptr;
    DrawMapPath* route = nullptr;
    SceneObject* target = nullptr;
};

TEST_F(DrawMapPathTest, LeadsOverTheRoadsToTheTarget) {
    // The component is reachable through the static instance before the test has run a single
    // frame.
    EXPECT_EQ(DrawMapPath::_instance.Get(), route);
    Frames(3);
    ASSERT_GE(line->PositionCount(), 2);
    EXPECT_LT(FlatDistance(line->Positions().back(), kPadB), 0.5f);
    EXPECT_LT(FlatDistance(line->Positions().front(), kPadA), 0.5f);
    // The test never sets the mask, so the component has filled it in by itself. Area 3 alone
    // gives 1 << 3 = 8.
    EXPECT_EQ(route->RoadArea, 1 << 3);
    // Over the road U, not across the shorter walkable strip.
    EXPECT_GT(route->path.Length(), 40.0f);
}

TEST_F(DrawMapPathTest, RecomputesEveryThirdFrame) {
    Frames(2);
    EXPECT_EQ(line->PositionCount(), 0) << "nothing before the third frame";
    Frames(1);
    ASSERT_GT(line->PositionCount(), 0);
    // Moved right after a redraw, so the next two frames must still show the line to pad B.
    target->transform.SetPosition(Vec3(0, 0, 24));  // the top-left corner of the U
    Frames(2);
    EXPECT_LT(FlatDistance(line->Positions().back(), kPadB), 0.5f) << "still the old line";
    // The sixth frame in all, and so the second redraw; only now does the line end at the new
    // place.
    Frames(1);
    EXPECT_LT(FlatDistance(line->Positions().back(), Vec3(0, 0, 24)), 0.5f);
}

TEST_F(DrawMapPathTest, ResetTargetCollapsesTheLineOntoTheVehicle) {
    Frames(3);
    // Clears the route by making the vehicle its own target, so the target is not empty
    // afterwards. Compare NoTargetDrawsNothing, where it really is empty.
    route->ResetTarget();
    Frames(3);
    EXPECT_EQ(route->Target.Get(), &route->Object());
    // A line of its own, not an empty one: every point of it at the vehicle.
    ASSERT_GE(line->PositionCount(), 1);
    for (const Vec3& p : line->Positions()) EXPECT_LT(FlatDistance(p, kPadA), 0.5f);
}

TEST_F(DrawMapPathTest, UnreachableTargetGivesAnEmptyLine) {
    Frames(3);
    // Makes sure a line was there first; otherwise the empty line at the end would prove nothing
    // about clearing an old one.
    ASSERT_GT(line->PositionCount(), 0);
    target->transform.SetPosition(Vec3(10, 0, 0));  // on the walkable strip only
    Frames(3);
    EXPECT_EQ(line->PositionCount(), 0);
}

TEST_F(DrawMapPathTest, OffTheRoadShowsTheFallbackPoints) {
    // Three points are given but totalPositions is 2, so the line must take the first two and
    // leave out (3, 0, 3). Point 1 of the line is then aa[1].
    route->aa = {Vec3(1, 0, 1), Vec3(2, 0, 2), Vec3(3, 0, 3)};
    route->totalPositions = 2;
    route->Object().transform.SetPosition(Vec3(10, 0, 0));  // the walkable strip, far from any road
    Frames(3);
    ASSERT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->Positions()[1], Vec3(2, 0, 2));
}

TEST_F(DrawMapPathTest, NoTargetDrawsNothing) {
    route->Target = {};
    // Six frames cover two redraw turns, so an empty target is met more than once.
    Frames(6);
    EXPECT_EQ(line->PositionCount(), 0);
}

TEST_F(DrawMapPathTest, SetDestinationAtFirstDrawsOnceFromTheGivenObject) {
    SceneObject& from = SceneObject::Create("From");
    from.transform.SetPosition(Vec3(20, 0, 24));
    // Set by hand because no frame runs before the direct call below, and the path search needs
    // the road mask.
    route->RoadArea = engine::NavMesh::AreaMask("Road");
    // Draws at once, with no frame in between. The line starts at the given object, at x = 20 and
    // z = 24, and not at the vehicle on pad A.
    route->SetDestinationAtFirst(from);
    ASSERT_GE(line->PositionCount(), 2);
    EXPECT_LT(FlatDistance(line->Positions().front(), Vec3(20, 0, 24)), 0.5f);
    EXPECT_LT(FlatDistance(line->Positions().back(), kPadB), 0.5f);
}

// The map: a camera looking down on tappable station and marker objects on layer 8.
class MapPositionsTest : public DrawMapPathTest {
protected:
    // A layer number, not a mask. The map gets 1u << 8 = 256 as its mask, while objects are given
    // the plain 8.
    static constexpr int kMapLayer = 8;

    void SetUp() override {
        DrawMapPathTest::SetUp();
        SceneObject& eye = SceneObject::Create("MapCamera");
        // High above the middle of the test area; the 90 degree pitch below turns the view
        // straight down, so x and z on the ground spread over the screen.
        eye.transform.SetPosition(Vec3(10, 80, 12));
        eye.transform.SetRotation(engine::EulerDegrees(90, 0, 0));
        cam = &eye.AddComponent<engine::Camera>();
        map = &SceneObject::Create("Map").AddComponent<game::MapPositions>();
        map->cam = cam;
        map->_layer = 1u << kMapLayer;
        // Puts the stations at x = 0, 5, 10 and 15 along z = 24. The array counts from 0 while
        // names and station numbers count from 1, so station 3 is stations[2].
        for (int i = 0; i < 4; ++i) {
            stations[i] = &SceneObject::Create("Station" + std::to_string(i + 1));
            stations[i]->transform.SetPosition(Vec3(5.0f * static_cast<float>(i), 0, 24));
        }
        map->serviceStation1 = stations[0];
        map->serviceStation2 = stations[1];
        map->serviceStation3 = stations[2];
        map->serviceStation4 = stations[3];
    }

    // Gives an object a trigger box on the map layer. What a tap on it does depends on the
    // component the caller adds afterwards.
    SceneObject& Tappable(const std::string& name, Vec3 at) {
        SceneObject& o = SceneObject::Create(name);
        o.SetLayer(kMapLayer);
        o.transform.SetPosition(at);
        o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(3.0f), .isTrigger = true});
        return o;
    }

    // A click at the world point's place on the map, in the pointer's reference pixels.
    void TapAt(Vec3 world) {
        // Viewport coordinates run from 0 to 1, so they are scaled to 1280 by 720: a point in the
        // middle of the view, (0.5, 0.5), becomes the pointer (640, 360).
        const Vec3 viewport = cam->WorldToViewportPoint(world);
        const Vec2 pointer = Vec2(viewport.x, viewport.y) * Vec2(1280.0f, 720.0f);
        // Press and release each get a frame of their own, so both states are seen. One tap
        // therefore uses up two frames of the redraw count.
        Rt().input.MouseButton(0, true, pointer);
        Frames(1);
        Rt().input.MouseButton(0, false, pointer);
        Frames(1);
    }

    engine::Camera* cam = nullptr;
    game::MapPositions* map = nullptr;
    SceneObject* stations[4] = {};
};

TEST_F(MapPositionsTest, ServiceStationPicksOneOfFour) {
    struct Case {
        int number;
        int expected;  // index into stations, -1: the target stays
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{0, -1}, Case{5, -1}, Case{-1, -1}}) {
        // Put back before each number, so that 0, 5 and -1 are compared with the original target
        // and not with the station chosen in the round before.
        route->Target = target;
        map->ServiceStation(c.number);
        EXPECT_EQ(route->Target.Get(), c.expected < 0 ? target : stations[c.expected]) << "station " << c.number;
    }
}

TEST_F(MapPositionsTest, TapOnAStationRedirectsTheLine) {
    Tappable("StationIcon", Vec3(20, 1, 12)).AddComponent<game::ServiceStationNumber>().stationNo = 3;
    TapAt(Vec3(20, 1, 12));
    EXPECT_EQ(route->Target.Get(), stations[2]);
    // Three frames in a row always contain a redraw, wherever the two frames of the tap left the
    // count.
    Frames(3);
    EXPECT_LT(FlatDistance(line->Positions().back(), stations[2]->transform.Position()), 0.5f);
}

// A free ride, or the time between deliveries: the route line is switched off until a tap asks for the way.
TEST_F(MapPositionsTest, ATapWhileTheLineIsOffSwitchesItOnAndDrawsIt) {
    // With the component off and the target empty, the tap has to do both jobs: set the target and
    // enable the line.
    route->SetEnabled(false);
    route->Target = {};
    Frames(3);
    ASSERT_EQ(line->PositionCount(), 0);
    Tappable("StationIcon", Vec3(20, 1, 12)).AddComponent<game::ServiceStationNumber>().stationNo = 2;
    TapAt(Vec3(20, 1, 12));
    EXPECT_TRUE(route->Enabled());
    Frames(3);
    ASSERT_GE(line->PositionCount(), 2);
    EXPECT_LT(FlatDistance(line->Positions().back(), stations[1]->transform.Position()), 0.5f);
}

TEST_F(MapPositionsTest, TapOnTheMarkerLeadsToItsRoutePoint) {
    SceneObject& marker = Tappable("Marker", Vec3(0, 1, 12));
    SceneObject& routePoint = SceneObject::Create("RoutePoint");
    routePoint.transform.SetPosition(Vec3(0, 0, 16));
    marker.AddComponent<game::CustomerDestinationTarget>().target = &routePoint;
    // Points the route at the vehicle itself first, so the tap has to replace that target with the
    // marker's route point.
    route->ResetTarget();
    TapAt(Vec3(0, 1, 12));
    EXPECT_EQ(route->Target.Get(), &routePoint);
}

TEST_F(MapPositionsTest, TapOnEmptySpaceOrAnotherLayerKeepsTheTarget) {
    SceneObject& other = Tappable("House", Vec3(10, 1, 6));
    // Takes the object off the map layer again. It still carries a station number, so a tap that
    // ignored the layer mask would change the target.
    other.SetLayer(0);
    other.AddComponent<game::ServiceStationNumber>().stationNo = 1;
    TapAt(Vec3(10, 1, 6));
    TapAt(Vec3(30, 0, 30));
    EXPECT_EQ(route->Target.Get(), target);
}

// The fixed-object variant walks the walkable area, so it may take the strip the road line avoids.
TEST_F(DrawMapPathTest, OnStartVariantDrawsOverTheWalkableAreaAndLogsItsCorners) {
    SceneObject& board = SceneObject::Create("Board");
    board.transform.SetPosition(Vec3(10, 0, 0));
    auto& onStart = board.AddComponent<game::DrawMapPathOnStart>();
    auto& boardLine = board.AddComponent<engine::LineRenderer>();
    onStart.line = boardLine;
    SceneObject& end = SceneObject::Create("StripEnd");
    end.transform.SetPosition(Vec3(16, 0, 0));
    // Draws straight away, from the board to the given object, and keeps that object in trans for
    // later redraws.
    onStart.SetDestinationAtFirst(end);
    EXPECT_EQ(onStart.trans.Get(), &end);
    ASSERT_GE(boardLine.PositionCount(), 2);
    EXPECT_LT(FlatDistance(boardLine.Positions().back(), Vec3(16, 0, 0)), 0.5f);
    // The text has no space between the word and the count, so two corners read as "Corners2".
    EXPECT_TRUE(engine::Log::Contains("Target Name : StripEnd Corners" + std::to_string(boardLine.PositionCount())));

    // Redraws each frame only while asked to.
    end.transform.SetPosition(Vec3(6, 0, 0));
    // DrawPath has not been switched on, so the line must still end at x = 16 although its end
    // object now stands at x = 6.
    Frames(1);
    EXPECT_LT(FlatDistance(boardLine.Positions().back(), Vec3(16, 0, 0)), 0.5f);
    onStart.DrawPath = true;
    Frames(1);
    EXPECT_LT(FlatDistance(boardLine.Positions().back(), Vec3(6, 0, 0)), 0.5f);
}

TEST_F(DrawMapPathTest, PathObjectShowsWhileThePickUpVolumeIsInside) {
    SceneObject& zone = SceneObject::Create("Zone");
    zone.transform.SetPosition(Vec3(0, 0, 50));
    zone.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(10.0f), .isTrigger = true});
    SceneObject& shown = SceneObject::Create("Path");
    shown.SetActive(false);
    zone.AddComponent<game::ActivePathObject>().Path = shown;
    // Builds a kinematic trigger volume that stays where the test puts it. It starts at z = 80,
    // well outside the zone around z = 50.
    auto volume = [&](const char* tag) -> SceneObject& {
        SceneObject& v = SceneObject::Create(tag);
        v.SetTag(tag);
        v.transform.SetPosition(Vec3(0, 0, 80));
        v.AddComponent<engine::Rigidbody>(engine::BodyDesc{.isKinematic = true});
        v.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(2.0f), .isTrigger = true});
        return v;
    };
    SceneObject& other = volume("Player");
    other.transform.SetPosition(Vec3(0, 0, 50));
    Frames(3);
    EXPECT_FALSE(shown.ActiveSelf()) << "only the pick-up controller counts";
    SceneObject& pick = volume("PickController");
    pick.transform.SetPosition(Vec3(0, 0, 50));
    Frames(3);
    EXPECT_TRUE(shown.ActiveSelf());
    // Only this volume leaves; the one tagged Player is still inside and must not keep the path
    // shown.
    pick.transform.SetPosition(Vec3(0, 0, 80));
    Frames(3);
    EXPECT_FALSE(shown.ActiveSelf());
}

}  // namespace
