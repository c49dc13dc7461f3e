#include "content/scenes/CityScene.h"

#include <string>

#include "content/ads/AdServices.h"
#include "content/city/CityBuilder.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "game/frontend/LoadNextScene.h"
#include "game/frontend/VehicleSelection.h"

namespace content {
namespace {

constexpr int kCityDayIndex = 2;
constexpr int kCityNightIndex = 3;

void BuildCityScene(const char* name, CityLook look) {
    // The ride reads which city it is in, also when this scene is the first one loaded.
    game::VehicleSelection::CurrentEnvName = name;
    game::VehicleSelection::nightenv = look == CityLook::Night;

    const CityObjects city = BuildCity(SharedCityLayout(), look);
    // A ride started here, not from the menu, still offers its videos.
    BuildAdServices(engine::SceneObject::Create("AdsManager"));

    // Seen until the ride scene takes over: a view over the rooftops behind the loading canvas.
    engine::SceneObject& cam = engine::SceneObject::Create("LoadingCamera");
    cam.transform.SetPosition({-260.0f, 120.0f, -260.0f});
    cam.transform.SetRotation(engine::EulerDegrees(25.0f, 45.0f, 0.0f));
    auto& camera = cam.AddComponent<engine::Camera>(engine::CameraDesc{.farClip = 1500.0f, .depth = -1.0f});
    camera.backgroundColor = SkyColour(look);

    engine::SceneObject& canvas = MakeCanvas("LoadingCanvas", 50);
    MakePanel(canvas, "Background", {0.06f, 0.08f, 0.12f, 0.92f});
    MakeLabel(canvas, "Title", look == CityLook::Night ? "The city by night" : "The city by day", 56, {0.5f, 0.58f},
              {900.0f, 90.0f});
    MakeLabel(canvas, "Status", "Loading...", 32, {0.5f, 0.44f}, {700.0f, 60.0f}, {0.8f, 0.82f, 0.9f, 1.0f});

    auto& loader = engine::SceneObject::Create("LoadNextScene").AddComponent<game::LoadNextScene>();
    loader.Cam = cam;
    loader.CanvasObj = canvas;
    loader.Env = city.root;
}

}  // namespace

engine::SceneDesc CityDaySceneDesc() {
    return {.name = "CityDay", .buildIndex = kCityDayIndex, .build = [](engine::Scene&) {
                BuildCityScene("CityDay", CityLook::Day);
            }};
}

engine::SceneDesc CityNightSceneDesc() {
    return {.name = "CityNight", .buildIndex = kCityNightIndex, .build = [](engine::Scene&) {
                BuildCityScene("CityNight", CityLook::Night);
            }};
}

}  // namespace content
