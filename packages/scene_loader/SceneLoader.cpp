#include "packages/scene_loader/SceneLoader.h"

#include "engine/core/Runtime.h"

namespace packages::scene_loader {

void SceneLoader::LoadScene(std::string_view sceneName) { engine::Runtime::Current().scenes.LoadAsync(sceneName); }
bool SceneLoader::IsLoading() { return false; }
float SceneLoader::Progress() { return 0.0f; }

}  // namespace packages::scene_loader
