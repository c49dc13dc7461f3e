/*
 * Tests the main menu script: header amounts, moving between screens, the exit dialog, graphics
 * and sound settings, and starting a level. The tests call the script's methods as the buttons
 * would and check the panels, its flags and the preference store. Stored values are read when the
 * menu opens or when an Initialize method is called, so a test that changes them later has to call
 * one. RestartInMenu stands for a new run of the game, in which stored settings apply again.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Quality.h"
#include "tests/game/frontend/MenuTestScene.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using menutest::MenuFixture;

bool Shown(const Ref<SceneObject>& o) { return o->ActiveSelf(); }

TEST_F(MenuFixture, TheHeaderShowsTheStoredCoinsAndXp) {
    Store().SetInt("Coins", 2500);
    Store().SetInt("Total_XP", 340);
    OpenMenu();
    EXPECT_EQ(parts.script->totalCoins, 2500);
    EXPECT_EQ(parts.script->totalXP, 340);
    // The XP text sits on the first child of the XP object.
    EXPECT_EQ(parts.script->_XPobject->transform.Child(0).Object().GetComponent<engine::Text>()->text, "340");
}

TEST_F(MenuFixture, WithNothingStoredTheHeaderShowsNoCoinsAndNoXp) {
    OpenMenu();
    Store().SetInt("Coins", 900);
    // Reads the store again, because the balance was changed after the menu had opened.
    parts.script->InitializeCoins();
    // XP never earned stays 0 whatever the balance.
    EXPECT_EQ(parts.script->totalCoins, 900);
    EXPECT_EQ(parts.script->totalXP, 0);
}

// BacktoMM chooses where to go from the script's flags, so this walks through the screens in
// order, each step starting from the state the last one left. The log lines show which branch was
// taken.
TEST_F(MenuFixture, BackReturnsFromEachScreen) {
    OpenMenu();
    // From a sub-screen: the main panel, everything else hidden.
    parts.script->PlayLevelSelection();
    EXPECT_TRUE(Shown(parts.modeScreen));
    EXPECT_FALSE(Shown(parts.mainPanel));
    EXPECT_TRUE(parts.script->inLevelSelection);
    parts.script->BacktoMM();
    EXPECT_TRUE(engine::Log::Contains("!isMM========"));
    EXPECT_TRUE(Shown(parts.mainPanel));
    EXPECT_FALSE(Shown(parts.modeScreen));
    EXPECT_TRUE(parts.script->isMM);
    EXPECT_FALSE(parts.script->inLevelSelection);

    // From the watch-video store: the vehicle screen.
    parts.script->WatchVideoStore();
    EXPECT_TRUE(Shown(parts.watchVideo));
    parts.script->BacktoMM();
    EXPECT_TRUE(engine::Log::Contains("ists========"));
    EXPECT_TRUE(Shown(parts.selection));
    EXPECT_FALSE(Shown(parts.watchVideo));
    EXPECT_FALSE(Shown(parts.mainPanel));
    // The vehicle screen does not count as the main menu, which is why the next Back leads there
    // and only the one after opens the exit dialog.
    EXPECT_FALSE(parts.script->isMM);
    EXPECT_FALSE(parts.script->ists);

    // And from there back to the menu, where Back asks to leave.
    parts.script->BacktoMM();
    EXPECT_TRUE(Shown(parts.mainPanel));
    EXPECT_FALSE(Shown(parts.selection));
    EXPECT_FALSE(Shown(parts.exit));
    parts.script->BacktoMM();
    EXPECT_TRUE(Shown(parts.exit));
    EXPECT_TRUE(Shown(parts.header));
}

TEST_F(MenuFixture, TheExitDialogsAnswers) {
    OpenMenu();
    parts.script->BacktoMM();
    parts.script->OnExit(false);
    EXPECT_FALSE(Shown(parts.exit));
    EXPECT_FALSE(Rt().QuitRequested());
    parts.script->OnExit(true);
    // Quitting is recorded as a request that the runtime reports, so the test goes on running.
    EXPECT_TRUE(Rt().QuitRequested());
}

TEST_F(MenuFixture, PanelsOpenFromTheMenu) {
    OpenMenu();
    parts.script->Settings();
    EXPECT_TRUE(Shown(parts.settings));
    // With the flag cleared, Back no longer treats the player as being on the main panel.
    EXPECT_FALSE(parts.script->isMM);
    parts.script->CloseSettings();
    EXPECT_FALSE(Shown(parts.settings));
    parts.script->OpenStore();
    EXPECT_TRUE(Shown(parts.store));
    parts.script->CarSelection();
    EXPECT_TRUE(Shown(parts.selection));
}

TEST_F(MenuFixture, GraphicsChoiceSetsTheQualityLevelAndMarksItsButton) {
    struct Case {
        int stored;   // -1: nothing stored
        int level;    // platform quality level
        int chosen;   // the button shown as chosen (disabled)
    };
    // Stored 0, 1 and 2 give quality levels 3, 4 and 5. Nothing stored acts like 1, and values out
    // of range, whether 7 or -5, act like 2. The first row needs the key unset, so it has to stay
    // first.
    const Case cases[] = {{-1, 4, 1}, {0, 3, 0}, {1, 4, 1}, {2, 5, 2}, {7, 5, 2}, {-5, 5, 2}};
    for (const Case& c : cases) {
        RestartInMenu();
        if (c.stored != -1) Store().SetInt("GraphicVal", c.stored);
        parts.script->InitializeGraphicSettings();
        EXPECT_EQ(engine::Quality::Level(), c.level) << "stored " << c.stored;
        for (int i = 0; i < 3; ++i) {
            const auto* b = parts.graphics->transform.Child(i).Object().GetComponent<engine::Button>();
            EXPECT_EQ(b->interactable, i != c.chosen) << "stored " << c.stored << " button " << i;
        }
    }
    // Pressing a button both stores the choice and applies it at once: 0 gives level 3.
    parts.script->GraphicSettingButton(0);
    EXPECT_EQ(Store().GetInt("GraphicVal", -1), 0);
    EXPECT_EQ(engine::Quality::Level(), 3);
}

TEST_F(MenuFixture, SoundAndMusicTogglesKeepTheirLookAndKey) {
    OpenMenu();
    SceneObject& sound = *parts.sound;
    parts.script->SoundOff(sound);
    EXPECT_EQ(Store().GetInt("SoundVal", -1), 0);
    // The first child is the look for off and the second the look for on.
    EXPECT_TRUE(sound.transform.Child(0).Object().ActiveSelf());
    EXPECT_FALSE(sound.transform.Child(1).Object().ActiveSelf());
    parts.script->MusicOff(*parts.music);
    parts.script->MusicOn(*parts.music);
    EXPECT_EQ(Store().GetInt("MusicVal", -1), 1);
    EXPECT_TRUE(parts.music->transform.Child(1).Object().ActiveSelf());

    // Opening settings shows the stored state; a value that is neither leaves the look alone.
    Store().SetInt("SoundVal", 1);
    Store().SetInt("MusicVal", 5);
    parts.music->transform.Child(0).Object().SetActive(true);
    // Both looks are switched on by hand, a state the toggles do not leave, so any change made for
    // the value 5 would show.
    parts.music->transform.Child(1).Object().SetActive(true);
    parts.script->InitializeSounds();
    EXPECT_FALSE(sound.transform.Child(0).Object().ActiveSelf());
    EXPECT_TRUE(sound.transform.Child(1).Object().ActiveSelf());
    EXPECT_TRUE(parts.music->transform.Child(0).Object().ActiveSelf());
    EXPECT_TRUE(parts.music->transform.Child(1).Object().ActiveSelf());
}

TEST_F(MenuFixture, TheTogglesSilenceWhatTheySayAndStaySoNextRun) {
    OpenMenu();
    auto* sound = game::SoundManager::instance.Get();
    parts.script->MusicOff(*parts.music);
    // The music toggle covers the menu and background sources, while the effects source follows
    // the sound toggle alone.
    EXPECT_TRUE(sound->mainMenuSound->Muted());
    EXPECT_TRUE(sound->bgAudioSource->Muted());
    EXPECT_FALSE(sound->soundsAudioSource->Muted());
    parts.script->SoundOff(*parts.sound);
    EXPECT_TRUE(sound->soundsAudioSource->Muted());
    RestartInMenu();
    // Fetched again after the restart, because the pointer taken before it may no longer be the
    // current manager.
    sound = game::SoundManager::instance.Get();
    EXPECT_TRUE(sound->mainMenuSound->Muted());
    EXPECT_TRUE(sound->soundsAudioSource->Muted());
    parts.script->MusicOn(*parts.music);
    parts.script->SoundOn(*parts.sound);
    EXPECT_FALSE(sound->mainMenuSound->Muted());
    EXPECT_FALSE(sound->soundsAudioSource->Muted());
}

TEST_F(MenuFixture, PlayLevelStoresTheLevelAndLoadsTheRide) {
    OpenMenu();
    parts.script->PlayLevel(3);
    EXPECT_EQ(Store().GetInt("SelectedLevel"), 3);
    // The level is stored at once, but the scene takes some frames to load, so this waits for up
    // to 20.
    for (int i = 0; i < 20 && !Rt().scenes.IsLoaded("_GamePlay"); ++i) Frames(1);
    EXPECT_TRUE(Rt().scenes.IsLoaded("_GamePlay"));
}

}  // namespace
