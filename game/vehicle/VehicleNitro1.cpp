/*
 * Runs a vehicle's nitro boost and the pads that trigger one. Pickups refill the gauge and show
 * the button; the static NitroClicked flag, set by the button handlers or by an automatic pickup,
 * is what the physics step reads to drain the gauge, push the body and widen the view. An empty
 * gauge ends the boost through the same path as releasing the button. A pad instead runs a timed
 * routine that drives the game manager's NosClick and then levels the selected vehicle frame by
 * frame.
 */
#include "game/vehicle/VehicleNitro1.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PulseAnimation.h"
#include "game/frontend/MenuSupport.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "packages/bike_physics/BicycleController.h"

namespace game {
namespace {

constexpr const char* kOwner = "VehicleNitro1";
constexpr float kPickupBackSeconds = 1.5f;

void Show(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

// Shows the effect and plays its particles and sound.
void PlayEffect(const engine::Ref<engine::SceneObject>& effect) {
    if (!effect) return;
    effect->SetActive(true);
    for (auto* particles : effect->GetComponentsInChildren<engine::ParticleSystem>()) particles->Play();
    for (auto* sound : effect->GetComponentsInChildren<engine::AudioSource>()) sound->Play();
}

}  // namespace

void VehicleNitro1::Start() {
    instance = this;
    bikeControl = Object().GetComponent<packages::bike_physics::BicycleController>();
    // The level's references replace those set on this component; without a game manager the
    // component's own stay in use.
    if (GameManagerScript* level = GameManagerScript::instance.Get()) {
        nitrobar = level->nitrobar;
        reactivenitro = level->NosObj;
        RACE = level->RACE;
        Nos = level->Nos;
        if (level->Cam) mainCamera = level->Cam->GetComponent<engine::Camera>();
    }
    menu::Present(static_cast<bool>(nitrobar), kOwner, "nitrobar");
    menu::Present(static_cast<bool>(mainCamera), kOwner, "mainCamera");
    // The flag is static, so without this a boost left on by an earlier vehicle would carry over
    // to this one.
    NitroClicked = false;
}

void VehicleNitro1::OnEnable() { m_rigidbody = Object().GetComponent<engine::Rigidbody>(); }

// One switch serves both press and release, so whatever a press turns on the release turns off
// again; the race button gets the inverse state.
void VehicleNitro1::Effects(bool on) {
    Show(nosparticles, on);
    NitroClicked = on;
    if (RACE) RACE->interactable = !on;
    Show(Car1AfterBurner1, on);
    Show(Car1AfterBurner2, on);
    if (bikeControl) bikeControl->shift = on;
}

void VehicleNitro1::NitroButtonClickedDown1() { Effects(true); }

void VehicleNitro1::NitroButtonClickedUp1() { Effects(false); }

void VehicleNitro1::FixedUpdate() {
    const float dt = engine::Time::DeltaTime();
    const float fill = nitrobar ? nitrobar->FillAmount() : 0.0f;
    // One hundredth or less counts as empty. At 0.35 per second a full gauge lasts about 2.8 s.
    if (fill <= 0.01f && NitroClicked) {
        NitroClicked = false;
        if (Nos) Nos->Object().SetActive(false);
        NitroButtonClickedUp1();
    }
    // In Impulse mode this step neither drains the gauge nor pushes, though the view below still
    // widens.
    if (mode == Mode::Acceleration && NitroClicked) {
        // The image clamps its fill, so the gauge never goes below 0.
        if (nitrobar) nitrobar->SetFillAmount(fill - kDrainPerSecond * dt);
        // The limit applies to the total speed in any direction. At the limit only the push stops;
        // the gauge goes on draining.
        if (m_rigidbody && glm::length(m_rigidbody->Velocity()) < maxVelocity)
            m_rigidbody->AddForce(Object().transform.Forward() * value, engine::ForceMode::Acceleration);
    }
    if (mainCamera) {
        const float fov = mainCamera->FieldOfView();
        // At 40 degrees per second the way from 60 to 75 takes 0.375 s.
        const float step = kLookDegreesPerSecond * dt;
        // Stops at the bound rather than stepping past it.
        if (NitroClicked) {
            if (fov < EndLook) mainCamera->SetFieldOfView(std::min(fov + step, EndLook));
        } else if (fov > startLook) {
            mainCamera->SetFieldOfView(std::max(fov - step, startLook));
        }
    }
    // Braking takes away a share of the velocity: with a step of 0.02 s that is 4 percent each
    // time, so it slows quickly at first and then ever more gently. The clamp keeps a long step
    // from reversing the motion.
    if (isPressureBrake && m_rigidbody)
        m_rigidbody->SetVelocity(glm::mix(m_rigidbody->Velocity(), engine::Vec3(0.0f), engine::Clamp01(2.0f * dt)));
}

void VehicleNitro1::ShowNosButton() {
    if (!Nos) return;
    if (auto* pulse = Nos->Object().GetComponent<engine::PulseAnimation>()) pulse->SetEnabled(true);
    if (Nos->Object().transform.ChildCount() > 0) Nos->Object().transform.Child(0).Object().SetActive(true);
}

void VehicleNitro1::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.Object();
    if (o.CompareTag("Nitor")) {
        if (nitrobar) nitrobar->SetEnabled(true);
        reactivenitro = o;
        ShowNosButton();
        PlayEffect(nitroparticles);
        if (nitrobar) nitrobar->SetFillAmount(1.0f);
        if (Nos) Nos->Object().SetActive(true);
        o.SetActive(false);
        // The timer is set on the vehicle, since the pickup itself is inactive by then, and Show
        // tests the captured reference before using it.
        const engine::Ref<engine::SceneObject> pickup(o);
        Invoke([pickup] { Show(pickup, true); }, kPickupBackSeconds);
    } else if (o.CompareTag("AutoNitro")) {
        reactivenitro = o;
        if (nitrobar) nitrobar->SetEnabled(true);
        ShowNosButton();
        // The boost begins without a button press. The gauge is filled within this same call, or
        // the empty-gauge test in FixedUpdate would end the boost at once. No timer brings this
        // pickup back.
        NitroClicked = true;
        if (engine::SceneObject* sound = engine::Runtime::Current().Find("NosSound"))
            if (auto* source = sound->GetComponent<engine::AudioSource>()) source->Play();
        PlayEffect(nitroparticles);
        if (nitrobar) nitrobar->SetFillAmount(1.0f);
        if (Nos) Nos->Object().SetActive(true);
        o.SetActive(false);
    }
}

void AutoNitro::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    // The collider only shows that a player touched the pad; the object levelled later is the
    // manager's selected vehicle.
    Player = VehicleManagerScript::SelectedCar;
    if (GameManagerScript::instance) menu::SetShown(GameManagerScript::instance->NosObj, false, "AutoNitro", "NosObj");
    StartRoutine(NitroApply());
}

// Seconds from contact: 0 boost on, 3 boost off and levelling on, 7 levelling off and the pad
// hidden, 9 the pad shown again.
engine::Routine AutoNitro::NitroApply() {
    if (GameManagerScript::instance) GameManagerScript::instance->NosClick(true);
    co_await engine::WaitSeconds(1.0f);
    co_await engine::WaitSeconds(2.0f);
    if (GameManagerScript::instance) GameManagerScript::instance->NosClick(false);
    movetoFinalPoint = true;
    co_await engine::WaitSeconds(4.0f);
    movetoFinalPoint = false;
    Object().SetActive(false);
    const engine::Ref<engine::SceneObject> pad(Object());
    Invoke([pad] { Show(pad, true); }, 2.0f);
}

void AutoNitro::Update() {
    if (!movetoFinalPoint || !Player) return;
    engine::Transform& t = Player->transform;
    engine::Vec3 angles = t.LocalEulerAngles();
    // Maps 0 to 360 onto -180 to 180, so a pitch of 350 becomes -10 and levels the short way
    // round.
    charAngle = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
    // Each frame removes a share equal to the frame time: at 0.02 s, 10 degrees become 9.8. The
    // pitch eases towards 0 without snapping to it.
    angles.x = engine::Lerp(charAngle, 0.0f, engine::Time::DeltaTime());
    t.SetLocalEulerAngles(angles);
}

}  // namespace game
