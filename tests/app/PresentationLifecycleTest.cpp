#include "app/Presentation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/OffscreenWindowFixture.h"
#include "tests/support/RuntimeFixture.h"

namespace {

class PresentationLifecycle : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        testsupport::UseHeadlessSdl();
        RuntimeFixture::SetUp();
        presentation = app::Presentation::Open(Rt(), true);
        ASSERT_NE(presentation, nullptr);
        presentation->Pump();
    }
    void TearDown() override {
        presentation.reset();
        RuntimeFixture::TearDown();
    }
    void Send(SDL_EventType type) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        presentation->Pump();
    }
    std::unique_ptr<app::Presentation> presentation;
};

// What was stored moments before the app went away is on disk at once, not a flush delay
// later (a phone may end a backgrounded app without a word), and the game is paused until it
// comes back.
TEST_F(PresentationLifecycle, GoingToTheBackgroundSavesAtOnceAndPausesUntilTheAppIsBack) {
    Rt().Prefs().SetInt("Coins", 4321);
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "prefs.dat")) << "still within the flush delay";
    EXPECT_FALSE(presentation->Paused());
    Send(SDL_APP_DIDENTERBACKGROUND);
    EXPECT_TRUE(presentation->Paused());
    engine::PreferenceStore stored(dataFolder / "prefs.dat", std::chrono::hours(1));
    EXPECT_EQ(stored.GetInt("Coins"), 4321);
    Send(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_FALSE(presentation->Paused());
}

}  // namespace
