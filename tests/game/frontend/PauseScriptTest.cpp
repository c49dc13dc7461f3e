/*
 * Tests the pause menu on a screen built by hand. A test writes the preferences first and then
 * calls Open(), which activates the screen and makes PauseScript read the stored control type,
 * quality and volume. Presses are then followed to where they end up: the store, the platform's
 * quality level, the ride's control panels, the static controller mode and the master volume. Two
 * parameterised suites cover the steps and their limits for quality and controls.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Quality.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/PauseScript.h"
#include "game/frontend/SettingScript.h"
#include "game/persistence/DatabaseManager.h"
#include "game/sound/SoundManager.h"
#include "game/vehicle/ControlsType.h"
#include "packages/vehicle_physics/VehicleSettings.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Prefs;
using engine::Quality;
using engine::SceneObject;
using game::PauseScript;
using packages::vehicle_physics::MobileController;
using packages::vehicle_physics::VehicleSettings;

// A ride's control panel with three schemes, the music, and a hidden pause menu with its
// quality word, six control entries and a volume slider.
class PauseScriptTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The controller mode is static, so it is set here and again in TearDown() to keep a
        // test's scheme from reaching other tests.
        VehicleSettings::mobileController = MobileController::TouchScreen;
        SceneObject& sound = SceneObject::Create("SoundManager");
        auto& manager = sound.AddComponent<game::SoundManager>();
        manager.bgAudioSource = sound.AddComponent<engine::AudioSource>();
        music = manager.bgAudioSource.Get();

        SceneObject& buttons = SceneObject::Create("GPButtons");
        controls = &buttons.AddComponent<game::ControlsType>();
        // Three ride panels against six entries in the pause menu: types 3 to 5 have an entry but
        // no panel of their own.
        for (const char* name : {"Touch", "Wheel", "Tilt"}) controls->Controls.push_back(buttons.CreateChild(name));

        SceneObject& screen = SceneObject::Create("PauseScreen");
        // Hidden before PauseScript is added, so the script does not read the store until a test
        // has written its values and calls Open().
        screen.SetActive(false);
        pause = &screen.AddComponent<PauseScript>();
        pause->controlsType = *controls;
        // The "?" is no word of the quality table, so a word that was never set shows up in a
        // failed check.
        pause->GraphicsText = screen.CreateChild("GraphicsText").AddComponent<engine::Text>("?");
        for (int i = 0; i < 6; ++i) {
            SceneObject& entry = screen.CreateChild("Controls" + std::to_string(i));
            // The entries start hidden, so Entries() lists just those that the script or the test
            // turned on.
            entry.SetActive(false);
            pause->Controls.push_back(entry);
        }
        pause->soundSlider = screen.CreateChild("SoundSlider").AddComponent<engine::Slider>();
        Frames(1);
    }
    void TearDown() override {
        VehicleSettings::mobileController = MobileController::TouchScreen;
        RuntimeFixture::TearDown();
    }
    // Activating the object is what makes the script load the stored values, so Close() followed
    // by Open() reads them afresh.
    void Open() { pause->Object().SetActive(true); }
    void Close() { pause->Object().SetActive(false); }
    std::string Word() const { return pause->GraphicsText->text; }
    // The indexes of the active entries in a row: with entries 1 and 4 on it gives "14", with none
    // on an empty string.
    std::string Entries() const {
        std::string out;
        for (std::size_t i = 0; i < pause->Controls.size(); ++i)
            if (pause->Controls[i]->ActiveSelf()) out += std::to_string(i);
        return out;
    }
    // The same notation for the ride's own panels.
    std::string RidePanels() const {
        std::string out;
        for (std::size_t i = 0; i < controls->Controls.size(); ++i)
            if (controls->Controls[i]->ActiveSelf()) out += std::to_string(i);
        return out;
    }

    PauseScript* pause = nullptr;
    game::ControlsType* controls = nullptr;
    engine::AudioSource* music = nullptr;
};

TEST_F(PauseScriptTest, OpeningShowsTheStoredSchemeQualityAndVolume) {
    Prefs().SetInt("ControlType", 4);
    Prefs().SetInt("QualityLevel", 1);
    Prefs().SetFloat("SoundVol", 0.4f);
    // Opening turns on the entry of the stored type and hides no other, so this one stays beside
    // entry 4 and the result is "14".
    pause->Controls[1]->SetActive(true);  // left as it is
    Open();
    EXPECT_EQ(pause->currentControl, 4);
    EXPECT_EQ(pause->quality_no, 1);
    EXPECT_EQ(Entries(), "14");
    EXPECT_EQ(Word(), "Good");
    EXPECT_FLOAT_EQ(pause->soundSlider->Value(), 0.4f);

    // An index outside the table leaves the word; a type without an entry shows none.
    Close();
    // The quality table ends at 2 and the entries end at 5, so both values point past their end.
    Prefs().SetInt("QualityLevel", 3);
    Prefs().SetInt("ControlType", 9);
    // Cleared by hand, because neither closing nor opening hides an entry that is already on.
    pause->Controls[1]->SetActive(false);
    pause->Controls[4]->SetActive(false);
    Open();
    EXPECT_EQ(Word(), "Good");
    EXPECT_EQ(Entries(), "");
}

// From a stored index, presses up (+) or down (-): index, platform level, word, stored after.
struct QualityPresses {
    const char* name;
    int stored;
    const char* presses;
    // The index is the step in the pause menu and the level is what the platform gets: steps 0, 1
    // and 2 stand for levels 0, 2 and 4.
    int index, level;
    const char* word;
    // Pressing up stores the new index and pressing down does not, so this can differ from index.
    int storedAfter;
};

class PauseQualitySteps : public PauseScriptTest, public ::testing::WithParamInterface<QualityPresses> {};

TEST_P(PauseQualitySteps, TheStepsSetTheLevelAndWordOfTheTable) {
    const QualityPresses& p = GetParam();
    Prefs().SetInt("QualityLevel", p.stored);
    Open();
    for (const char* c = p.presses; *c; ++c) {
        // No step of the table uses level 5. A press at the end of the table, such as down from 0,
        // must therefore still set the level to pass.
        Quality::SetLevel(5);  // each press sets the level again
        if (*c == '+') pause->IncreaseGameQuality();
        else pause->DecreaseGameQuality();
    }
    EXPECT_EQ(pause->quality_no, p.index);
    EXPECT_EQ(Quality::Level(), p.level);
    EXPECT_EQ(Word(), p.word);
    EXPECT_EQ(Prefs().GetInt("QualityLevel", -1), p.storedAfter);
}

// The index stops at both ends: a third press up from 0 stays at 2. Two presses down from 2 reach
// index 0 while the store keeps 2. In the last case the press down to 0 is not stored, and the
// press up then stores 1.
INSTANTIATE_TEST_SUITE_P(
    Steps, PauseQualitySteps,
    ::testing::Values(QualityPresses{"ZeroUpOnce", 0, "+", 1, 2, "Good", 1},
                      QualityPresses{"ZeroUpTwice", 0, "++", 2, 4, "Fantastic", 2},
                      QualityPresses{"ZeroUpThrice", 0, "+++", 2, 4, "Fantastic", 2},
                      QualityPresses{"TwoDownOnce", 2, "-", 1, 2, "Good", 2},
                      QualityPresses{"TwoDownTwice", 2, "--", 0, 0, "Simple", 2},
                      QualityPresses{"ZeroDown", 0, "-", 0, 0, "Simple", 0},
                      QualityPresses{"OneDownThenUp", 1, "-+", 1, 2, "Good", 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PauseScriptTest, ALoweredQualityIsNotStoredSoReopeningShowsTheStoredOne) {
    Prefs().SetInt("QualityLevel", 2);
    Open();
    EXPECT_EQ(Word(), "Fantastic");
    pause->DecreaseGameQuality();
    // Step 1 of the table is platform level 2.
    EXPECT_EQ(Quality::Level(), 2);
    EXPECT_EQ(Word(), "Good");
    Close();
    Open();
    EXPECT_EQ(Word(), "Fantastic");
    EXPECT_EQ(pause->quality_no, 2);
    // Reopening brings back the stored index and its word but does not set the platform level,
    // which stays at the 2 of the lowered step instead of the 4 of step 2.
    EXPECT_EQ(Quality::Level(), 2) << "the lowered level holds for the run";
}

TEST_F(PauseScriptTest, TheSettingsPanelsQualityShowsInThePauseMenu) {
    SceneObject::Create("DatabaseManager").AddComponent<game::DatabaseManager>();
    auto& settings = SceneObject::Create("SettingsPanel").AddComponent<game::SettingScript>();
    // The settings panel passes its number straight to the platform and stores it. The pause menu
    // takes the stored 2 as an index into its own table, where it reads "Fantastic".
    settings.SetQuality(2);
    EXPECT_EQ(Quality::Level(), 2);
    EXPECT_EQ(Prefs().GetInt("QualityLevel"), 2);
    Open();
    EXPECT_EQ(Word(), "Fantastic");
}

// From a stored type, one press of next (+) or previous (-).
struct ControlPress {
    const char* name;
    int stored;
    char press;
    int shown;
    const char* ridePanel;  // the ride's panel shown after
    MobileController mode;
};

class PauseControlSteps : public PauseScriptTest, public ::testing::WithParamInterface<ControlPress> {};

TEST_P(PauseControlSteps, EachPressShowsStoresAndAppliesTheNextScheme) {
    const ControlPress& p = GetParam();
    Prefs().SetInt("ControlType", p.stored);
    // Starting from Gyro shows which types set a mode: 0 and 1 have to change it, while 3 to 5
    // leave it as it is.
    VehicleSettings::mobileController = MobileController::Gyro;  // as the tilt scheme left it
    // On before the press, so a type without a ride panel must hide it to give the expected empty
    // string.
    controls->Controls[0]->SetActive(true);
    Open();
    // Reset after Open(), so a matching number below can come only from the press.
    controls->controlNum = -1;
    if (p.press == '+') pause->SetNextControls();
    else pause->SetPreviousControls();
    EXPECT_EQ(pause->currentControl, p.shown);
    // Unlike opening, a press hides the entry shown before, so a single index is left.
    EXPECT_EQ(Entries(), std::to_string(p.shown));
    EXPECT_EQ(Prefs().GetInt("ControlType", -1), p.shown);
    EXPECT_EQ(controls->controlNum, p.shown) << "applied, also when it did not change";
    EXPECT_EQ(RidePanels(), p.ridePanel);
    EXPECT_EQ(VehicleSettings::mobileController, p.mode);
}

// The types stop at 0 and 5, and a press at either end stores and applies the same type again.
// From 2 a press up gives 3, which hides the ride's panels and keeps the tilt mode.
INSTANTIATE_TEST_SUITE_P(
    Steps, PauseControlSteps,
    ::testing::Values(ControlPress{"ButtonsToWheel", 0, '+', 1, "1", MobileController::SteeringWheel},
                      ControlPress{"WheelToTilt", 1, '+', 2, "2", MobileController::Gyro},
                      ControlPress{"TiltToThree", 2, '+', 3, "", MobileController::Gyro},
                      ControlPress{"FourToFive", 4, '+', 5, "", MobileController::Gyro},
                      ControlPress{"FiveStaysFive", 5, '+', 5, "", MobileController::Gyro},
                      ControlPress{"ThreeBackToTilt", 3, '-', 2, "2", MobileController::Gyro},
                      ControlPress{"WheelBackToButtons", 1, '-', 0, "0", MobileController::TouchScreen},
                      ControlPress{"ButtonsStayButtons", 0, '-', 0, "0", MobileController::TouchScreen}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PauseScriptTest, ThePauseSliderSetsOnlyTheMasterVolumeAndTheStore) {
    // A value apart from the slider's 0.3, so any change to the source's own volume would be
    // noticed.
    music->SetVolume(0.8f);
    Open();
    // Attached after Open(), so the value the slider takes on opening does not run it. SetSound()
    // reads the slider it is given, so the event's argument is ignored.
    pause->soundSlider->onValueChanged.AddListener([this](float) { pause->SetSound(*pause->soundSlider); });
    pause->soundSlider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current().MasterVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("SoundVol"), 0.3f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
}

}  // namespace
