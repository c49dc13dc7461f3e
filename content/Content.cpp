#include "content/Content.h"

#include "content/scenes/CityScene.h"
#include "content/scenes/GamePlayScene.h"
#include "content/scenes/MainMenuScene.h"
#include "content/scenes/RenderDemoScene.h"
#include "content/scenes/StartScene.h"
#include "engine/core/Runtime.h"

namespace content {

void RegisterAll(engine::Runtime& runtime) {
    runtime.scenes.Register(StartSceneDesc());
    runtime.scenes.Register(MainMenuSceneDesc());
    runtime.scenes.Register(CityDaySceneDesc());
    runtime.scenes.Register(CityNightSceneDesc());
    runtime.scenes.Register(GamePlaySceneDesc());
    runtime.scenes.Register(RenderDemoSceneDesc());
}

}  // namespace content
