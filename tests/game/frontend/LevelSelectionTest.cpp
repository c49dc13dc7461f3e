/*
 * Tests the level screen, which opens buttons by stored progress, makes achievements available,
 * pops its buttons in and loads the chosen level, and also the mode screen's switch of canvas
 * mode. LevelScreenTest's Open stores the progress and builds a hidden screen, then activates it,
 * which is when the stored values take effect. Tests that go through several values destroy the
 * screen before opening the next one.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/ModeSelectionScript.h"
#include "tests/game/frontend/MenuTestScene.h"

namespace {

using engine::Ref;
using engine::SceneObject;

// One more than the largest number of open buttons in the tests, so at least one stays locked.
constexpr int kButtons = 16;

class LevelScreenTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // An empty scene under the name that SelectLevel loads, so that the load can finish.
        Rt().scenes.Register({.name = "game", .buildIndex = -1, .build = [](engine::Scene&) {}});
    }
    // A negative value stores nothing and leaves the key as it was.
    void Open(int unlocked) {
        if (unlocked >= 0) engine::Prefs().SetInt("LevelsUnlocked", unlocked);
        SceneObject& root = SceneObject::Create("Levels");
        root.SetActive(false);
        auto& s = root.AddComponent<game::LevelSelection>();
        for (int i = 0; i < kButtons; ++i) {
            engine::Button& b = menutest::ButtonUnder(root, "Level" + std::to_string(i));
            // The tests reach the lock as the button's first child.
            b.Object().CreateChild("Lock");
            s.levelButtons.emplace_back(b);
        }
        s.loadingPanel = menutest::Child(root, "Loading", false);
        s.vehicleSelectionPanel = SceneObject::Create("Vehicles");
        s.vehicleSelectionPanel->SetActive(false);
        screen = s;
        Frames(1);
        // Activated last, once the buttons and panels that the screen uses are set.
        root.SetActive(true);
    }
    // Reads the first button only, as a sample for the whole row.
    float Scale() { return screen->levelButtons[0]->Object().transform.LocalScale().x; }
    Ref<game::LevelSelection> screen;
};

TEST_F(LevelScreenTest, ButtonsUpToTheStoredLevelAreOpen) {
    struct Case {
        int stored;  // -1: nothing stored
        int open;
    };
    // A stored n opens n + 1 buttons, so 3 opens buttons 0 to 3. Nothing stored counts as 0, and
    // that row comes first because later ones write the key.
    for (const Case& c : {Case{-1, 1}, Case{0, 1}, Case{3, 4}, Case{14, 15}}) {
        Open(c.stored);
        for (int i = 0; i < kButtons; ++i) {
            const engine::Button& b = *screen->levelButtons[static_cast<std::size_t>(i)];
            EXPECT_EQ(b.interactable, i < c.open) << "stored " << c.stored << " button " << i;
            EXPECT_EQ(b.Object().transform.Child(0).Object().ActiveSelf(), i >= c.open)
                << "stored " << c.stored << " lock " << i;
        }
        SceneObject::DestroyImmediate(screen->Object());
    }
}

TEST_F(LevelScreenTest, ProgressMakesTheLevelAchievementsAvailableUnlessClaimed) {
    struct Case {
        int unlocked;
        bool claimed4;
        int available4;
        int available6;
    };
    // Achievement 4 becomes available at 4 unlocked levels but not at 3; achievement 6 is
    // available at 14 but not at 4. Once claimed, achievement 4 stays unavailable while 6 is
    // unaffected.
    const Case cases[] = {{3, false, 0, 0}, {4, false, 1, 0}, {14, false, 1, 1}, {14, true, 0, 1}};
    for (const Case& c : cases) {
        for (const char* key : {"Achievement4Available", "Achievement6Available", "Achievement4Claimed"})
            engine::Prefs().SetInt(key, 0);
        if (c.claimed4) engine::Prefs().SetInt("Achievement4Claimed", 1);
        Open(c.unlocked);
        EXPECT_EQ(engine::Prefs().GetInt("Achievement4Available"), c.available4) << c.unlocked;
        EXPECT_EQ(engine::Prefs().GetInt("Achievement6Available"), c.available6) << c.unlocked;
        SceneObject::DestroyImmediate(screen->Object());
    }
}

TEST_F(LevelScreenTest, TheButtonsPopInAndRestAtNineTenths) {
    Open(0);
    // 0.01 s steps: up to 1.1, back to 0.9, up once more and settle at 0.9.
    Frames(1, 0.01f);
    float peak = 0.0f;
    for (int i = 0; i < 40; ++i) {
        Frames(1, 0.01f);
        // Sampled after every frame, because the highest scale is passed on the way and gone by
        // the end.
        peak = std::max(peak, Scale());
    }
    EXPECT_NEAR(peak, 1.2f, 1e-4f);
    EXPECT_NEAR(Scale(), 0.9f, 1e-4f);
}

TEST_F(LevelScreenTest, ChoosingALevelStoresItAndLoadsTheGame) {
    Open(5);
    screen->SelectLevel(3);
    EXPECT_EQ(engine::Prefs().GetInt("CurrentLevel"), 3);
    // Shown at once, before any frame of the load has run.
    EXPECT_TRUE(screen->loadingPanel->ActiveSelf());
    for (int i = 0; i < 20 && !Rt().scenes.IsLoaded("game"); ++i) Frames(1);
    EXPECT_TRUE(Rt().scenes.IsLoaded("game"));
}

TEST_F(LevelScreenTest, BackReturnsToTheVehicles) {
    Open(0);
    screen->Back();
    EXPECT_FALSE(screen->Object().ActiveSelf());
    EXPECT_TRUE(screen->vehicleSelectionPanel->ActiveSelf());
}

class ModeCanvasTest : public testsupport::RuntimeFixture {};

TEST_F(ModeCanvasTest, TheModeScreenRendersItsCanvasThroughTheCameraWhileShown) {
    auto& canvas = SceneObject::Create("Canvas").AddComponent<engine::Canvas>();
    SceneObject& screen = SceneObject::Create("Modes");
    screen.SetActive(false);
    screen.AddComponent<game::ModeSelectionScript>()._canvas = canvas;
    // Runs a frame with the screen still hidden, to show that the canvas keeps its overlay mode
    // until the screen is active.
    Frames(1);
    EXPECT_EQ(canvas.renderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
    screen.SetActive(true);
    EXPECT_EQ(canvas.renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    screen.SetActive(false);
    EXPECT_EQ(canvas.renderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
}

}  // namespace
