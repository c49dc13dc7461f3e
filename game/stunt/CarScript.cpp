/*
 * Turns the vehicle's contacts and triggers into calls on the level's controller, sorted by the
 * tag of the object touched. Start hands the controller the vehicle's brake lights and nitro, so
 * the controller's instance must be set by then. Falls go through FallOff, where three flags
 * record which chances are used up, and the plane touched is handed to the controller so that it
 * can be shown again.
 */
#include "game/stunt/CarScript.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/frontend/MenuSupport.h"
#include "game/sound/SoundManager.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"

namespace game {
namespace {

constexpr const char* kOwner = "CarScript";

}  // namespace

void CarScript::Start() {
    finishFirstTime = false;
    VideoTime = false;
    finishLastTime = false;
    if (GameManagerScript* level = GameManagerScript::instance.Get()) {
        level->BrakeLights = BrakeLights;
        level->vehicleNitro = vehicleNitro;
    }
}

void CarScript::OnContactBegin(const engine::Contact& contact) {
    if (!contact.collider || !contact.collider->Object().CompareTag("pickpassenger")) return;
    if (GameManagerScript::instance) GameManagerScript::instance->PassengerPickFun();
}

void CarScript::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.Object();
    GameManagerScript* level = GameManagerScript::instance.Get();
    if (!menu::Present(level != nullptr, kOwner, "GameManagerScript.instance")) return;
    if (o.CompareTag("coin")) {
        level->CoinsPick();
        o.SetActive(false);
        if (level->CoinsParticles) {
            engine::SceneObject& burst = level->CoinsParticles.Instantiate(o.transform.Position());
            engine::SceneObject::Destroy(burst, kCoinBurstSeconds);
            CoinsParticles = burst;
        }
    } else if (o.CompareTag("point")) {
        VehicleManagerScript::lastpointPosition = o;
        if (SoundManager::instance) SoundManager::instance->PlaySfx(SoundManager::instance->checkpointSound);
        o.SetActive(false);
    } else if (o.CompareTag("Finish")) {
        FallOff(o);
    }
}

// With fresh flags, the first fall takes the second branch and sets VideoTime, the second takes
// the first branch and sets finishLastTime, and the third ends the level. ResetVideoStatus sets
// VideoTime again, so the next fall offers the video once more.
void CarScript::FallOff(engine::SceneObject& plane) {
    // The reference needs no check here because OnTriggerEnter has already returned if the
    // instance is missing.
    GameManagerScript& level = *GameManagerScript::instance;
    if (VideoTime) {
        plane.SetActive(false);
        VideoTime = false;
        finishLastTime = true;
        level.FinishPlane = plane;
        level.ActiveVideoPanel();
    } else if (!finishFirstTime) {
        plane.SetActive(false);
        finishFirstTime = true;
        menu::SetShown(level.chancePanel, true, kOwner, "chancePanel");
        VideoTime = true;
        level.FinishPlane = plane;
        // The callback looks the controller up anew, since the level may be gone when the second
        // is over.
        Invoke(
            [] {
                if (GameManagerScript::instance && GameManagerScript::instance->FinishPlane)
                    GameManagerScript::instance->FinishPlane->SetActive(true);
            },
            kPlaneBackSeconds);
    } else if (finishLastTime) {
        plane.SetActive(false);
        finishLastTime = false;
        level.ShowGameOver();
    }
}

}  // namespace game
