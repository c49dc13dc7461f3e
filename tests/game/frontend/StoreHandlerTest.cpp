/*
 * Checks a store strip that slides sideways in steps when one of two arrow buttons is clicked. The
 * fixture wires the handler to both buttons and the strip. Slide clicks an arrow and records the
 * positions while frames pass, and the tests compare that path, the arrows' interactable flags and
 * the time between steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/StoreHandler.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;

// The handler with its two arrows and the strip it slides; the strip starts off its stops.
class StoreHandlerTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& store = SceneObject::Create("Store");
        handler = &store.AddComponent<game::StoreHandler>();
        left = &store.CreateChild("Left").AddComponent<engine::Button>();
        right = &store.CreateChild("Right").AddComponent<engine::Button>();
        left->interactable = false;
        strip = &store.CreateChild("Rows").AddComponent<engine::RectTransform>();
        strip->anchoredPosition = {37.0f, 0.0f};
        handler->left = *left;
        handler->right = *right;
        handler->storePannel = strip->Object();
        Frames(1);
    }
    // Presses `arrow` and returns every position the strip takes until it rests.
    std::vector<float> Slide(engine::Button& arrow) {
        EXPECT_TRUE(arrow.Click());
        float last = strip->anchoredPosition.x;
        std::vector<float> seen;
        // 200 frames of 0.02 s are 4 s, while eight steps a tenth of a second apart need about
        // one. The spare frames would catch a strip that fails to stop.
        for (int frame = 0; frame < 200; ++frame) {
            Frames(1, 0.02f);
            const float x = strip->anchoredPosition.x;
            // The strip stands still for several frames between steps, so only changes are
            // recorded.
            if (x != last) seen.push_back(x);
            last = x;
        }
        return seen;
    }

    game::StoreHandler* handler = nullptr;
    engine::Button* left = nullptr;
    engine::Button* right = nullptr;
    engine::RectTransform* strip = nullptr;
};

TEST_F(StoreHandlerTest, RightSlidesToMinus1400AndLeftBackToMinus100WithTheArrowsSwapping) {
    // The starting 37 has no part in the path: the first step puts the strip at 0, and seven steps
    // of -200 end at -1400.
    EXPECT_EQ(Slide(*right), (std::vector<float>{0, -200, -400, -600, -800, -1000, -1200, -1400}));
    EXPECT_TRUE(engine::Log::Contains("Move Right"));
    EXPECT_FALSE(right->interactable);
    EXPECT_TRUE(left->interactable);
    EXPECT_EQ(strip->anchoredPosition.y, 0.0f);

    // The way back first goes past the stop, from -1400 to -1500, and then rises seven times by
    // 200: -1500 + 1400 = -100.
    EXPECT_EQ(Slide(*left), (std::vector<float>{-1500, -1300, -1100, -900, -700, -500, -300, -100}));
    EXPECT_TRUE(engine::Log::Contains("Move Left"));
    EXPECT_TRUE(right->interactable);
    EXPECT_FALSE(left->interactable);
}

TEST_F(StoreHandlerTest, EachStepWaitsATenthOfASecondOfGameTime) {
    right->Click();
    Frames(4, 0.02f);  // 0.08 s: the first step is still to come
    EXPECT_EQ(strip->anchoredPosition.x, 37.0f);
    // Six frames make 0.12 s, just past the first step; five more make 0.22 s, just past the
    // second.
    Frames(2, 0.02f);
    EXPECT_EQ(strip->anchoredPosition.x, 0.0f);
    Frames(5, 0.02f);
    EXPECT_EQ(strip->anchoredPosition.x, -200.0f);
}

}  // namespace
