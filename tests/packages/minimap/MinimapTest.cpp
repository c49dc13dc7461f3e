/*
 * Checks how world positions become places on the minimap panel. World x runs to the right and
 * world z upwards, measured from the player, or from the world origin in the tests that turn
 * following off. Blips and the ground picture move when a frame runs, so the tests run one after
 * each change, while ToPanel answers directly.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "packages/minimap/Minimap.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using packages::minimap::Minimap;
using packages::minimap::MinimapDesc;

// A 200 x 200 pixel minimap panel showing 100 m each way, with a player and a station.
class MinimapTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<RectTransform>();
        panel = &canvas.CreateChild("Minimap");
        panel->AddComponent<RectTransform>().Place(Vec2(0.5f), Vec2(200.0f));
        // 100 m each way over 200 pixels is one pixel a metre, so the expected pixel values below
        // equal distances in metres.
        minimap = &panel->AddComponent<Minimap>(MinimapDesc{.worldHalfSize = 100.0f});
        player = &SceneObject::Create("Player");
        // Away from the origin, so that forgetting to subtract the player's position would show.
        // The station lies 50 m to the east on the same z.
        player->transform.SetPosition(Vec3(10, 0, 20));
        station = &SceneObject::Create("Station");
        station->transform.SetPosition(Vec3(60, 0, 20));
    }
    RectTransform& Blip(const char* name) {
        RectTransform& r = panel->CreateChild(name).AddComponent<RectTransform>();
        r.Place(Vec2(0.5f), Vec2(8.0f));
        return r;
    }

    SceneObject* panel = nullptr;
    Minimap* minimap = nullptr;
    SceneObject* player = nullptr;
    SceneObject* station = nullptr;
};

TEST_F(MinimapTest, FollowsThePlayerNorthUp) {
    EXPECT_EQ(Minimap::instance.Get(), minimap);
    RectTransform& me = Blip("Me");
    RectTransform& fuel = Blip("Fuel");
    minimap->SetPlayer(*player, &me);
    minimap->Track(*station, fuel);
    Frames(1);
    EXPECT_EQ(minimap->Player(), player);
    EXPECT_EQ(me.anchoredPosition, Vec2(0.0f));
    EXPECT_EQ(fuel.anchoredPosition, Vec2(50.0f, 0.0f));  // 50 m east at 1 pixel a metre
    player->transform.SetPosition(Vec3(60, 0, 0));
    Frames(1);
    EXPECT_EQ(fuel.anchoredPosition, Vec2(0.0f, 20.0f));  // now north of the player
}

TEST_F(MinimapTest, FarThingsArePinnedToTheEdge) {
    struct Case {
        Vec3 world;
        Vec2 expected;
    };
    minimap->SetPlayer(*player);
    // Each axis is limited on its own. The last point is 1010 m west and 980 m north of the
    // player, so both axes hit their limit and it lands in the corner.
    for (const Case c : {Case{Vec3(510, 0, 20), Vec2(100, 0)}, Case{Vec3(10, 0, -500), Vec2(0, -100)},
                         Case{Vec3(-1000, 0, 1000), Vec2(-100, 100)}})
        EXPECT_EQ(minimap->ToPanel(c.world), c.expected);
}

TEST_F(MinimapTest, BlipsHideWhileTheirObjectIsInactiveOrGone) {
    RectTransform& fuel = Blip("Fuel");
    RectTransform& gone = Blip("Gone");
    SceneObject& marker = SceneObject::Create("Marker");
    minimap->Track(*station, fuel);
    minimap->Track(marker, gone);
    station->SetActive(false);
    // The marker is destroyed while still tracked, so the map has to notice that it is gone and
    // hide its blip.
    SceneObject::DestroyImmediate(marker);
    Frames(1);
    EXPECT_FALSE(fuel.Object().ActiveSelf());
    EXPECT_FALSE(gone.Object().ActiveSelf());
    station->SetActive(true);
    Frames(1);
    EXPECT_TRUE(fuel.Object().ActiveSelf());
    minimap->Untrack(*station);
    Frames(1);
    // Untracking hides the blip even though the station itself is active again.
    EXPECT_FALSE(fuel.Object().ActiveSelf());
}

TEST_F(MinimapTest, ThePlayersBlipTurnsTheWayThePlayerFaces) {
    RectTransform& me = Blip("Me");
    RectTransform& fuel = Blip("Fuel");
    minimap->SetPlayer(*player, &me);
    minimap->Track(*station, fuel);
    struct Case {
        float yaw;    // degrees, 0 north, 90 east
        float angle;  // the blip's, counter-clockwise
    };
    for (const Case c : {Case{0, 0}, Case{90, -90}, Case{180, 180}, Case{-90, 90}, Case{45, -45}}) {
        // Yaw grows clockwise seen from above and the blip's angle counter-clockwise, hence the
        // opposite signs in the table.
        player->transform.SetRotation(engine::EulerDegrees(0.0f, c.yaw, 0.0f));
        Frames(1);
        const float angle = glm::degrees(RectTransform::AngleAboutZ(me.Object().transform.LocalRotation()));
        // Folds the difference into -180 to 180, so that a half turn read as -180 matches the
        // expected 180: the difference of -360 becomes 0.
        const float off = std::remainder(angle - c.angle, 360.0f);
        EXPECT_NEAR(off, 0.0f, 0.01f) << "yaw " << c.yaw;
    }
    EXPECT_NEAR(RectTransform::AngleAboutZ(fuel.Object().transform.LocalRotation()), 0.0f, 1e-5f) << "only the player turns";
}

// The ground's picture lines up with the blips: a point painted on it sits under that point's blip.
TEST_F(MinimapTest, TheMapPictureSlidesAndScalesUnderTheBlips) {
    RectTransform& picture = Blip("Picture");
    minimap->SetPlayer(*player);
    // 400 m by 200 m of ground round (0, 0): 400 by 200 pixels at a pixel a metre.
    minimap->SetMapPicture(picture, Vec2(-200.0f, -100.0f), Vec2(200.0f, 100.0f));
    Frames(1);
    // The size is the distance between the two ground corners at one pixel a metre: 400 by 200.
    EXPECT_EQ(picture.sizeDelta, Vec2(400.0f, 200.0f));
    EXPECT_EQ(picture.anchoredPosition, Vec2(-10.0f, -20.0f)) << "the ground's middle is south-west of the player";
    // Half the size from the picture's middle reaches its north-east corner: -10 + 200 and -20 +
    // 100. That equals the ground corner (200, 100) minus the player's position.
    const Vec2 cornerOnPicture = picture.anchoredPosition + picture.sizeDelta * 0.5f;
    EXPECT_EQ(cornerOnPicture, Vec2(190.0f, 80.0f)) << "190 m east and 80 m north of the player";
    player->transform.SetPosition(Vec3(-200, 0, -100));
    Frames(1);
    // The picture is not pinned to the edge as blips are: the player stands on the south-west
    // corner, and the middle lies 200 pixels away on a panel that ends at 100.
    EXPECT_EQ(picture.anchoredPosition, Vec2(200.0f, 100.0f));
}

TEST_F(MinimapTest, PinnedBlipsKeepTheirInsetFromTheEdge) {
    SceneObject& other = SceneObject::Create("Other");
    other.AddComponent<RectTransform>().Place(Vec2(0.5f), Vec2(200.0f));
    auto& inset = other.AddComponent<Minimap>(MinimapDesc{.worldHalfSize = 100.0f, .followPlayer = false, .edgeInset = 12.0f});
    // The limit is half the panel less the inset, 100 - 12 = 88, on both axes.
    EXPECT_EQ(inset.ToPanel(Vec3(500, 0, -500)), Vec2(88.0f, -88.0f));
    EXPECT_EQ(inset.ToPanel(Vec3(30, 0, 40)), Vec2(30.0f, 40.0f)) << "near things are not moved";
    EXPECT_FALSE(inset.Tracks(*station));
    inset.Track(*station, Blip("Fuel"));
    EXPECT_TRUE(inset.Tracks(*station));
}

TEST_F(MinimapTest, ABadSizeLogsOneLineAndUsesTheDefault) {
    SceneObject& other = SceneObject::Create("Other");
    other.AddComponent<RectTransform>().Place(Vec2(0.5f), Vec2(300.0f));
    // A half size of 0 gives no usable scale from metres to pixels, so the value is reported and
    // replaced. On this 300 pixel panel the edge is 150 pixels from the middle.
    auto& bad = other.AddComponent<Minimap>(MinimapDesc{.worldHalfSize = 0.0f, .followPlayer = false});
    EXPECT_TRUE(engine::Log::Contains("worldHalfSize"));
    EXPECT_EQ(bad.ToPanel(Vec3(150, 0, 0)), Vec2(150.0f, 0.0f));
}

}  // namespace
