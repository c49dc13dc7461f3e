/*
 * Fills the runtime's scene table with the game's scene descriptions and sets the scene loader's
 * screen. Scenes are loaded by name, as the stunt benchmark does with "StuntLevel", so this has to
 * run before the first load.
 */
#include "content/Content.h"

#include "content/scenes/CityScene.h"
#include "content/scenes/GamePlayScene.h"
#include "content/scenes/LoadScreenScene.h"
#include "content/scenes/LoadingCard.h"
#include "content/scenes/LoadingSamplesScene.h"
#include "content/scenes/MainMenuScene.h"
#include "content/scenes/RenderDemoScene.h"
#include "content/scenes/StartScene.h"
#include "content/stunt/StuntLevelScene.h"
#include "engine/core/Runtime.h"
#include "packages/scene_loader/SceneLoader.h"

namespace content {

void RegisterAll(engine::Runtime& runtime) {
    runtime.scenes.Register(StartSceneDesc());
    runtime.scenes.Register(MainMenuSceneDesc());
    runtime.scenes.Register(CityDaySceneDesc());
    runtime.scenes.Register(CityNightSceneDesc());
    runtime.scenes.Register(GamePlaySceneDesc());
    runtime.scenes.Register(StuntLevelSceneDesc());
    runtime.scenes.Register(RenderDemoSceneDesc());
    runtime.scenes.Register(LoadScreenSceneDesc());
    runtime.scenes.Register(LoadScreenPressToContinueSceneDesc());
    runtime.scenes.Register(LoadingSamplesSceneDesc());
    runtime.scenes.Register(BigSceneDesc());
    // Set on the SceneLoader class and not on `runtime`, so the screen is not tied to the runtime
    // passed in.
    packages::scene_loader::SceneLoader::SetScreen(SceneLoaderScreen());
}

}  // namespace content
