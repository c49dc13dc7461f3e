/*
 * Waits for the loading screen to report that the level is ready, then lets a key press activate
 * it. Start subscribes to the event and OnDestroy unsubscribes; in between, OnLevelWaiting shows
 * the prompt and sets the flag that Update polls. A missing text is only logged, and the key press
 * still works without it.
 */
#include "game/frontend/PressAnyKeyToContinue.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "packages/loading_screen/LoadingScreen.h"

namespace game {

using packages::loading_screen::LoadingScreen;

void PressAnyKeyToContinue::Start() {
    text = GetComponent<engine::Text>();
    if (text) text->SetEnabled(false);
    else engine::Log::Error("frontend", "PressAnyKeyToContinue on \"" + Object().Path() + "\" has no text");
    // The listener captures a Ref and tests it before use, rather than relying on a raw `this`.
    const engine::Ref<PressAnyKeyToContinue> self(this);
    listener_ = LoadingScreen::onLevelWaiting.AddListener([self] {
        if (PressAnyKeyToContinue* prompt = self.Get()) prompt->OnLevelWaiting();
    });
}

void PressAnyKeyToContinue::OnDestroy() {
    // The event outlives every loading scene.
    if (listener_) LoadingScreen::onLevelWaiting.RemoveListener(listener_);
    listener_ = 0;
}

void PressAnyKeyToContinue::OnLevelWaiting() {
    if (engine::Text* t = text.Get()) t->SetEnabled(true);
    sceneIsReady = true;
}

void PressAnyKeyToContinue::Update() {
    // Input counts only once the flag is set, so a key pressed while the level is still loading
    // does not let it in.
    if (sceneIsReady && engine::Runtime::Current().input.AnyKeyDown()) LoadingScreen::Activate();
}

}  // namespace game
