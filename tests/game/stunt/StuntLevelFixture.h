/*
 * Gives the stunt tests a level they can build on demand. SetUp registers the two scenes but
 * creates no level, so a test can store preferences first and then call Build. Build wires up the
 * vehicle manager and the controller between BeginBuild and EndBuild, then runs one frame so that
 * both have started when it returns. After that, tests act through `level` and read results with
 * Shown, Text and Coins.
 */
#pragma once

// A small stunt level for the controller's tests: the controller with every panel and text it
// writes, a vehicle manager with a one-box vehicle, and "StuntLevel" and "_MainMenu" registered.
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/stunt/GameManagerScript.h"
#include "game/vehicle/VehicleManagerScript.h"
#include "tests/support/RuntimeFixture.h"

namespace stunttest {

class StuntLevelFixture : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Both scenes build nothing: the tests check that the right one is loaded, not what it
        // holds.
        Rt().scenes.Register({.name = "StuntLevel", .buildIndex = 5, .build = [](engine::Scene&) {}});
        Rt().scenes.Register({.name = "_MainMenu", .buildIndex = 1, .build = [](engine::Scene&) {}});
    }

    // Builds the level; `prefs` are stored first (the controller reads them when it starts).
    void Build() {
        // Everything up to EndBuild belongs to one build, so the references assigned after
        // AddComponent are in place before the first frame runs.
        Rt().BeginBuild();
        using engine::SceneObject;
        SceneObject& start = SceneObject::Create("CarStart");
        start.transform.SetPosition({0.0f, 1.0f, 0.0f});
        SceneObject& managerObject = SceneObject::Create("VehicleManager");
        auto& manager = managerObject.AddComponent<game::VehicleManagerScript>();
        manager.carStartPos = start;
        // The list takes a name and a function that fills in a root object. The vehicle itself is
        // made by the manager, and tests reach it through SelectedCar.
        manager.Cars.emplace_back("Box", [](SceneObject& root) {
            root.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 100.0f});
            root.AddComponent<engine::BoxCollider>();
        });
        SceneObject& o = SceneObject::Create("GameManager");
        level = o.AddComponent<game::GameManagerScript>();
        // Panels start inactive, so a panel that a test finds shown must have been opened since.
        // Each is a child of the controller's object.
        auto panel = [&](const char* name) -> engine::Ref<SceneObject> {
            SceneObject& p = o.CreateChild(name);
            p.SetActive(false);
            return p;
        };
        auto text = [&](const char* name) -> engine::Ref<engine::Text> { return o.CreateChild(name).AddComponent<engine::Text>(); };
        level->StartPoint = panel("StartPoint");
        level->Controls = panel("Controls");
        // The exception among the panels: the controls start visible so that tests can see them
        // being hidden when the level ends.
        level->Controls->SetActive(true);
        level->FadePanel = panel("FadePanel");
        level->CompletePanel = panel("CompletePanel");
        level->FailedPanel = panel("FailedPanel");
        level->PauseDialouge = panel("PauseDialouge");
        level->RateusPanel = panel("RateusPanel");
        level->completeimage = panel("completeimage");
        level->faildimage = panel("faildimage");
        level->chancePanel = panel("chancePanel");
        level->ResetVideoPanel = panel("ResetVideoPanel");
        level->passengerPickpanel = panel("passengerPickpanel");
        level->TimeText = text("TimeText");
        level->completeCoinsText = text("completeCoinsText");
        level->completeRewardText = text("completeRewardText");
        level->completeTotalCoinsText = text("completeTotalCoinsText");
        level->VideoCountText = text("VideoCountText");
        level->coinsPickText = text("coinsPickText");
        level->doubleCoinsButton = o.CreateChild("DoubleCoins").AddComponent<engine::Button>();
        level->resetBtn = o.CreateChild("Reset").AddComponent<engine::Button>();
        Rt().EndBuild();
        // Without this frame, values set at the start, such as the current level read from the
        // preferences, could not be checked right after Build.
        Frames(1);
    }

    // An unset reference counts as not shown. The object's own flag is read, not that of its
    // parents.
    bool Shown(const engine::Ref<engine::SceneObject>& o) const { return o && o->ActiveSelf(); }
    // The marker for an unset reference keeps it distinct from a text that is merely empty.
    std::string Text(const engine::Ref<engine::Text>& t) const { return t ? t->text : "<none>"; }
    // Reads the stored balance, not a text on a panel; an absent key counts as zero.
    int Coins() { return Rt().Prefs().GetInt("Coins", 0); }

    // Empty until Build has run, so a test must call that before using it. A later Build points it
    // at the new controller.
    engine::Ref<game::GameManagerScript> level;
};

}  // namespace stunttest
