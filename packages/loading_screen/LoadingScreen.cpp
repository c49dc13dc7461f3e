/*
 * Loads a level behind a loading scene and reports on that load. LoadScene checks the request,
 * makes the driver object if there is none and hands it the async operation; the progress and
 * state queries read that operation through the driver's shared instance. For a held level, the
 * driver's Update raises the waiting event and Activate then lets the level in.
 */
#include "packages/loading_screen/LoadingScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace packages::loading_screen {

namespace {

LoadingScreenDriver* Driver() { return LoadingScreenDriver::instance.Get(); }

// A finished operation stays on the driver until the next load replaces it, so callers test IsDone
// as well as null.
engine::AsyncOperation* Operation() {
    LoadingScreenDriver* driver = Driver();
    return driver ? driver->operation.get() : nullptr;
}

}  // namespace

void LoadingScreen::LoadScene(std::string_view levelName, bool holdActivation, std::string_view loadingSceneName) {
    engine::Runtime& rt = engine::Runtime::Current();
    // The checks come before the first change, so a refused call leaves the scenes and the load
    // under way as they were.
    if (!rt.scenes.FindDesc(loadingSceneName)) {
        engine::Log::Error("loading", "unknown loading scene \"" + std::string(loadingSceneName) + "\"; nothing loaded");
        return;
    }
    if (!rt.scenes.FindDesc(levelName)) {
        engine::Log::Error("loading", "unknown level \"" + std::string(levelName) + "\"; nothing loaded");
        return;
    }
    if (IsLoading()) {
        // A second tap on a button that starts a ride would load the level twice over.
        engine::Log::Error("loading", "\"" + std::string(levelName) + "\" asked for while a level is loading; ignored");
        return;
    }
    LoadingScreenDriver* driver = Driver();
    if (!driver) {
        engine::SceneObject& o = engine::SceneObject::Create("LoadingScreen");
        // The loading scene replaces the loaded scenes below, and the driver has to outlive that
        // to follow the level.
        o.DontDestroyOnLoad();
        driver = &o.AddComponent<LoadingScreenDriver>();
    }
    rt.scenes.Load(loadingSceneName);
    // Queued behind the loading scene, so it builds while that one is on screen.
    driver->operation = rt.scenes.LoadAsync(levelName);
    driver->operation->SetAllowActivation(!holdActivation);
    driver->holdActivation = holdActivation;
    // Cleared for each load, so the event can be raised again for the next held level.
    driver->waitingRaised = false;
    engine::Log::Info("loading", "loading \"" + std::string(levelName) + "\" through \"" +
                                     std::string(loadingSceneName) + "\"");
}

int LoadingScreen::Progress() {
    const engine::AsyncOperation* op = Operation();
    if (!op) return 0;
    if (op->IsDone()) return op->Failed() ? 0 : 100;
    // Progress is scaled so that kSceneLoadedProgress reads as 100, which a held level shows too.
    // The small addend keeps rounding from costing a percent: 49.9999 still gives 50.
    const float percent = std::floor(op->Progress() / engine::kSceneLoadedProgress * 100.0f + 1e-3f);
    return std::clamp(static_cast<int>(percent), 0, 100);
}

bool LoadingScreen::IsLoading() {
    const engine::AsyncOperation* op = Operation();
    return op && !op->IsDone();
}

bool LoadingScreen::IsWaiting() {
    const LoadingScreenDriver* driver = Driver();
    const engine::AsyncOperation* op = Operation();
    // A non-null op implies a driver, so `driver` needs no test of its own. Once Activate has
    // allowed activation this turns false, even before the operation is done.
    return op && !op->IsDone() && driver->holdActivation && !op->AllowActivation() &&
           op->Progress() >= engine::kSceneLoadedProgress;
}

void LoadingScreen::Activate() {
    if (!IsWaiting()) return;
    Operation()->SetAllowActivation(true);
}

void LoadingScreenDriver::OnCreate() {
    if (!instance) instance = this;
}

void LoadingScreenDriver::OnDestroy() {
    // Only the driver that holds the slot clears it, so the end of a second one leaves the first
    // reachable.
    if (instance.Get() == this) instance.Reset();
}

void LoadingScreenDriver::Update() {
    if (waitingRaised || !LoadingScreen::IsWaiting()) return;
    // Set before the listeners run, so the event is already marked as raised if one of them leads
    // back here.
    waitingRaised = true;
    LoadingScreen::onLevelWaiting.Invoke();
}

}  // namespace packages::loading_screen
