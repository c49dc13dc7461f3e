/*
 * Copies the loading screen's progress into the slider on every update; if Start finds no slider,
 * it logs an error and Update does nothing.
 */
#include "game/frontend/ProgressBar.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "packages/loading_screen/LoadingScreen.h"

namespace game {

void ProgressBar::Start() {
    slider = GetComponent<engine::Slider>();
    if (!slider) engine::Log::Error("frontend", "ProgressBar on \"" + Object().Path() + "\" has no slider");
}

void ProgressBar::Update() {
    if (engine::Slider* s = slider.Get()) s->SetValue(static_cast<float>(packages::loading_screen::LoadingScreen::Progress()));
}

}  // namespace game
