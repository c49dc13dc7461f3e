/*
 * Describes the opening scene, whose objects are made only when the build lambda runs. A canvas
 * gets a coloured background with a title and a tagline, and a separate object carries the
 * game::SceneSwitch that ends the card.
 */
#include "content/scenes/StartScene.h"

#include "content/ui/UiBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/frontend/SceneSwitch.h"

namespace content {

engine::SceneDesc StartSceneDesc() {
    return {.name = "Splash", .buildIndex = 0, .build = [](engine::Scene&) {
                engine::SceneObject& canvas = MakeCanvas("Canvas");
                // Made before the labels, because later children of a canvas draw over earlier
                // ones.
                MakePanel(canvas, "Background", {0.98f, 0.80f, 0.20f, 1.0f});
                // Dark lettering: white on this yellow reads at 1.5:1, this ink at over 12:1.
                constexpr engine::Vec4 kInk{0.1f, 0.08f, 0.06f, 1.0f};
                MakeLabel(canvas, "Title", "pedicab", 104, {0.5f, 0.6f}, {900, 140}, kInk)
                    .GetComponent<engine::Text>()
                    ->bold = true;
                MakeLabel(canvas, "Tagline", "ride the city, carry the people", 32, {0.5f, 0.42f}, {900, 60}, kInk);
                engine::SceneObject& sw = engine::SceneObject::Create("SceneSwitch");
                // Raising this keeps the card up longer.
                sw.AddComponent<game::SceneSwitch>().time = 3;
            },
            .aliases = {}};
}

}  // namespace content
