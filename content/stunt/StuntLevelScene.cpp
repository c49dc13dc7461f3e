#include "content/stunt/StuntLevelScene.h"

#include "content/ads/AdServices.h"
#include "content/sound/ClipLibrary.h"
#include "content/sound/SoundManagerObject.h"
#include "content/stunt/StuntIntro.h"
#include "content/stunt/StuntPassengers.h"
#include "content/stunt/StuntTrack.h"
#include "content/stunt/StuntUi.h"
#include "content/stunt/StuntVehicles.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "game/cameras/CameraFollow.h"
#include "game/cameras/StartCamScript.h"
#include "game/cameras/VehicleCamera.h"
#include "game/passengers/PassengerSitScript.h"
#include "game/persistence/DatabaseManager.h"
#include "game/sound/SoundManager.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "packages/bike_physics/BicycleCamera.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kFlightSeconds = 5.5f;

void Environment() {
    engine::EnvironmentDesc env = engine::EnvironmentDesc::Day();
    env.fog = true;
    env.fogColor = env.horizonColor;
    env.fogStart = 140.0f;
    env.fogEnd = 620.0f;
    engine::RenderSettings::Set(env);
    SceneObject& sun = SceneObject::Create("Sun");
    sun.transform.SetRotation(engine::EulerDegrees(48.0f, 30.0f, 0.0f));
    sun.AddComponent<engine::Light>(engine::LightDesc{
        .type = engine::LightType::Directional, .color = {1.0f, 0.96f, 0.88f, 1.0f}, .intensity = 1.05f, .shadows = true});
}

// The countdown's voices: a source each, so a step never cuts the one before.
engine::Ref<engine::AudioSource> Voice(SceneObject& parent, const char* name, engine::ClipRef clip) {
    SceneObject& o = parent.CreateChild(name);
    return o.AddComponent<engine::AudioSource>(engine::AudioSourceDesc{.clip = std::move(clip), .volume = 0.9f});
}

// Wires what only exists once the vehicle has been created.
class StuntLateWiring : public engine::Behaviour {
public:
    void Start() override {
        if (auto* keys = Object().GetComponent<game::VehicleCamera>()) keys->target = game::VehicleManagerScript::SelectedCar;
    }
};

void BuildStuntLevel() {
    // The persistent services, for a level started straight from the command line; they keep
    // the first copy, so a level reached from the menu uses the menu's.
    if (!game::DatabaseManager::instance) SceneObject::Create("DatabaseManager").AddComponent<game::DatabaseManager>();
    if (!game::SoundManager::instance) BuildSoundManager(SceneObject::Create("SoundManager"));
    BuildAdServices(SceneObject::Create("AdsManager"));
    Environment();
    const StuntTrack track = BuildStuntTrack();

    // The play camera; the vehicle manager hands it the vehicle's view.
    SceneObject& cam = SceneObject::Create("StuntCamera");
    cam.SetTag("MainCamera");
    cam.transform.SetPosition({0.0f, 4.4f, -7.0f});
    auto& camera = cam.AddComponent<engine::Camera>(engine::CameraDesc{.fieldOfView = 62.0f, .farClip = 900.0f});
    camera.backgroundColor = {0.62f, 0.78f, 0.95f, 1.0f};
    auto& follow = cam.AddComponent<game::CameraFollow>();
    // The view follows the vehicle's heading, so the slow-motion and parking swings turn it.
    follow.smoothFollowSettings.followVelocity = false;

    // The driver: the bicycle package's input, on an object of its own so its own camera
    // moves nothing that is seen.
    SceneObject& driverRig = SceneObject::Create("BikeInput");
    auto& driver = driverRig.AddComponent<packages::bike_physics::BicycleCamera>();

    SceneObject& controller = SceneObject::Create("GameManager");
    auto& level = controller.AddComponent<game::GameManagerScript>();
    level.StartPoint = track.startPoint;
    level.Cam = cam;
    level.EndPoint = track.endPoint;
    level.Fireworks = track.fireworks;
    level.CoinsParticles = engine::Template("CoinBurst", [](SceneObject& root) {
        root.AddComponent<engine::ParticleSystem>(engine::ParticleSystemDesc{
            .duration = 0.6f, .looping = false, .startLifetime = 0.5f, .startSpeed = 3.5f, .startSize = 0.16f,
            .startColor = {1.0f, 0.85f, 0.25f, 1.0f}, .emissionRate = 0.0f, .bursts = {{0.0f, 24}}, .maxParticles = 30,
            .coneAngle = 180.0f, .gravityModifier = 0.4f, .simulationSpace = engine::ParticleSpace::World});
    });

    // The vehicle, created from the stored choice when the manager is created.
    SceneObject& manager = SceneObject::Create("VehicleManager");
    auto& vehicles = manager.AddComponent<game::VehicleManagerScript>();
    vehicles.carStartPos = track.carStartPos;
    vehicles.Cars = StuntVehicleTemplates({.passengerEndPoint = track.passengerEndPoint, .parkingEndPoint = track.parkingEndPoint});
    vehicles.cameraFollow = follow;
    vehicles.bikeCamera = driver;

    // The pick-up box, made after the manager so the vehicle is there when the box starts.
    auto& box = track.pickBox->AddComponent<game::PassengerSitScript>();
    box.Passenger = track.pickBoxHolder;
    box.passengers = StuntPassengerTemplates();
    box.barierAnim = track.barrier;
    box.passengerPickBox = track.pickMarker;

    // The intro camera, over the play camera until the countdown ends.
    SceneObject& introCam = SceneObject::Create("IntroCamera");
    introCam.transform.SetPosition(track.introPath.front()->transform.Position());
    auto& introView = introCam.AddComponent<engine::Camera>(engine::CameraDesc{.fieldOfView = 58.0f, .farClip = 900.0f, .depth = 2.0f});
    introView.backgroundColor = camera.backgroundColor;
    auto& intro = introCam.AddComponent<game::StartCamScript>();
    intro.StartArrows = track.startArrows;
    SceneObject& voices = introCam.CreateChild("Voices");
    const ClipLibrary& clips = ClipLibrary::Shared();
    intro.a3 = Voice(voices, "Three", clips.Get("Three"));
    intro.a2 = Voice(voices, "Two", clips.Get("Two"));
    intro.a1 = Voice(voices, "One", clips.Get("One"));
    intro.gosound = Voice(voices, "Go", clips.Get("Go"));
    auto& flight = introCam.AddComponent<IntroFlight>();
    flight.path = track.introPath;
    flight.lookAt = track.carStartPos;
    flight.flightSeconds = kFlightSeconds;
    flight.cues = IntroFlight::StandardCues(kFlightSeconds);

    // G rights the vehicle and R restarts, beside the follow camera.
    SceneObject& chase = SceneObject::Create("ChaseKeys");
    chase.AddComponent<game::VehicleCamera>();
    chase.AddComponent<StuntLateWiring>();

    BuildStuntUi({.level = level, .intro = intro, .camera = follow, .vehicles = vehicles, .driver = driver});
}

}  // namespace

engine::SceneDesc StuntLevelSceneDesc() {
    return {.name = "StuntLevel", .buildIndex = kStuntLevelIndex, .build = [](engine::Scene&) {
                BuildStuntLevel();
            }};
}

}  // namespace content
