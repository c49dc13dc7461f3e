/*
 * Runs the level's countdown and its slow-motion triggers. The intro camera's methods are single
 * steps that keep no order themselves; HideCam is the last, raising the shared GameStart flag at
 * once and leaving the clean-up to a delayed call. The slow-motion trigger lowers the time scale,
 * leaves the swing to the play camera, and takes itself out of the scene for a while.
 */
#include "game/cameras/StartCamScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "game/cameras/CameraFollow.h"
#include "game/frontend/MenuSupport.h"
#include "game/stunt/GameManagerScript.h"

namespace game {
namespace {

constexpr const char* kOwner = "StartCamScript";
constexpr float kHandOverSeconds = 1.5f;
constexpr float kSlomoReadySeconds = 2.0f;

// `field` names the reference in the presence check; the sound plays only when that check passes.
void Play(const engine::Ref<engine::AudioSource>& sound, const char* field) {
    if (menu::Present(static_cast<bool>(sound), kOwner, field)) sound->Play();
}

}  // namespace

void StartCamScript::play3sound() { Play(a3, "a3"); }
void StartCamScript::play2sound() { Play(a2, "a2"); }
void StartCamScript::play1sound() { Play(a1, "a1"); }
void StartCamScript::playgosound() { Play(gosound, "gosound"); }
void StartCamScript::c2Active() { menu::SetShown(c2, true, kOwner, "c2"); }
void StartCamScript::c1Active() { menu::SetShown(c1, true, kOwner, "c1"); }
void StartCamScript::goActive() { menu::SetShown(go, true, kOwner, "go"); }

// Clears c3 as well, which this class hides but has no method to show.
void StartCamScript::hideAllCounts() {
    menu::SetShown(c1, false, kOwner, "c1");
    menu::SetShown(c2, false, kOwner, "c2");
    menu::SetShown(c3, false, kOwner, "c3");
    menu::SetShown(go, false, kOwner, "go");
}

void StartCamScript::ActiveFadePanel() { menu::SetShown(FadePanel, true, kOwner, "FadePanel"); }
void StartCamScript::HideFadePanel() { menu::SetShown(FadePanel, false, kOwner, "FadePanel"); }
void StartCamScript::ActiveFadePanel2() { menu::SetShown(fadepanel2, true, kOwner, "fadepanel2"); }
void StartCamScript::HideFadePanel2() { menu::SetShown(fadepanel2, false, kOwner, "fadepanel2"); }

void StartCamScript::HideCam() {
    SetEnabled(false);
    menu::SetShown(Controls, true, kOwner, "Controls");
    menu::SetShown(StartArrows, true, kOwner, "StartArrows");
    GameManagerScript::GameStart = true;
    // A delayed call, so it still runs on this disabled behaviour.
    Invoke(
        [this] {
            if (GameManagerScript::instance) GameManagerScript::instance->HideLights();
            Object().SetActive(false);
            hideAllCounts();
        },
        kHandOverSeconds, "HideCam");
}

void SlomoCamScript::OnTriggerEnter(engine::Collider& other) {
    // Other colliders passing through leave the time scale and the trigger as they are.
    if (!other.Object().CompareTag("Player")) return;
    if (GameManagerScript::instance && GameManagerScript::instance->resetBtn)
        GameManagerScript::instance->resetBtn->interactable = false;
    // Set before SlomoEffect, which expects time to be slowed already and restores it itself.
    engine::Time::SetScale(kSlowScale);
    if (CameraFollow::instance) CameraFollow::instance->SlomoEffect();
    // Inactive, the trigger cannot start a second swing during the wait. The wait is in game time:
    // if the scale stayed at 0.4 throughout, 2 s would last 5 real seconds.
    Object().SetActive(false);
    // The delayed call holds a reference to the object and tests it, so nothing is reactivated if
    // the object has gone by then.
    const engine::Ref<engine::SceneObject> self(Object());
    Invoke(
        [self] {
            if (self) self->SetActive(true);
        },
        kSlomoReadySeconds);
}

}  // namespace game
