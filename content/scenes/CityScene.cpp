#include "content/scenes/CityScene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/ads/AdServices.h"
#include "content/city/CityBuilder.h"
#include "content/scenes/LoadingCard.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "game/frontend/LoadNextScene.h"
#include "game/frontend/VehicleSelection.h"
#include "packages/scene_loader/SceneLoader.h"

namespace content {
namespace {

constexpr int kCityDayIndex = 2;
constexpr int kCityNightIndex = 3;

// What goes with the city: the loading view seen until the ride scene takes over, and the
// loader that brings the ride scene on top.
void BuildLoadingView(const char* name, CityLook look, const CityObjects& city) {
    // A ride started here, not from the menu, still offers its videos.
    BuildAdServices(engine::SceneObject::Create("AdsManager"));

    // A view over the rooftops behind the loading canvas.
    engine::SceneObject& cam = engine::SceneObject::Create("LoadingCamera");
    cam.transform.SetPosition({-260.0f, 120.0f, -260.0f});
    cam.transform.SetRotation(engine::EulerDegrees(25.0f, 45.0f, 0.0f));
    auto& camera = cam.AddComponent<engine::Camera>(engine::CameraDesc{.farClip = 1500.0f, .depth = -1.0f});
    camera.backgroundColor = SkyColour(look);

    // Reached through the scene loader, this card goes on with its bar and its tip.
    const bool continuing = packages::scene_loader::SceneLoader::IsLoading() &&
                            packages::scene_loader::SceneLoader::SceneName() == name;
    const float from = continuing ? kCityShareOfTheWay : 0.0f;
    engine::SceneObject& canvas = MakeCanvas("LoadingCanvas", 50);
    const LoadingCard card =
        BuildLoadingCard(canvas, {.subtitle = look == CityLook::Night ? "The city by night" : "The city by day",
                                  .night = look == CityLook::Night,
                                  .tip = continuing ? CurrentLoadingTip() : NextLoadingTip()});

    auto& loader = engine::SceneObject::Create("LoadNextScene").AddComponent<game::LoadNextScene>();
    loader.Cam = cam;
    loader.CanvasObj = canvas;
    loader.Env = city.root;

    auto& view = canvas.AddComponent<LoadProgressView>();
    view.bar = card.bar;
    const engine::Ref<game::LoadNextScene> ride(loader);
    view.progress = [ride, from] {
        const engine::AsyncOperation* op = ride ? ride->Operation().get() : nullptr;
        const float done = !op ? 0.0f : op->IsDone() ? 1.0f : std::min(op->Progress() / engine::kSceneLoadedProgress, 1.0f);
        return from + (1.0f - from) * done;
    };
}

engine::SceneDesc CitySceneDesc(const char* name, int buildIndex, CityLook look) {
    return {.name = name, .buildIndex = buildIndex, .stages = [name, look](engine::LoadMode) {
                // The ride reads which city it is in, also when this scene is the first one loaded.
                game::VehicleSelection::CurrentEnvName = name;
                game::VehicleSelection::nightenv = look == CityLook::Night;
                return CityBuildSteps(SharedCityLayout(), look, kCityBakeSteps,
                                      [name, look](const CityObjects& city) { BuildLoadingView(name, look, city); });
            }};
}

}  // namespace

engine::SceneDesc CityDaySceneDesc() { return CitySceneDesc("CityDay", kCityDayIndex, CityLook::Day); }

engine::SceneDesc CityNightSceneDesc() { return CitySceneDesc("CityNight", kCityNightIndex, CityLook::Night); }

}  // namespace content
