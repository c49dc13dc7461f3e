#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class AsyncOperation;
}

namespace packages::loading_screen {

// Loads a level through a loading scene: the loading scene replaces the loaded scenes at
// once and stays on screen while the level loads in the background, then the level takes
// its place, by itself or, with activation held, once Activate() is called.
class LoadingScreen {
public:
    // Shows the loading scene `loadingSceneName` in place of the loaded scenes, then loads
    // `levelName` in its place; with `holdActivation` the loaded level waits for Activate().
    // An unknown level or loading scene writes one error line and changes nothing, and so
    // does a call while another level is loading.
    static void LoadScene(std::string_view levelName, bool holdActivation, std::string_view loadingSceneName);
    // Whole percent 0..100 of the load under way (100 once done; 0 before any load).
    static int Progress();
    static bool IsLoading();
    // Loaded and held, waiting for Activate().
    static bool IsWaiting();
    // Lets a waiting level in; nothing when none waits.
    static void Activate();
    // Raised once when a held level is ready and waits.
    inline static engine::UiEvent<> onLevelWaiting;
};

// The package's object, kept across scene loads: it follows the load under way and raises
// the waiting event. Made by the first LoadScene.
class LoadingScreenDriver : public engine::Behaviour {
public:
    inline static engine::Ref<LoadingScreenDriver> instance;

    std::shared_ptr<engine::AsyncOperation> operation;
    bool holdActivation = false;
    bool waitingRaised = false;

    void Update() override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace packages::loading_screen
