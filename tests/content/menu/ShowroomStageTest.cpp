/*
 * Builds the showroom stage under a bare menu canvas, without loading a scene, and checks the
 * models on it, the opening view and turning by finger. SetUp keeps the objects the builder
 * returns in `stage`, and tests switch its vehicles and camera on and off through them. A drag
 * enters as pointer input, reaches the drag area behind the buttons and turns the angles in
 * CameraRotate, from which the camera's place follows. The screen size is class-wide in Camera, so
 * TearDown puts it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menu/ShowroomStage.h"
#include "content/templates/TaxiTemplates.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/cameras/CameraRotate.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// The stage under a menu canvas, with a button the vehicle screen would put over it.
class ShowroomStageTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Ui();  // the pointer reaches the canvas from the first frame
        canvas = &content::MakeCanvas("MenuCanvas");
        stage = content::BuildShowroomStage(*canvas);
        // Added after the stage, so it is a later sibling than the drag area and lies on top of
        // it; the drag test depends on that when it taps this button.
        content::MakeButton(*canvas, "Next", ">", {0.95f, 0.5f}, {90.0f, 90.0f}, [this] { ++nextClicks; });
    }
    void TearDown() override {
        // The framing tests change this static size, and without the reset it would carry over
        // into whichever test runs next.
        engine::Camera::SetScreenSize({1280.0f, 720.0f});
        RuntimeFixture::TearDown();
    }
    game::CameraRotate& Rotate() { return *stage.camera->GetComponent<game::CameraRotate>(); }
    engine::UiSystem& Ui() { return Rt().System<engine::UiSystem>(); }

    SceneObject* canvas = nullptr;
    content::ShowroomStage stage;
    int nextClicks = 0;
};

TEST_F(ShowroomStageTest, OneHiddenModelPerTaxiStandingOnTheTurntable) {
    const auto& models = content::TaxiModels();
    ASSERT_EQ(stage.vehicles.size(), models.size());
    for (std::size_t i = 0; i < models.size(); ++i) {
        SceneObject& vehicle = *stage.vehicles[i];
        EXPECT_FALSE(vehicle.ActiveSelf()) << i;
        EXPECT_TRUE(vehicle.transform.IsChildOf(stage.root->transform));
        // Fatal, because child 1 is read on the next line.
        ASSERT_GE(vehicle.transform.ChildCount(), 2);
        SceneObject& taxi = vehicle.transform.Child(1).Object();
        EXPECT_EQ(taxi.Name(), "Taxi" + models[i].name) << "child 1 is the part browsing lifts";
        // Facing +X, so the preset views see its front, its rims and its plate.
        EXPECT_GT(taxi.transform.Forward().x, 0.999f);
        // Centre height less radius gives the wheel's lowest point. A wheel of radius 0.3 has to
        // be centred 0.3 above the turntable's top; higher and the taxi floats, lower and it sinks
        // in.
        const Vec3 wheel = taxi.transform.Find("WheelFront")->Position();
        EXPECT_NEAR(wheel.y - models[i].bike.wheelRadius, content::showroom::kTurntableTop, 1e-4f) << models[i].name;
        // The argument takes in inactive objects, which matters because the vehicle is hidden
        // here. With neither colliders nor bodies, a display model cannot fall or be pushed off
        // the turntable.
        EXPECT_TRUE(taxi.GetComponentsInChildren<engine::Collider>(true).empty());
        EXPECT_TRUE(taxi.GetComponentsInChildren<engine::Rigidbody>(true).empty());
    }
}

// At a 16:9 and a 20:9 screen, the opening view shows the whole taxi in the middle of the
// screen, leaving its left and right fifths to the vehicle screen's panels.
class ShowroomFraming : public ShowroomStageTest, public ::testing::WithParamInterface<Vec2> {};

TEST_P(ShowroomFraming, TheOpeningViewFramesTheTaxiBetweenTheSidePanels) {
    engine::Camera::SetScreenSize(GetParam());
    for (std::size_t i = 0; i < stage.vehicles.size(); ++i) {
        stage.vehicles[i]->SetActive(true);
        stage.camera->SetActive(false);
        stage.camera->SetActive(true);  // the screen shown again: the glide starts over
        // Runs past the end of the glide, with 40 frames to spare, so that the resting view is
        // measured and not one on the way.
        Frames(game::CameraRotate::kGlideFrames + 40);
        auto* camera = stage.camera->GetComponent<engine::Camera>();
        SceneObject& taxi = stage.vehicles[i]->transform.Child(1).Object();
        for (const char* part : {"WheelFront", "WheelRearLeft", "WheelRearRight", "Cab/Roof", "Body/Rider", "Cab/Plate"}) {
            // Viewport coordinates run from 0 to 1 at either shape, so 0.2 to 0.8 means pixels 256
            // to 1024 on the 1280 wide screen and 480 to 1920 on the 2400 wide one. Depth is
            // checked as well, because a point behind the camera can still project to a believable
            // x and y.
            const Vec3 p = camera->WorldToViewportPoint(taxi.transform.Find(part)->Position());
            EXPECT_GT(p.z, 0.0f) << part;
            EXPECT_TRUE(p.x > 0.2f && p.x < 0.8f && p.y > 0.05f && p.y < 0.95f)
                << content::TaxiModels()[i].name << " " << part << " at " << p.x << ", " << p.y;
        }
        // Hidden again, so that the next taxi stands alone on the turntable.
        stage.vehicles[i]->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ShowroomFraming, ::testing::Values(Vec2(1280.0f, 720.0f), Vec2(2400.0f, 1080.0f)));

TEST_F(ShowroomStageTest, AFingerDraggedAcrossTheScreenTurnsTheCameraAndButtonsStayOnTop) {
    ASSERT_EQ(canvas->transform.Child(0).Object().Name(), "ShowroomDragArea");
    const engine::Rect area = stage.dragArea->GetComponent<engine::RectTransform>()->CanvasBounds();
    EXPECT_EQ(area.min, Vec2(0.0f));
    EXPECT_EQ(area.max, Vec2(1280.0f, 720.0f));
    // The glide must be over first, or its own motion would be counted as part of the drag.
    Frames(game::CameraRotate::kGlideFrames + 5);
    game::CameraRotate& rotate = Rotate();
    EXPECT_EQ(game::CameraRotate::instance.Get(), &rotate);

    Rt().input.PointerDown(1, {400.0f, 300.0f});
    Frames(1);
    // Read after the press has had its frame, so that the moves alone are measured. Ten of them
    // should give 80 degrees; the tolerance of 9 is just over one frame's 8, so a drag that lags
    // by a frame still passes.
    const float before = rotate.xDeg;
    for (int i = 1; i <= 10; ++i) {
        Rt().input.PointerMove(1, {400.0f + 20.0f * static_cast<float>(i), 300.0f});
        Frames(1);
        EXPECT_TRUE(rotate.isDragging);
    }
    // 20 pixels a frame is 2 axis units: 8 degrees a frame.
    EXPECT_NEAR(rotate.xDeg - before, 10.0f * 8.0f, 9.0f);
    Rt().input.PointerUp(1, {600.0f, 300.0f});
    Frames(1);
    EXPECT_FALSE(rotate.isDragging);

    // A drag never takes the camera under the turntable.
    Rt().input.PointerDown(1, {400.0f, 100.0f});
    // Climbs 600 pixels in all, from y = 100 to y = 700, to push the pitch against its limit.
    for (int i = 1; i <= 30; ++i) {
        Rt().input.PointerMove(1, {400.0f, 100.0f + 20.0f * static_cast<float>(i)});
        Frames(1);
    }
    Rt().input.PointerUp(1, {400.0f, 700.0f});
    Frames(30);
    EXPECT_EQ(rotate.yDeg, static_cast<float>(content::showroom::kLowestPitch));
    EXPECT_GT(stage.camera->transform.Position().y, content::showroom::kTurntableTop + 0.2f);

    const Vec2 next = canvas->transform.Find("Next")->Object().GetComponent<engine::RectTransform>()->CanvasBounds().Center();
    Ui().PointerDown(2, next);
    Ui().PointerUp(2, next);
    // Exactly one click shows that the drag area did not take the tap and that the two drags
    // before it did not press the button.
    EXPECT_EQ(nextClicks, 1);
}

}  // namespace
