/*
 * Checks that a promotion cached on disk appears on the main menu and on the ride's results screen
 * without covering what stands around it. A test clears the handler's class-wide updatesChecked
 * flag, writes a JSON descriptor and an icon into the data folder, and then loads the scene, in
 * that order, so that the handler finds them when it starts. The id and sprite name show that the
 * cached entry was used, and the tile's rectangles are then compared with the canvas and its
 * neighbours.
 */
#include "content/menu/PromoPanelView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/promo/GameLink2Handler.h"
#include "game/promo/PromoAddresses.h"
#include "game/promo/SelfCrossPromotionHandler.h"
#include "tests/content/gameplay/RideUiFixture.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;

// The real main menu at a phone's shapes, with a promotion cache an earlier run left.
class PromoPanelPlacement : public testsupport::RuntimeFixture, public ::testing::WithParamInterface<Vec2> {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // A static field outlives the scene and the test, so the value left by an earlier test has
        // to be cleared by hand.
        game::SelfCrossPromotionHandler::updatesChecked = false;
        const std::string descriptor =
            R"({"Version": 1, "AppsList-Android": [{"AppTitle": "Bus", "IconUrl": "https://cdn.example/b.png", "Id": "com.maker.bus"}]})";
        // The temporary stream closes at the end of this statement, so the descriptor is fully on
        // disk before the scene loads.
        std::ofstream(dataFolder / "Sandlow_SelfCrossPromo.json") << descriptor;
        // Eight by eight pixels of four bytes, 256 bytes in all. The picture's content does not
        // matter, as the test looks at the sprite's name and not at its pixels.
        engine::PixelImage icon{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200)};
        // The 0 stands for the first and only entry of the list above, and comes back in the
        // sprite name the test expects. If the write fails, the fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(engine::Screenshot::WritePng(icon, dataFolder / "SelfCrossPromo_0.png"));
        content::RegisterAll(Rt());
        engine::Prefs().SetInt("PrivacyPolicy", 1);
        Rt().scenes.LoadNow("_MainMenu");
        Rt().System<engine::UiSystem>().SetWindowSize(GetParam());
        Frames(3);
    }
    static Rect Bounds(const SceneObject& o) { return o.GetComponent<engine::RectTransform>()->CanvasBounds(); }
};

TEST_P(PromoPanelPlacement, MainMenuShowsTheCachedGameClearOfEveryOtherButton) {
    std::vector<SceneObject*> found = Rt().FindByPath("SelfCrossPromo/PromoImage");
    ASSERT_EQ(found.size(), 1u);
    SceneObject& icon = *found[0];
    ASSERT_TRUE(icon.ActiveInHierarchy());
    EXPECT_EQ(icon.GetComponent<engine::Image>()->sprite, "promo/SelfCrossPromo_0");
    auto* panel = Rt().FindObjectOfType<game::SelfCrossPromotionHandler>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->id, "com.maker.bus");
    EXPECT_EQ(panel->configFileUrl, game::PromoAddresses::selfCrossPromoUrl);

    // Overwriting root at each canvas on the way up leaves the outermost one, so a nested canvas
    // cannot supply the size the buttons are measured against.
    const engine::Canvas* root = nullptr;
    for (const engine::Transform* t = &icon.transform; t; t = t->Parent())
        if (const auto* c = t->Object().GetComponent<engine::Canvas>()) root = c;
    ASSERT_NE(root, nullptr);
    const Vec2 canvas = root->Size();
    std::vector<engine::Button*> mine;
    std::vector<engine::Button*> others;
    for (engine::Button* b : Rt().FindObjectsOfType<engine::Button>()) {
        if (!engine::UiSystem::EffectivelyInteractable(*b)) continue;
        // A button belongs to the tile if its path runs through SelfCrossPromo; the trailing slash
        // asks for something beneath that object.
        const bool inTile = b->Object().Path().find("SelfCrossPromo/") != std::string::npos;
        (inTile ? mine : others).push_back(b);
    }
    // Fixing the count also keeps the loop below from passing on an empty list.
    ASSERT_EQ(mine.size(), 2u);  // play and close
    for (engine::Button* b : mine) {
        const Rect r = Bounds(b->Object());
        EXPECT_GE(r.Width(), 64.0f - 0.01f) << b->Object().Path();
        EXPECT_GE(r.Height(), 64.0f - 0.01f) << b->Object().Path();
        EXPECT_TRUE(r.min.x >= 0.0f && r.min.y >= 0.0f && r.max.x <= canvas.x && r.max.y <= canvas.y) << b->Object().Path();
        // The tile's two buttons are compared with the rest of the menu, not with each other.
        for (engine::Button* other : others) {
            const Rect overlap = r.Intersect(Bounds(other->Object()));
            EXPECT_TRUE(overlap.IsEmpty() || overlap.Width() < 0.5f || overlap.Height() < 0.5f)
                << b->Object().Path() << " overlaps " << other->Object().Path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, PromoPanelPlacement,
                         ::testing::Values(Vec2(1280.0f, 720.0f), Vec2(2400.0f, 1080.0f)),
                         [](const ::testing::TestParamInfo<Vec2>& shape) {
                             // Yields suffixes such as 1280x720. The casts matter: to_string on a
                             // float would add a decimal point, which gtest does not accept in a
                             // test name.
                             return std::to_string(static_cast<int>(shape.param.x)) + "x" +
                                    std::to_string(static_cast<int>(shape.param.y));
                         });

}  // namespace

namespace {

// The ride's results screen at a phone's shapes, with the second game link's cache filled.
class ResultsPromoPlacement : public ridetest::RideUiFixture, public ::testing::WithParamInterface<Vec2> {};

// The inherited SetUp loads no scene; StartRide does. That is why the flag, the descriptor and the
// icon can still be prepared here in the test body.
TEST_P(ResultsPromoPlacement, ResultsScreenShowsTheCachedGameBesideItsCard) {
    game::GameLink2Handler::updatesChecked = false;
    std::ofstream(dataFolder / "GameLink2_NativeAds.json")
        << R"({"Version": 1, "AppsList-Android": [{"AppTitle": "Tram", "IconUrl": "https://cdn.example/t.png", "Id": "com.maker.tram"}]})";
    engine::PixelImage icon{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 120)};
    ASSERT_TRUE(engine::Screenshot::WritePng(icon, dataFolder / "Gamelink2NativeAds_0.png"));
    StartRide(1, GetParam());
    // The results screen is switched on directly instead of by finishing a ride. The two frames
    // give the tile's handler time to start and fill in its image.
    ride->levelcompleteScreen->SetActive(true);
    Frames(2);

    SceneObject& tile = One("LevelCompleteScreen/GameLink2Promo");
    auto* panel = tile.GetComponent<game::GameLink2Handler>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->id, "com.maker.tram");
    SceneObject& image = One("GameLink2Promo/PromoImage");
    ASSERT_TRUE(image.ActiveInHierarchy());
    EXPECT_EQ(image.GetComponent<engine::Image>()->sprite, "promo/Gamelink2NativeAds_0");

    const Vec2 canvas = CanvasSize();
    const Rect card = One("LevelCompleteScreen/Card").GetComponent<engine::RectTransform>()->CanvasBounds();
    // Each part is measured by itself, because a child or a neighbouring close button may reach
    // beyond an image that fits.
    for (const char* path : {"GameLink2Promo/PromoImage", "GameLink2Promo/PromoImage/PlayPromo", "GameLink2Promo/Close"}) {
        const Rect r = One(path).GetComponent<engine::RectTransform>()->CanvasBounds();
        EXPECT_TRUE(r.min.x >= 0.0f && r.min.y >= 0.0f && r.max.x <= canvas.x && r.max.y <= canvas.y) << path;
        // Width alone decides here, as the tile stands beside the card: a shared strip 0.3 wide
        // passes however tall it is.
        EXPECT_TRUE(r.Intersect(card).IsEmpty() || r.Intersect(card).Width() < 0.5f) << path << " covers the results card";
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, ResultsPromoPlacement, ::testing::ValuesIn(ridetest::kPhoneShapes),
                         [](const ::testing::TestParamInfo<Vec2>& shape) {
                             return std::to_string(static_cast<int>(shape.param.x)) + "x" +
                                    std::to_string(static_cast<int>(shape.param.y));
                         });

}  // namespace
