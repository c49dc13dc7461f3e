/*
 * Builds the ride scene in code, from the camera down to the key bindings. GamePlaySceneDesc hands
 * the loader a list of steps: the city's own build steps when there is no city to ride in, then
 * one last step that runs BuildGamePlay on the CityObjects found or just built. BuildGamePlay
 * creates the parts and joins them by reference, and partly by child names such as "Rain",
 * "MapCamera" and "Hud", so those names are part of the contract. The order matters: the camera,
 * map and traffic objects come first, then the controller and spawner that point at them, then the
 * interface that reads the finished ride.
 */
#include "content/scenes/GamePlayScene.h"

#include "content/gameplay/RideMap.h"

#include <memory>
#include <optional>
#include <vector>

#include "content/city/CityBuilder.h"
#include "content/gameplay/RideControls.h"
#include "content/gameplay/RideUi.h"
#include "content/sound/RideSoundObject.h"
#include "content/sound/SoundManagerObject.h"
#include "content/templates/CustomerTemplates.h"
#include "content/templates/DestinationMarker.h"
#include "content/templates/TaxiTemplates.h"
#include "content/traffic/RideTraffic.h"
#include "content/traffic/TrafficNetwork.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/frontend/VehicleSelection.h"
#include "game/persistence/DatabaseManager.h"
#include "game/persistence/VehicleInfoGameplay.h"
#include "game/ride/DrivingTestGoal.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/MapPositions.h"
#include "game/ride/MissionGoal.h"
#include "game/ride/RideGuide.h"
#include "game/ride/RoadReset.h"
#include "game/ride/SpawnHandler.h"
#include "game/ride/TimerScript.h"
#include "game/sound/SoundManager.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/traffic/TrafficManager.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr int kGamePlayIndex = 4;
constexpr int kShowDistance = 60;           // world units, for objects shown near the camera
// Used twice, as the map camera's orthographic size and as the map half height given to the
// interface, so that places on the picture and places in the world agree. At 380 the view covers
// 760 metres from top to bottom.
constexpr float kMapHalfHeight = 380.0f;    // metres of city above and below the map's centre

// The chase camera, with the night's rain falling around it.
SceneObject& ChaseCamera(CityLook look) {
    SceneObject& rig = SceneObject::Create("BikeCamera");
    rig.SetTag("MainCamera");
    rig.transform.SetPosition({0.0f, 3.0f, -6.0f});
    auto& camera = rig.AddComponent<engine::Camera>(engine::CameraDesc{.fieldOfView = 62.0f, .farClip = 900.0f});
    camera.backgroundColor = SkyColour(look);
    // Clears the one bit of the icon layer and leaves all others set, so the map icons in the
    // world never show in the riding view.
    camera.cullingMask = ~(1u << kMapIconLayer);
    rig.AddComponent<packages::bike_physics::BicycleCamera>();

    // WireRide finds this child by its name, so the two must be renamed together.
    SceneObject& rain = rig.CreateChild("Rain");
    rain.transform.SetLocalPosition({0.0f, 14.0f, 8.0f});
    rain.transform.SetLocalRotation(engine::EulerDegrees(90.0f, 0.0f, 0.0f));
    // World space leaves drops where they fell when the rig moves on, instead of dragging them
    // along with the rider. At 600 drops a second living 1.3 seconds, about 780 are in the air,
    // under the cap of 1200. At 14 units a second a drop covers about 18 units, enough to reach
    // the ground from 14 above a rig that starts at height 3.
    rain.AddComponent<engine::ParticleSystem>(engine::ParticleSystemDesc{.duration = 5.0f,
                                                                         .startLifetime = 1.3f,
                                                                         .startSpeed = 14.0f,
                                                                         .startSize = 0.06f,
                                                                         .startColor = {0.7f, 0.76f, 0.88f, 0.6f},
                                                                         .emissionRate = 600.0f,
                                                                         .maxParticles = 1200,
                                                                         .coneAngle = 4.0f,
                                                                         .coneRadius = 18.0f,
                                                                         .simulationSpace = engine::ParticleSpace::World});
    // Starts switched off; WireRide passes the object to the ride, as `rain`.
    rain.SetActive(false);
    return rig;
}

// The map: a camera high over the city that also sees the map icons, and the taps on them.
SceneObject& MapView(const CityObjects& city) {
    SceneObject& view = SceneObject::Create("MapView");
    // BuildGamePlay looks this child up by name to learn the map's centre.
    SceneObject& cam = view.CreateChild("MapCamera");
    // Low enough that the ground lies nearer than where the fog begins.
    cam.transform.SetPosition({0.0f, 85.0f, 0.0f});
    cam.transform.SetRotation(engine::EulerDegrees(90.0f, 0.0f, 0.0f));
    // With an orthographic view the camera's height does not change the scale, so the height can
    // be chosen for the fog alone and the size sets how much city is seen. No culling mask is set
    // here, unlike on the chase camera.
    auto& camera = cam.AddComponent<engine::Camera>(engine::CameraDesc{.nearClip = 1.0f,
                                                                       .farClip = 800.0f,
                                                                       .orthographic = true,
                                                                       .orthographicSize = kMapHalfHeight,
                                                                       .depth = 5.0f});
    camera.backgroundColor = {0.1f, 0.12f, 0.15f, 1.0f};
    auto& map = view.AddComponent<game::MapPositions>();
    // The numbered fields follow the order of the city's list, so the first four entries must be
    // there and keep their places.
    map.serviceStation1 = city.serviceStations[0];
    map.serviceStation2 = city.serviceStations[1];
    map.serviceStation3 = city.serviceStations[2];
    map.serviceStation4 = city.serviceStations[3];
    map.cam = camera;
    // A bit mask, not a layer number: the icon layer's bit, the same one the chase camera leaves
    // out.
    map._layer = 1u << kMapIconLayer;
    // The map starts closed. Its camera's position can still be read while it is inactive, which
    // BuildGamePlay does.
    view.SetActive(false);
    return view;
}

// The map icons of the stations tagged `tag`, where the map camera sees them.
std::vector<engine::Ref<SceneObject>> StationIcons(const char* tag) {
    // Searches the objects that exist at the time of the call, so the city must be in place. A
    // station without a "MapIcon" child is skipped, so the list can be shorter than the number of
    // stations and its indexes need not match theirs.
    std::vector<engine::Ref<SceneObject>> icons;
    for (SceneObject* station : engine::Runtime::Current().FindAllWithTag(tag))
        if (engine::Transform* icon = station->transform.Find("MapIcon")) icons.emplace_back(icon->Object());
    return icons;
}

// Fills the ride's public fields from the city, the templates and the objects made so far.
// `camera` must be the rig from ChaseCamera, because its "Rain" child is looked up here.
void WireRide(game::GamePlayScript& ride, const CityObjects& city, SceneObject& camera, SceneObject& traffic) {
    ride.TrafficData = traffic;
    ride.rimsPrefabs = RimTemplates();
    const RidePopups popups = RidePopupTemplates();
    ride.redlight = popups.redlight;
    ride.redLightPanelty = popups.redLightPanelty;
    ride.crashedPrefab = popups.crashed;
    ride.SpeedPrefab = popups.speed;
    ride.Cam = camera;
    ride.Distance = kShowDistance;
    ride.PickPoints = city.pickPoints;
    ride.Signals = city.signals;
    ride.rain = camera.transform.Find("Rain")->Object();

    // The route line, drawn just over the streets.
    SceneObject& route = SceneObject::Create("RouteLine");
    // Set before BuildGamePlay fills RideMapLinks, which takes `ride.line` as the route to show on
    // the maps.
    ride.line = route.AddComponent<engine::LineRenderer>(engine::LineRendererDesc{
        .startWidth = 1.2f, .endWidth = 1.2f, .startColor = {0.2f, 0.85f, 1.0f, 0.85f}, .endColor = {0.2f, 0.85f, 1.0f, 0.85f}});
    // Customers walking up to the taxi take this agent's areas: sidewalks and the carriageway.
    SceneObject& reference = SceneObject::Create("CustomerAgentReference");
    auto& agent = reference.AddComponent<engine::NavMeshAgent>(engine::NavAgentDesc{
        .areaMask = engine::NavAreaMask(engine::NavArea::Walkable) | engine::NavAreaMask(engine::NavArea::Road)});
    // Disabled because the object only holds settings to be read; it is not meant to walk anywhere
    // itself.
    agent.SetEnabled(false);
    ride.agent = agent;
}

// Gives the spawner both halves of its work: the places, which come from the city, and the
// templates to put there. The camera is the same rig the ride uses.
void WireSpawner(game::SpawnHandler& spawner, const CityObjects& city, SceneObject& camera) {
    spawner.CharacterPickPoints = {city.fixedPickPoints};
    spawner.taxiSpawnPoints = city.taxiSpawnPoints;
    spawner.characters = CustomerTemplates();
    spawner.spawnCube = DestinationMarkerTemplate();
    spawner.BikeCamera = camera;
    spawner.missions = city.missions;
    spawner.drivingTest = city.drivingTests;
    spawner.all_Taxis = TaxiTemplates();
}

// Keys and pad buttons for the ride's screen controls.
void Shortcuts(game::GamePlayScript& ride, SceneObject& camera, SceneObject& mapView) {
    // The handlers outlive this function, so they capture Ref handles by value and test them at
    // each press, not the references passed in.
    const engine::Ref<game::GamePlayScript> r(ride);
    const engine::Ref<packages::bike_physics::BicycleCamera> cam(camera.GetComponent<packages::bike_physics::BicycleCamera>());
    const engine::Ref<SceneObject> map(mapView);
    auto& keys = SceneObject::Create("RideShortcuts").AddComponent<KeyShortcuts>();
    // One key both pauses and resumes. If the pause screen is up it resumes; otherwise it pauses,
    // unless the level-fail screen is showing, in which case the press does nothing.
    keys.bindings.push_back({{"escape", "p", "Pause"}, [r] {
                                 if (!r) return;
                                 if (r->pauseScreen && r->pauseScreen->ActiveSelf()) r->Resume();
                                 else if (!(r->levelfailScreen && r->levelfailScreen->ActiveSelf())) r->Pause();
                             }});
    keys.bindings.push_back({{"h", "Horn"}, [r] {
                                 if (r) r->PlayHorn();
                             }});
    keys.bindings.push_back({{"c", "Camera"}, [cam] {
                                 if (cam) cam->NextView();
                             }});
    // Fetched at the press, not captured, so a press with no RoadReset present is simply ignored.
    keys.bindings.push_back({{"r", "Reset"}, [] {
                                 if (game::RoadReset* reset = game::RoadReset::instance.Get()) reset->ResetToRoad();
                             }});
    // Searched for at each press, so it acts on the VehicleInfoGameplay that exists then and does
    // nothing when there is none.
    keys.bindings.push_back({{"t"}, [] {
                                 if (auto* rims = engine::Runtime::Current().FindObjectOfType<game::VehicleInfoGameplay>()) rims->Add();
                             }});
    keys.bindings.push_back({{"m"}, [map] {
                                 if (map) map->SetActive(!map->ActiveSelf());
                             }});
    // One press closes one thing, the map before the pause screen. With both open, the first press
    // closes the map and the second resumes the ride. Unlike escape, it never pauses.
    keys.bindings.push_back({{"Back"}, [r, map] {
                                 if (map && map->ActiveSelf()) map->SetActive(false);
                                 else if (r && r->pauseScreen && r->pauseScreen->ActiveSelf()) r->Resume();
                             }});
}

void BuildGamePlay(const CityObjects& city) {
    // The same flag chooses the look of a city built by GamePlaySceneDesc, so it must not change
    // between the two steps. It must also agree with a city scene that is already loaded, since
    // that city is not asked for its look here.
    const CityLook look = game::VehicleSelection::nightenv ? CityLook::Night : CityLook::Day;
    // The persistent services, for a ride started straight from the command line; they keep
    // the first copy, so a ride reached from the menu uses the menu's.
    if (!game::DatabaseManager::instance)
        SceneObject::Create("DatabaseManager").AddComponent<game::DatabaseManager>();
    if (!game::SoundManager::instance) BuildSoundManager(SceneObject::Create("SoundManager"));

    SceneObject& camera = ChaseCamera(look);
    SceneObject& mapView = MapView(city);
    SceneObject& traffic = SceneObject::Create("TrafficData");
    // The traffic runs on the same shared layout that the city steps and the street picture use,
    // which keeps vehicles, streets and map in line.
    SetUpRideTraffic(traffic.AddComponent<packages::traffic::TrafficManager>(), traffic, SharedCityLayout());

    SceneObject& controller = SceneObject::Create("GamePlay");
    auto& ride = controller.AddComponent<game::GamePlayScript>();
    auto& timer = controller.AddComponent<game::TimerScript>();
    // The goals sit on the controller's own object beside the ride and its timer, and the ride
    // gets references to them.
    ride.missionGoal = controller.AddComponent<game::MissionGoal>();
    ride.drivingTestGoal = controller.AddComponent<game::DrivingTestGoal>();

    auto& reset = controller.AddComponent<game::RoadReset>();
    // Found by name among the existing objects; without such an object `lanes` keeps its default.
    if (SceneObject* lanes = engine::Runtime::Current().Find(traffic_names::kTrafficPaths)) reset.lanes = *lanes;
    auto& guide = controller.AddComponent<game::RideGuide>();
    guide.serviceStations.assign(city.serviceStations.begin(), city.serviceStations.end());
    WireRide(ride, city, camera, traffic);

    auto& spawner = SceneObject::Create("SpawnHandler").AddComponent<game::SpawnHandler>();
    WireSpawner(spawner, city, camera);

    // Built after WireRide, because `route` takes the line created there. The centre and half
    // height repeat what the map camera sees: around (0, 85, 0), 380 metres to either side.
    const RideMapLinks maps{.mapView = mapView,
                            .guide = guide,
                            .serviceStations = StationIcons("ServiceStation"),
                            .gasStations = StationIcons("GasStation"),
                            .streets = RegisterStreetPicture(SharedCityLayout(), look),
                            .mapCentre = mapView.transform.Find("MapCamera")->Position(),
                            .mapHalfHeight = kMapHalfHeight,
                            .route = ride.line};
    // The canvas must exist before the lines below, which take its "Hud" and "GPButtons" children
    // by name.
    SceneObject& canvas = BuildRideUi(
        ride, timer,
        RideUiLinks{.mapView = mapView,
                    .camera = camera.GetComponent<packages::bike_physics::BicycleCamera>(),
                    .guide = guide,
                    .reset = reset});
    SceneObject& hud = canvas.transform.Find("Hud")->Object();
    BuildRideMinimap(maps, hud);
    BuildRideMapOverlay(maps);
    HideWhileMapOpen(mapView, {hud, canvas.transform.Find("GPButtons")->Object()});
    Shortcuts(ride, camera, mapView);
    BuildRideSound(SceneObject::Create("RideSound"), look);
}

}  // namespace

engine::SceneDesc GamePlaySceneDesc() {
    // The steps run after this lambda has returned, so the city sits in a shared pointer that they
    // hold together: the build step writes it and the last step reads it. An additive load over a
    // city gives a single step; any other case gives the city's steps plus one.
    return {.name = "_GamePlay", .buildIndex = kGamePlayIndex, .stages = [](engine::LoadMode mode) {
                // On top of a city, the ride rides in it; a city that this load replaces does not count.
                auto city = std::make_shared<std::optional<CityObjects>>(
                    mode == engine::LoadMode::Additive ? FindCity() : std::nullopt);
                std::vector<engine::SceneStage> steps;
                if (!*city) {
                    // Loaded on its own (through a loading screen): the city comes first, in its steps.
                    engine::Log::Info("ride", "no city under the ride scene; building the city into it");
                    const CityLook look = game::VehicleSelection::nightenv ? CityLook::Night : CityLook::Day;
                    steps = CityBuildSteps(SharedCityLayout(), look, kCityBakeSteps,
                                           [city](const CityObjects& made) { *city = made; });
                }
                // Unwraps the shared pointer and then the optional, so a city must be in it by
                // now. That is why this step is added last.
                steps.push_back([city](engine::Scene&) { BuildGamePlay(**city); });
                return steps;
            }};
}

}  // namespace content
