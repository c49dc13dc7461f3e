/*
 * Starts an asynchronous scene load and keeps a screen up until it is done. LoadScene makes the
 * overlay object when there is none, hands it the operation and has it show a screen; the
 * overlay's Update then polls that operation, moves the plain bar and removes the screen at the
 * end. The static queries read the same overlay through its instance reference and have an answer
 * ready when there is none.
 */
#include "packages/scene_loader/SceneLoader.h"

#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace packages::scene_loader {

namespace {

// A function-local static, built on first use. A template set during a load is picked up by the
// next Show, not by the screen already up.
engine::Template& Screen() {
    static engine::Template screen;
    return screen;
}

SceneLoaderOverlay* Overlay() { return SceneLoaderOverlay::instance.Get(); }

// Null before the first load. A finished operation stays here until the next load replaces it, so
// Progress keeps reading it.
engine::AsyncOperation* Operation() {
    SceneLoaderOverlay* overlay = Overlay();
    return overlay ? overlay->operation.get() : nullptr;
}

engine::SceneObject& Rectangle(engine::SceneObject& parent, const char* name, engine::Vec4 colour) {
    engine::SceneObject& o = parent.CreateChild(name);
    o.AddComponent<engine::RectTransform>().StretchToParent();
    o.AddComponent<engine::Image>().color = colour;
    return o;
}

// The package's own screen: a dark panel with a bar across the middle.
engine::Ref<engine::Slider> PlainScreen(engine::SceneObject& root) {
    root.AddComponent<engine::RectTransform>().StretchToParent();
    root.AddComponent<engine::Image>().color = {0.05f, 0.06f, 0.08f, 1.0f};
    engine::SceneObject& bar = root.CreateChild("Bar");
    bar.AddComponent<engine::RectTransform>().Place({0.5f, 0.5f}, {600.0f, 16.0f});
    Rectangle(bar, "Track", {0.2f, 0.22f, 0.26f, 1.0f}).GetComponent<engine::Image>()->raycastTarget = false;
    engine::SceneObject& fill = Rectangle(bar, "Fill", {0.9f, 0.9f, 0.92f, 1.0f});
    fill.GetComponent<engine::Image>()->raycastTarget = false;
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.interactable = false;
    slider.fillRect = fill.GetComponent<engine::RectTransform>();
    slider.SetValue(0.0f);
    return slider;
}

}  // namespace

void SceneLoader::SetScreen(engine::Template screen) { Screen() = std::move(screen); }

void SceneLoader::LoadScene(std::string_view sceneName) {
    engine::Runtime& rt = engine::Runtime::Current();
    // This check and the next come before anything is created or changed, so a refused call leaves
    // a running load and its screen alone.
    if (!rt.scenes.FindDesc(sceneName)) {
        engine::Log::Error("scene loader", "unknown scene \"" + std::string(sceneName) + "\"; nothing loaded");
        return;
    }
    if (IsLoading()) {
        engine::Log::Error("scene loader", "\"" + std::string(sceneName) + "\" asked for while a scene is loading; ignored");
        return;
    }
    SceneLoaderOverlay* overlay = Overlay();
    if (!overlay) {
        engine::SceneObject& o = engine::SceneObject::Create("SceneLoader");
        // The overlay has to outlive the scenes being replaced, since its Update takes the screen
        // down.
        o.DontDestroyOnLoad();
        o.AddComponent<engine::Canvas>().sortingOrder = kSortingOrder;
        overlay = &o.AddComponent<SceneLoaderOverlay>();
    }
    overlay->operation = rt.scenes.LoadAsync(sceneName);
    overlay->sceneName = std::string(sceneName);
    overlay->Show();
    engine::Log::Info("scene loader", "loading \"" + std::string(sceneName) + "\"");
}

bool SceneLoader::IsLoading() {
    const engine::AsyncOperation* op = Operation();
    return op && !op->IsDone();
}

float SceneLoader::Progress() {
    const engine::AsyncOperation* op = Operation();
    return op ? op->Progress() : 0.0f;
}

const std::string& SceneLoader::SceneName() {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    const SceneLoaderOverlay* overlay = Overlay();
    return overlay ? overlay->sceneName : none;
}

void SceneLoaderOverlay::OnCreate() {
    if (!instance) instance = this;
}

void SceneLoaderOverlay::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

void SceneLoaderOverlay::Show() {
    // A load can start after the last one is done but before Update has removed its screen; that
    // old screen goes first.
    if (engine::SceneObject* old = screen.Get()) engine::SceneObject::DestroyImmediate(*old);
    // A custom screen sets no bar, and Update drives whichever bar is held here.
    plainBar.Reset();
    const engine::Template& custom = Screen();
    if (custom) {
        screen = custom.InstantiateUnder(Object().transform);
    } else {
        engine::SceneObject& root = Object().CreateChild("Screen");
        plainBar = PlainScreen(root);
        screen = root;
    }
}

void SceneLoaderOverlay::Update() {
    if (!screen) return;
    if (!SceneLoader::IsLoading()) {
        // The new scene is active and drawn from this frame on.
        engine::SceneObject::Destroy(*screen);
        // Emptying the reference makes later frames return at the top until the next Show.
        screen.Reset();
        return;
    }
    if (engine::Slider* bar = plainBar.Get()) bar->SetNormalizedValue(SceneLoader::Progress());
}

}  // namespace packages::scene_loader
