/*
 * Supplies two scene descriptions whose lambdas do the building later, when they are run, so
 * asking for a description creates no objects. The first puts four buttons on a canvas: two call
 * into a game::Example component on that canvas, and two call the scene loader or the loading
 * screen directly with a scene name. The second gives the shared city as a series of build steps
 * and places a camera over it.
 */
#include "content/scenes/LoadingSamplesScene.h"

#include "content/city/CityBuilder.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "game/frontend/Example.h"
#include "packages/loading_screen/LoadingScreen.h"
#include "packages/scene_loader/SceneLoader.h"

namespace content {
namespace {

constexpr int kSamplesIndex = 91;
constexpr int kBigSceneIndex = 92;

}  // namespace

engine::SceneDesc LoadingSamplesSceneDesc() {
    return {.name = "LoadingSamples", .buildIndex = kSamplesIndex, .build = [](engine::Scene&) {
                engine::SceneObject& canvas = MakeCanvas("Canvas");
                MakePanel(canvas, "Background", {0.1f, 0.12f, 0.16f, 1.0f});
                MakeLabel(canvas, "Title", "Loading samples", 56, {0.5f, 0.82f}, {900.0f, 80.0f});
                auto& example = canvas.AddComponent<game::Example>();
                // The click handlers outlive this lambda, so they capture a Ref and test it on
                // each click; once the component is gone, a click does nothing.
                const engine::Ref<game::Example> samples(example);
                MakeButton(canvas, "LoadLevel", "Through LoadScreen", {0.5f, 0.6f}, {520.0f, 80.0f}, [samples] {
                    if (samples) samples->Loadlevel();
                });
                MakeButton(canvas, "LoadLevel2", "Press to continue", {0.5f, 0.45f}, {520.0f, 80.0f}, [samples] {
                    if (samples) samples->Loadlevel2();
                });
                MakeButton(canvas, "SceneLoader", "Night city, scene loader", {0.5f, 0.3f}, {520.0f, 80.0f},
                           [] { packages::scene_loader::SceneLoader::LoadScene("CityNight"); });
                // The main menu's own way into a ride.
                MakeButton(canvas, "Ride", "Ride, through LoadScreen", {0.5f, 0.15f}, {520.0f, 80.0f}, [] {
                    packages::loading_screen::LoadingScreen::LoadScene("_GamePlay", false, "LoadScreen");
                });
            }};
}

engine::SceneDesc BigSceneDesc() {
    // Given as stages, not as one build call, so the city can go up in parts; the load mode makes
    // no difference to the steps.
    return {.name = "BigScene", .buildIndex = kBigSceneIndex, .stages = [](engine::LoadMode) {
                return CityBuildSteps(SharedCityLayout(), CityLook::Day, kCityBakeSteps, [](const CityObjects&) {
                    engine::SceneObject& cam = engine::SceneObject::Create("Camera");
                    cam.transform.SetPosition({-260.0f, 120.0f, -260.0f});
                    // Tilted 25 degrees down and turned 45 towards +X, so that from the corner at
                    // -260, -260 it faces the middle.
                    cam.transform.SetRotation(engine::EulerDegrees(25.0f, 45.0f, 0.0f));
                    cam.AddComponent<engine::Camera>(engine::CameraDesc{.farClip = 1500.0f})
                        .backgroundColor = SkyColour(CityLook::Day);
                });
            }};
}

}  // namespace content
