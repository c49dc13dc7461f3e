#pragma once

// The day city with the real ride on top, its interface fitted to a window of a given shape.

#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "tests/support/RuntimeFixture.h"

namespace ridetest {

// A phone held sideways at 16:9 and at 20:9, in window pixels.
inline const engine::Vec2 kPhoneShapes[] = {engine::Vec2(1280.0f, 720.0f), engine::Vec2(2400.0f, 1080.0f)};

class RideUiFixture : public testsupport::RuntimeFixture {
protected:
    void TearDown() override {
        game::PlayerTriggerHandler::pickCustomer = false;
        game::GamePlayScript::clientRequirement.Reset();
        RuntimeFixture::TearDown();
    }
    // A ride in `mode` (0 free, 1 career), `window` pixels, past the start-up overlay.
    void StartRide(int mode, engine::Vec2 window = kPhoneShapes[0]) {
        content::RegisterAll(Rt());
        engine::Prefs().SetInt("Mode", mode);
        Rt().scenes.LoadNow("CityDay");
        Ui().SetWindowSize(window);
        Frames(10);
        ride = game::GamePlayScript::_instance.Get();
        ASSERT_NE(ride, nullptr);
        RunSeconds(1.5f);
    }
    engine::UiSystem& Ui() { return Rt().System<engine::UiSystem>(); }
    engine::SceneObject& One(const std::string& path) {
        std::vector<engine::SceneObject*> found = Rt().FindByPath(path);
        EXPECT_EQ(found.size(), 1u) << path;
        return *found.at(0);
    }
    engine::Vec2 CanvasSize() { return One("GamePlayCanvas").GetComponent<engine::Canvas>()->Size(); }
    // A finger on the object's middle, as a player presses it.
    void Tap(const std::string& path) {
        const engine::Vec2 at = One(path).GetComponent<engine::RectTransform>()->CanvasBounds().Center();
        Ui().PointerDown(3, at);
        Ui().PointerUp(3, at);
    }
    // The buttons a tap could reach now: on top where their middle lies.
    std::vector<engine::Button*> Reachable() {
        std::vector<engine::Button*> out;
        for (engine::Button* b : Rt().FindObjectsOfType<engine::Button>()) {
            if (!engine::UiSystem::EffectivelyInteractable(*b)) continue;
            const engine::Graphic* hit = Ui().HitTest(b->GetComponent<engine::RectTransform>()->CanvasBounds().Center());
            for (const engine::Transform* t = hit ? &hit->Object().transform : nullptr; t; t = t->Parent())
                if (&t->Object() == &b->Object()) out.push_back(b);
        }
        return out;
    }

    game::GamePlayScript* ride = nullptr;
};

}  // namespace ridetest
