/*
 * Backs the pause menu's quality, control and volume settings. OnEnable loads the stored values
 * into the widgets without applying them; the button and slider handlers then change the value,
 * show it and put it in force. The volume goes through DatabaseManager when there is one and
 * straight to the preferences otherwise, while quality and control type use the preferences
 * directly.
 */
#include "game/frontend/PauseScript.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Quality.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/QualitySteps.h"
#include "game/persistence/DatabaseManager.h"
#include "game/vehicle/ControlsType.h"

namespace game {

namespace {

// Reading and writing choose their route by the same test, so a volume stored without the manager
// is read back from the same "SoundVol" key. With neither a manager nor a stored value the volume
// reads as 0.
float StoredVolume() {
    if (DatabaseManager::instance) return DatabaseManager::instance->GetSoundVolume();
    return engine::Prefs().GetFloat("SoundVol", 0.0f);
}
void StoreVolume(float volume) {
    if (DatabaseManager::instance) DatabaseManager::instance->SetSoundVolume(volume);
    else engine::Prefs().SetFloat("SoundVol", volume);
}

}  // namespace

void PauseScript::OnEnable() {
    engine::PreferenceStore& prefs = engine::Prefs();
    currentControl = prefs.GetInt("ControlType", 0);
    quality_no = prefs.GetInt("QualityLevel", 0);
    // The other entries keep their state: the step buttons leave only one shown.
    ShowControl(currentControl);
    if (GraphicsText && IsQualityIndex(quality_no))
        GraphicsText->text = kQualitySteps[static_cast<std::size_t>(quality_no)].word;
    // Shown only: the ride has just muted the sound for the pause.
    if (soundSlider) soundSlider->SetValueWithoutNotify(StoredVolume());
}

void PauseScript::ShowControl(int type) {
    // A stored type without an entry shows none.
    if (type < 0 || type >= static_cast<int>(Controls.size())) return;
    if (const auto& entry = Controls[static_cast<std::size_t>(type)]) entry->SetActive(true);
}

void PauseScript::ShowQuality(int index) {
    // An index outside the table changes neither the level nor the word; the check also guards the
    // unchecked array access below.
    if (!IsQualityIndex(index)) return;
    const QualityStep& step = kQualitySteps[static_cast<std::size_t>(index)];
    engine::Quality::SetLevel(step.platformLevel);
    if (GraphicsText) GraphicsText->text = step.word;
}

void PauseScript::IncreaseGameQuality() {
    quality_no = std::min(quality_no + 1, kLastQualityIndex);
    ShowQuality(quality_no);
    engine::Prefs().SetInt("QualityLevel", quality_no);
}

void PauseScript::DecreaseGameQuality() {
    quality_no = std::max(quality_no - 1, 0);
    ShowQuality(quality_no);
}

void PauseScript::SetNextControls() { StepControls(1); }
void PauseScript::SetPreviousControls() { StepControls(-1); }

void PauseScript::StepControls(int step) {
    // All entries are hidden first because ShowControl only switches one on; without this the
    // previous panel would stay visible beside the new one.
    for (const auto& entry : Controls)
        if (entry) entry->SetActive(false);
    // The steps stop at the ends instead of wrapping: from 5 a step of 1 stays at 5, from 0 a step
    // of -1 stays at 0. The same entry is then shown, stored and applied again.
    currentControl = std::clamp(currentControl + step, 0, kLastControl);
    ShowControl(currentControl);
    engine::Prefs().SetInt("ControlType", currentControl);
    SetControls();
}

void PauseScript::SetControls() {
    if (controlsType) controlsType->selectControls(currentControl);
}

void PauseScript::SetSound(const engine::Slider& slider) {
    const float volume = slider.Value();
    engine::AudioSystem::Current().SetMasterVolume(volume);
    StoreVolume(volume);
}

}  // namespace game
