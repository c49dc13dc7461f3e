/*
 * Checks the helpers that scale sizes to the screen and those that switch rows of objects or their
 * colliders. Scaling follows the current screen size, so a test sets the size before it calls them
 * and the fixture restores it.
 */
#include "game/ads/AppController_Nal.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using game::AppController_Nal;

// The screen size is the process's; it goes back as it was.
class AppControllerNalTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        size = engine::Screen::Size();
    }
    void TearDown() override {
        engine::Screen::SetSize(size);
        RuntimeFixture::TearDown();
    }
    glm::ivec2 size{};
};

TEST_F(AppControllerNalTest, ReferenceSizesScaleToTheScreenAndBack) {
    engine::Screen::SetSize({1920, 1080});
    // The factors fit a reference of 1280 by 720: 640 * 1920 / 1280 = 960 and 360 * 1080 / 720 =
    // 540. The getR pair goes the other way.
    EXPECT_FLOAT_EQ(AppController_Nal::getMWidth(640.0f), 960.0f);
    EXPECT_FLOAT_EQ(AppController_Nal::getMHeight(360.0f), 540.0f);
    EXPECT_FLOAT_EQ(AppController_Nal::getRWidth(960.0f), 640.0f);
    EXPECT_FLOAT_EQ(AppController_Nal::getRHeight(540.0f), 360.0f);
    engine::Screen::SetSize({2400, 1080});
    EXPECT_FLOAT_EQ(AppController_Nal::getMWidth(1280.0f), 2400.0f);
}

TEST_F(AppControllerNalTest, RowsOfObjectsAndTheirCollidersSwitchTogether) {
    engine::SceneObject& a = engine::SceneObject::Create("A");
    engine::SceneObject& b = engine::SceneObject::Create("B");
    auto& collider = b.AddComponent<engine::BoxCollider>();
    // The empty last reference must be skipped, not followed.
    const std::vector<engine::Ref<engine::SceneObject>> row{a, b, {}};
    // Despite the name, the flag is the state to set: false hides the row and true shows it again.
    AppController_Nal::ButtonsOff(row, false);
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_FALSE(b.ActiveSelf());
    AppController_Nal::ButtonsOff(row, true);
    EXPECT_TRUE(a.ActiveSelf());
    AppController_Nal::CollidersOff(row, false);
    EXPECT_FALSE(collider.Enabled());
    AppController_Nal::CollidersOff(row, true);
    EXPECT_TRUE(collider.Enabled());
}

}  // namespace
