/*
 * Backs the settings panel: OnEnable reads the stored values and shows them, and the handlers
 * apply a change and store it. The file-local helpers choose between DatabaseManager and the raw
 * preference keys on each call, so the panel works in scenes with or without the manager. Control
 * type and quality read as 0 when there is neither a manager nor a stored value, and so does the
 * volume.
 */
#include "game/frontend/SettingScript.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Quality.h"
#include "engine/ui/Slider.h"
#include "game/frontend/QualitySteps.h"
#include "game/persistence/DatabaseManager.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {

// The persistent accessor, or the stored keys themselves when a scene runs without it.
int StoredControlType() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetControlType();
    return engine::Prefs().GetInt("ControlType", 0);
}
void StoreControlType(int type) {
    if (DatabaseManager::instance) DatabaseManager::instance->SetControlType(type);
    else engine::Prefs().SetInt("ControlType", type);
}
int StoredQuality() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetQualityLevel();
    return engine::Prefs().GetInt("QualityLevel", 0);
}
void StoreQuality(int index) {
    if (DatabaseManager::instance) DatabaseManager::instance->SetQualityLevel(index);
    else engine::Prefs().SetInt("QualityLevel", index);
}
float StoredVolume() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetSoundVolume();
    return engine::Prefs().GetFloat("SoundVol", 0.0f);
}
void StoreVolume(float volume) {
    if (DatabaseManager::instance) DatabaseManager::instance->SetSoundVolume(volume);
    else engine::Prefs().SetFloat("SoundVol", volume);
}

}  // namespace

void SettingScript::OnEnable() {
    currentControl = StoredControlType();
    quality_no = StoredQuality();
    // The ticks keep their state while the panel is hidden, so the old ones are cleared before the
    // stored one is marked; ShowTick only switches a tick on.
    hideQualityTicks();
    ShowTick(quality_no);
    // Shown only: the stored volume is already in force.
    if (soundSlider) soundSlider->SetValueWithoutNotify(StoredVolume());
}

void SettingScript::hideQualityTicks() {
    for (const auto& tick : QualityTicks)
        if (tick) tick->SetActive(false);
}

void SettingScript::ShowTick(int index) {
    // A stored index outside the three ticks marks none.
    if (index < 0 || index >= static_cast<int>(QualityTicks.size())) return;
    if (const auto& tick = QualityTicks[static_cast<std::size_t>(index)]) tick->SetActive(true);
}

void SettingScript::SetQuality(int num) {
    hideQualityTicks();
    ShowTick(num);
    engine::Quality::SetLevel(num);
    StoreQuality(num);
}

// Only stores the choice; nothing is applied to a vehicle or control panel here.
void SettingScript::SetControls(int num) { StoreControlType(num); }

void SettingScript::IncreaseGameQuality() {
    // The index is capped at the last step and then translated through the table: from 1 it goes
    // to 2, which sets platform level 4, and a further press stays at 2.
    quality_no = std::min(quality_no + 1, kLastQualityIndex);
    if (IsQualityIndex(quality_no))
        engine::Quality::SetLevel(kQualitySteps[static_cast<std::size_t>(quality_no)].platformLevel);
    StoreQuality(quality_no);
}

void SettingScript::DecreaseGameQuality() {
    // Stops at index 0. From 2 it goes to 1, which sets platform level 2.
    quality_no = std::max(quality_no - 1, 0);
    if (IsQualityIndex(quality_no))
        engine::Quality::SetLevel(kQualitySteps[static_cast<std::size_t>(quality_no)].platformLevel);
}

// One slider value goes to three places: the music through the sound manager, the master volume
// and the store. The last two are updated even when there is no sound manager.
void SettingScript::SetSound(const engine::Slider& slider) {
    const float volume = slider.Value();
    // The sound manager may be absent (a scene opened on its own).
    if (SoundManager::instance) SoundManager::instance->setBgVolume(volume);
    engine::AudioSystem::Current().SetMasterVolume(volume);
    StoreVolume(volume);
}

}  // namespace game
