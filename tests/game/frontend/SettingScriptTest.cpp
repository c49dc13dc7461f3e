/*
 * Checks that a settings panel shows the stored preferences when it becomes active, and that its
 * methods carry changes to the preferences, the platform quality level and the audio volumes. The
 * fixture builds the panel hidden, so a test can write preferences first and then call Open to
 * have them read. After that the tests call the component directly and compare its fields, its
 * ticks and the stored values.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Quality.h"
#include "engine/ui/Slider.h"
#include "game/frontend/SettingScript.h"
#include "game/persistence/DatabaseManager.h"
#include "game/sound/SoundManager.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Prefs;
using engine::Quality;
using engine::SceneObject;
using game::SettingScript;

// The menu's services and a hidden settings panel with its three ticks and a slider.
class SettingScriptTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject::Create("DatabaseManager").AddComponent<game::DatabaseManager>();
        SceneObject& sound = SceneObject::Create("SoundManager");
        auto& manager = sound.AddComponent<game::SoundManager>();
        manager.bgAudioSource = sound.AddComponent<engine::AudioSource>();
        music = manager.bgAudioSource.Get();
        SceneObject& panel = SceneObject::Create("SettingsPanel");
        // Hidden before the component is added, so that the preferences a test writes between
        // SetUp and Open are the ones the panel reads.
        panel.SetActive(false);
        settings = &panel.AddComponent<SettingScript>();
        for (std::size_t i = 0; i < 3; ++i) {
            SceneObject& tick = panel.CreateChild("Tick" + std::to_string(i));
            settings->QualityTicks[i] = tick;
        }
        SceneObject& slider = panel.CreateChild("SoundSlider");
        settings->soundSlider = slider.AddComponent<engine::Slider>();
        Frames(1);
    }
    void Open() { settings->Object().SetActive(true); }
    // Joins the indices of the lit ticks: "1" means only the middle one, "" none, and "02" would
    // give away two lit at once. It looks at each tick's own flag, so the answer does not depend
    // on the panel being shown.
    std::string Ticks() const {
        std::string out;
        for (std::size_t i = 0; i < 3; ++i)
            if (settings->QualityTicks[i]->ActiveSelf()) out += std::to_string(i);
        return out;
    }

    SettingScript* settings = nullptr;
    engine::AudioSource* music = nullptr;
};

TEST_F(SettingScriptTest, OpeningShowsTheStoredSettings) {
    Prefs().SetInt("ControlType", 2);
    Prefs().SetInt("QualityLevel", 1);
    Prefs().SetFloat("SoundVol", 0.7f);
    // Chosen to differ from the stored 0.7, so that an opening which pushed the slider's value on
    // to the audio system would be noticed.
    engine::AudioSystem::Current().SetMasterVolume(0.2f);
    Open();
    EXPECT_EQ(settings->currentControl, 2);
    EXPECT_EQ(settings->quality_no, 1);
    EXPECT_EQ(Ticks(), "1");
    EXPECT_FLOAT_EQ(settings->soundSlider->Value(), 0.7f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current().MasterVolume(), 0.2f) << "showing the value changes nothing";

    // A stored index without a tick marks none.
    settings->Object().SetActive(false);
    // Changed while the panel is hidden, because it is the next activation that reads it.
    Prefs().SetInt("QualityLevel", 7);
    Open();
    EXPECT_EQ(Ticks(), "");
}

TEST_F(SettingScriptTest, SetQualitySetsThePlatformLevelToTheNumberItself) {
    Open();
    // No number repeats the one before it, so each pass has to move the tick and overwrite the
    // stored value.
    for (int num : {2, 0, 1}) {
        settings->SetQuality(num);
        EXPECT_EQ(Quality::Level(), num);
        EXPECT_EQ(Prefs().GetInt("QualityLevel", -1), num);
        EXPECT_EQ(Ticks(), std::to_string(num));
    }
    settings->hideQualityTicks();
    EXPECT_EQ(Ticks(), "");
}

// From a stored index, one press: the index, the platform level and what is stored after.
struct QualityPress {
    const char* name;
    int stored;
    bool up;
    // In the table below the level is twice the index, so 0, 1 and 2 give levels 0, 2 and 4.
    // SetQuality differs: it passes its number on as the level unchanged.
    int index, level, storedAfter;
};

class SettingQualitySteps : public SettingScriptTest, public ::testing::WithParamInterface<QualityPress> {};

TEST_P(SettingQualitySteps, TheStepsFollowTheTableAndOnlyUpIsStored) {
    const QualityPress& p = GetParam();
    Prefs().SetInt("QualityLevel", p.stored);
    // No row of the table expects level 5, so even a press that leaves the index alone, such as
    // Up2 or Down0, has to set the level to pass.
    Quality::SetLevel(5);
    Open();
    if (p.up) settings->IncreaseGameQuality();
    else settings->DecreaseGameQuality();
    EXPECT_EQ(settings->quality_no, p.index);
    EXPECT_EQ(Quality::Level(), p.level);
    EXPECT_EQ(Prefs().GetInt("QualityLevel", -1), p.storedAfter);
    EXPECT_EQ(Ticks(), std::to_string(p.stored)) << "the steps leave the ticks alone";
}

// Down2, for example, goes from index 2 to 1 and sets level 2, but the stored value stays 2. Up1
// goes from 1 to 2, sets level 4 and stores 2.
INSTANTIATE_TEST_SUITE_P(Steps, SettingQualitySteps,
                         ::testing::Values(QualityPress{"Up0", 0, true, 1, 2, 1}, QualityPress{"Up1", 1, true, 2, 4, 2},
                                           QualityPress{"Up2", 2, true, 2, 4, 2}, QualityPress{"Down2", 2, false, 1, 2, 2},
                                           QualityPress{"Down1", 1, false, 0, 0, 1}, QualityPress{"Down0", 0, false, 0, 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingScriptTest, FromQualityZeroUpTwiceIsFantasticAndAThirdPressKeepsIt) {
    Open();
    settings->IncreaseGameQuality();
    settings->IncreaseGameQuality();
    EXPECT_EQ(settings->quality_no, 2);
    EXPECT_EQ(Quality::Level(), 4);
    // Moves the level away without the component's knowledge, so the third press must write 4
    // again although its index is already at the top.
    Quality::SetLevel(1);
    settings->IncreaseGameQuality();
    EXPECT_EQ(settings->quality_no, 2);
    EXPECT_EQ(Quality::Level(), 4) << "set again";
    EXPECT_EQ(Prefs().GetInt("QualityLevel"), 2);
}

TEST_F(SettingScriptTest, SetControlsStoresTheType) {
    Open();
    settings->SetControls(1);
    EXPECT_EQ(Prefs().GetInt("ControlType", -1), 1);
    EXPECT_EQ(settings->currentControl, 0) << "the field keeps what it read";
}

TEST_F(SettingScriptTest, TheSliderSetsTheMusicTheMasterVolumeAndTheStore) {
    Open();
    // The test does the wiring itself. The event's float is dropped, since SetSound takes the
    // slider and can read the value from there.
    settings->soundSlider->onValueChanged.AddListener([this](float) { settings->SetSound(*settings->soundSlider); });
    settings->soundSlider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current().MasterVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("SoundVol"), 0.3f);

    // Without a sound manager the rest still follows.
    SceneObject::DestroyImmediate(game::SoundManager::instance->Object());
    // A value other than the 0.3 already in place, so both checks need a fresh write. The music
    // pointer belonged to the destroyed object and must not be read from here on.
    settings->soundSlider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current().MasterVolume(), 0.6f);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("SoundVol"), 0.6f);
}

}  // namespace
