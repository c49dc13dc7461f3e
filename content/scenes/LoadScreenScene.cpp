/*
 * Builds the two loading scenes from one shared card. Both go through BuildLoadScreen, which lays
 * out the card and then attaches the components that work its bar and, in the second scene, its
 * prompt. They differ in name, build index and whether a prompt text is passed.
 */
#include "content/scenes/LoadScreenScene.h"

#include "content/scenes/LoadingCard.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/PressAnyKeyToContinue.h"
#include "game/frontend/ProgressBar.h"
#include "game/frontend/VehicleSelection.h"

namespace content {
namespace {

constexpr int kLoadScreenIndex = 20;
constexpr int kLoadScreenPressToContinueIndex = 21;

void BuildLoadScreen(bool pressToContinue) {
    engine::SceneObject& canvas = MakeCanvas("Canvas");
    const LoadingCard card = BuildLoadingCard(
        canvas, {.subtitle = "Getting the pedicab ready",
                 .night = game::VehicleSelection::nightenv,
                 // The loading-screen package counts in whole percent.
                 .barMaximum = 100.0f,
                 .tip = NextLoadingTip(),
                 .prompt = pressToContinue ? "Tap or press any key to continue" : ""});
    // Goes on the slider's own object, so the component and the bar it belongs to share one
    // object.
    card.bar->Object().AddComponent<game::ProgressBar>();
    // The card has a prompt only when its text was not empty, so the plain loading screen skips
    // this block. BuildLoadingCard leaves the prompt inactive.
    if (card.prompt) {
        // The prompt hides its own text until the level waits.
        card.prompt->SetActive(true);
        card.prompt->AddComponent<game::PressAnyKeyToContinue>();
    }
}

}  // namespace

engine::SceneDesc LoadScreenSceneDesc() {
    return {.name = "LoadScreen", .buildIndex = kLoadScreenIndex, .build = [](engine::Scene&) { BuildLoadScreen(false); }};
}

engine::SceneDesc LoadScreenPressToContinueSceneDesc() {
    return {.name = "LoadScreenPressToContinue", .buildIndex = kLoadScreenPressToContinueIndex,
            .build = [](engine::Scene&) { BuildLoadScreen(true); }};
}

}  // namespace content
