#include "content/scenes/MainMenuScene.h"

#include "content/ads/AdServices.h"
#include "content/sound/SoundManagerObject.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/SceneObject.h"
#include "game/persistence/DatabaseManager.h"
#include "game/sound/SoundManager.h"

namespace content {

engine::SceneDesc MainMenuSceneDesc() {
    return {.name = "_MainMenu", .buildIndex = 1, .build = [](engine::Scene&) {
                engine::SceneObject& db = engine::SceneObject::Create("DatabaseManager");
                db.AddComponent<game::DatabaseManager>();
                BuildSoundManager(engine::SceneObject::Create("SoundManager"));
                BuildAdServices(engine::SceneObject::Create("AdsManager"));
                engine::SceneObject& canvas = MakeCanvas("Canvas");
                MakePanel(canvas, "Background", {0.16f, 0.45f, 0.62f, 1.0f});
                MakeLabel(canvas, "Title", "pedicab", 80, {0.5f, 0.75f}, {900, 120});
                MakeLabel(canvas, "Subtitle", "Main menu", 40, {0.5f, 0.6f}, {900, 60});
                MakeButton(canvas, "TestSound", "Test sound", {0.5f, 0.35f}, {320, 80}, [] {
                    if (game::SoundManager::instance) game::SoundManager::instance->PlayButtonSound();
                });
                // Kept for screens of later menus; scripts check it stays hidden.
                MakeLabel(canvas, "Hidden", "", 20, {0.5f, 0.1f}, {100, 30}).SetActive(false);
            },
            .aliases = {"MainMenu"}};
}

}  // namespace content
