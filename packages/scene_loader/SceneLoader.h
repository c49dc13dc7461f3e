#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class AsyncOperation;
class SceneObject;
class Slider;
}  // namespace engine

namespace packages::scene_loader {

// Loads a scene behind the package's own loading screen: an overlay drawn over everything,
// kept across loads, shown from the call until the new scene is active.
class SceneLoader {
public:
    static constexpr int kSortingOrder = 9000;  // over the game's canvases, under adverts and toasts

    // Loads `sceneName` in place of the loaded scenes behind the package's loading screen;
    // an unknown scene writes one error line and changes nothing, and so does a call while
    // another scene is loading.
    static void LoadScene(std::string_view sceneName);
    static bool IsLoading();
    // 0..1: 0.9 once built, 1 once active; 0 before any load.
    static float Progress();
    // The scene of the load under way, or of the last one; empty before any load.
    static const std::string& SceneName();

    // What the loading screen shows, made afresh for each load under the overlay's canvas;
    // it reads Progress() itself. An empty template keeps the package's plain screen: a
    // dark panel with a bar.
    static void SetScreen(engine::Template screen);
};

// The overlay object, kept across scene loads. Made by the first LoadScene.
class SceneLoaderOverlay : public engine::Behaviour {
public:
    inline static engine::Ref<SceneLoaderOverlay> instance;

    std::shared_ptr<engine::AsyncOperation> operation;
    std::string sceneName;
    engine::Ref<engine::SceneObject> screen;  // the shown screen, under the overlay
    engine::Ref<engine::Slider> plainBar;     // the plain screen's bar, when that one is shown

    // Shows a fresh screen for the load under way.
    void Show();
    void Update() override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace packages::scene_loader
