/*
 * Loads the demo scene into an offscreen window and checks that ten frames and a capture log no
 * error, that one camera draws a plausible amount, and that clicking a button on the panel makes
 * the lamp object disappear from the runtime's lookup.
 */
#include "content/scenes/RenderDemoScene.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Quality.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/engine/render/RenderFixture.h"

namespace rendertest {
namespace {

class RenderDemoSceneTest : public RenderFixture {};

TEST_F(RenderDemoSceneTest, DrawsItsWorldAndPanelWithoutTrouble) {
    Open(640, 360);
    Rt().scenes.Register(content::RenderDemoSceneDesc());
    Rt().scenes.LoadNow("RenderDemo");
    ASSERT_TRUE(engine::Quality::SetLevel(3));
    // Cleared after loading and the level change, so that only lines written while drawing count.
    engine::Log::Clear();
    Frames(10);
    const engine::PixelImage image = Render();
    for (const engine::LogLine& line : engine::Log::Snapshot()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    const engine::RenderStats& stats = renderer->LastFrameStats();
    EXPECT_GT(stats.drawCalls, 5);
    EXPECT_GT(stats.triangles, 1000);
    EXPECT_EQ(stats.cameras, 1);
    // The panel's button turns the lamp off.
    engine::Button* button = ui->FindButtonByLabel("Lamp");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Click());
    EXPECT_FALSE(Rt().Find("Point Light"));
    EXPECT_GT(image.width, 0);
}

}  // namespace
}  // namespace rendertest
