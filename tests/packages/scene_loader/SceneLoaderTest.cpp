/*
 * Checks the loading screen that SceneLoader puts up while a scene loads: when it appears, what
 * its bar shows and when it goes. LoadScene shows the overlay at once, and the tests then step
 * frames by hand and look at the overlay and the scene manager after each step. The chosen screen
 * is static, so the fixture clears it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "packages/scene_loader/SceneLoader.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using packages::scene_loader::SceneLoader;
using packages::scene_loader::SceneLoaderOverlay;

class SceneLoaderTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneLoader::SetScreen({});
        Rt().scenes.Register({.name = "Menu", .buildIndex = 1, .build = [](engine::Scene&) { SceneObject::Create("MenuRoot"); }});
        // Four empty stages spread the load over several frames, so the tests can watch its
        // progress.
        Rt().scenes.Register({.name = "City", .buildIndex = 2, .stages = [](engine::LoadMode) {
                                  return std::vector<engine::SceneStage>(4, [](engine::Scene&) {});
                              }});
        Rt().scenes.LoadNow("Menu");
    }
    void TearDown() override {
        // A screen template may capture a test's local variable by reference, as the one counting
        // `made` does, so it must not stay set after the test.
        SceneLoader::SetScreen({});
        RuntimeFixture::TearDown();
    }
    // Null both when there is no overlay and when the overlay has lost its screen.
    SceneObject* Screen() { return SceneLoaderOverlay::instance ? SceneLoaderOverlay::instance->screen.Get() : nullptr; }
};

TEST_F(SceneLoaderTest, ItsScreenIsOverEverythingFromTheCallUntilTheNewSceneIsActive) {
    SceneLoader::LoadScene("City");
    ASSERT_TRUE(SceneLoaderOverlay::instance);
    EXPECT_GE(SceneLoaderOverlay::instance->GetComponent<engine::Canvas>()->sortingOrder, SceneLoader::kSortingOrder);
    // Being in the persistent scene keeps the overlay alive while the old scene is replaced.
    EXPECT_TRUE(SceneLoaderOverlay::instance->Object().OwnerScene().IsPersistent());
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->ActiveInHierarchy());
    EXPECT_EQ(SceneLoader::SceneName(), "City");

    std::vector<float> bar;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        ASSERT_NE(Screen(), nullptr) << "frame " << i + 1;
        bar.push_back(SceneLoaderOverlay::instance->plainBar->Value());
    }
    // The bar shows the progress the frame's updates saw: one step behind the load.
    const std::vector<float> expected{0.0f, 0.225f, 0.45f, 0.675f};
    // Each stage adds 0.225. Frame 4 still shows 3 × 0.225 = 0.675, although the load finishes in
    // that same frame.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(bar[i], expected[i], 1e-5f) << "frame " << i + 1;
    EXPECT_FALSE(SceneLoader::IsLoading()) << "activated with the last step";
    EXPECT_TRUE(Rt().scenes.IsLoaded("City"));
    EXPECT_FLOAT_EQ(SceneLoader::Progress(), 1.0f);
    Frames(1);
    EXPECT_EQ(Screen(), nullptr) << "gone in the new scene's first frame";
}

TEST_F(SceneLoaderTest, AScreenOfTheGamesOwnIsMadeAfreshForEachLoad) {
    int made = 0;
    SceneLoader::SetScreen(engine::Template("Card", [&made](SceneObject& root) {
        ++made;
        root.CreateChild("Tip");
    }));
    SceneLoader::LoadScene("City");
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->Name(), "Card");
    EXPECT_FALSE(SceneLoaderOverlay::instance->plainBar);
    // Four frames for the stages, one for the screen to go, and one to spare.
    Frames(6);
    EXPECT_EQ(Screen(), nullptr);
    SceneLoader::LoadScene("Menu");
    // Checked before any frame has run: the second screen is made within the LoadScene call.
    EXPECT_EQ(made, 2);
    Frames(2);
    EXPECT_TRUE(Rt().scenes.IsLoaded("Menu"));
}

TEST_F(SceneLoaderTest, AnUnknownSceneOrABusyLoaderWritesOneErrorLineAndChangesNothing) {
    SceneLoader::LoadScene("Atlantis");
    EXPECT_TRUE(engine::Log::Contains("unknown scene \"Atlantis\""));
    EXPECT_FALSE(SceneLoaderOverlay::instance) << "no screen shown for it";
    Frames(5);
    EXPECT_TRUE(Rt().scenes.IsLoaded("Menu"));

    SceneLoader::LoadScene("City");
    // Refused, and the load under way goes on: City is the scene that ends up loaded.
    SceneLoader::LoadScene("Menu");
    EXPECT_TRUE(engine::Log::Contains("\"Menu\" asked for while a scene is loading"));
    Frames(8);
    EXPECT_TRUE(Rt().scenes.IsLoaded("City"));
    EXPECT_FALSE(Rt().scenes.IsLoaded("Menu"));
}

}  // namespace
