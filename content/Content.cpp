#include "content/Content.h"

#include "content/scenes/MainMenuScene.h"
#include "content/scenes/StartScene.h"
#include "engine/core/Runtime.h"

namespace content {

void RegisterAll(engine::Runtime& runtime) {
    runtime.scenes.Register(StartSceneDesc());
    runtime.scenes.Register(MainMenuSceneDesc());
}

}  // namespace content
