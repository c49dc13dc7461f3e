/*
 * Gives the menu tests a complete menu scene made in code. BuildMenu() creates the objects, wires
 * them into the public fields of the menu components and returns handles to the same objects in a
 * MenuParts, so that tests can call and inspect them. MenuFixture registers it as the build step
 * of the scene "Menu", which means that loading the scene runs it and refills parts. The order is
 * register, load, run a frame, then use parts; RestartInMenu() repeats it for a new run.
 */
#pragma once

// The main menu's components on small panels of the tests' own, with the persistent
// services they talk to: the store accessor, the sound manager and the ad dispatcher.

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PulseAnimation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/Data_Nal.h"
#include "game/frontend/LevelSelectionHandler.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MainMenuScript.h"
#include "game/persistence/DatabaseManager.h"
#include "game/ride/GameConstants.h"
#include "game/sound/SoundManager.h"
#include "tests/support/RuntimeFixture.h"

namespace menutest {

using engine::Ref;
using engine::SceneObject;

// The new object belongs to the parent; the reference returned is for wiring. Passing false for
// active hides the panel from the start, so a test that later finds it active knows that something
// opened it.
inline SceneObject& Child(SceneObject& parent, const std::string& name, bool active = true) {
    SceneObject& o = parent.CreateChild(name);
    o.SetActive(active);
    return o;
}

inline engine::Button& ButtonUnder(SceneObject& parent, const std::string& name) {
    SceneObject& o = parent.CreateChild(name);
    o.AddComponent<engine::RectTransform>();
    return o.AddComponent<engine::Button>();
}

// A header counter: its first child carries the text.
inline SceneObject& Counter(SceneObject& parent, const std::string& name) {
    SceneObject& o = parent.CreateChild(name);
    // BuildMenu() fetches the coin text through child 0, so this must stay the first child.
    o.CreateChild("Count").AddComponent<engine::Text>();
    return o;
}

// A two-look toggle: child 0 off, child 1 on.
inline SceneObject& Toggle(SceneObject& parent, const std::string& name) {
    SceneObject& o = parent.CreateChild(name);
    // The order of creation gives the child index, so swapping these two lines would swap the
    // looks.
    o.CreateChild("Off");
    o.CreateChild("On");
    return o;
}

// Handles to what BuildMenu() made. They are empty until the scene is loaded and are replaced as a
// whole by each load. Some name the same object: exit and quit are both the panel "Exit".
struct MenuParts {
    Ref<game::MainMenu> menu;
    Ref<game::MainMenuScript> script;
    Ref<game::LevelSelectionHandler> modes;
    Ref<SceneObject> mainPanel, modeScreen, selection, settings, store, watchVideo, exit, header, policy, quit;
    Ref<SceneObject> sound, music, graphics;
    Ref<engine::Text> coins;
    Ref<engine::Button> doubleReward;
    Ref<SceneObject> modePanel, missionPanel, testPanel, missionRow, testRow, left, right;
    Ref<SceneObject> careerBuy, missionBuy, testBuy;
    Ref<engine::Button> careerButton, missionButton, testButton;
    Ref<engine::AudioSource> menuMusic, rideMusic;
};

// Builds the services and the menu under one canvas; the mode screen starts hidden.
inline MenuParts BuildMenu() {
    MenuParts p;
    // The services are created ahead of the menu, so they are already in the scene when its
    // components start.
    SceneObject::Create("DatabaseManager").AddComponent<game::DatabaseManager>();
    SceneObject& soundObject = SceneObject::Create("SoundManager");
    auto& sound = soundObject.AddComponent<game::SoundManager>();
    sound.bgAudioSource = soundObject.CreateChild("Ride").AddComponent<engine::AudioSource>();
    sound.mainMenuSound = soundObject.CreateChild("Menu").AddComponent<engine::AudioSource>();
    // Both music sources get a clip with samples in it, so that IsPlaying() can tell which of them
    // the menu chose.
    sound.mainMenuSound->SetClip(engine::MakeClip("menu", std::vector<float>(44100, 0.1f)));
    sound.bgAudioSource->SetClip(engine::MakeClip("ride", std::vector<float>(44100, 0.1f)));
    // Looping keeps the ride's music going however many frames a test runs, so it falls silent
    // only if something stops it.
    sound.bgAudioSource->SetLoop(true);
    // Playing before the menu opens, as after a ride; the menu has to silence it.
    sound.bgAudioSource->Play();
    sound.soundsAudioSource = soundObject.CreateChild("Effects").AddComponent<engine::AudioSource>();
    p.menuMusic = sound.mainMenuSound;
    p.rideMusic = sound.bgAudioSource;
    SceneObject::Create("Ads").AddComponent<game::Data_Nal>();

    SceneObject& canvas = SceneObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    SceneObject& controller = SceneObject::Create("Menu");
    auto& menu = controller.AddComponent<game::MainMenu>();
    auto& script = controller.AddComponent<game::MainMenuScript>();
    p.menu = menu;
    p.script = script;

    SceneObject& header = Child(canvas, "Header");
    SceneObject& coins = Counter(header, "Coins");
    script._COINSobject = coins;
    script._XPobject = Counter(header, "XP");
    script.headerPannel = header;
    // The menu holds the text itself, while the script holds the counter object around it. Both
    // lead to the same "Coins" counter.
    menu.coinsText = coins.transform.Child(0).Object().GetComponent<engine::Text>();
    p.coins = menu.coinsText;
    p.header = header;

    // The chained assignments here and below put one object into both the component's field and
    // the handle, so a test sees the very panel that the component switches.
    p.mainPanel = script._MMobject = Child(canvas, "MainPanel");
    SceneObject& modeScreen = Child(canvas, "ModeScreen", false);
    p.modeScreen = script._LSSobject = modeScreen;
    p.selection = script.selectionPannel = Child(canvas, "Vehicles", false);
    p.settings = script.settingsPannel = Child(canvas, "Settings", false);
    // The menu and the script share the settings, store and exit panels: what one of them opens,
    // the other sees as open.
    menu.settingsPanel = script.settingsPannel;
    p.store = script.storePannel = Child(canvas, "Store", false);
    menu.storePanel = script.storePannel;
    p.watchVideo = script.watchVideoStore = Child(canvas, "WatchVideo", false);
    p.exit = script.exitPannel = Child(canvas, "Exit", false);
    p.quit = menu.quitPanel = script.exitPannel;
    // Starts hidden, so finding it active after the first start shows that the menu asked for
    // consent.
    p.policy = menu.policyPanel = Child(canvas, "Policy", false);
    p.sound = script.soundPannel = Toggle(*script.settingsPannel, "Sound");
    p.music = script.musicPannel = Toggle(*script.settingsPannel, "Music");
    SceneObject& graphics = Child(*script.settingsPannel, "Graphics");
    // Three buttons, "Quality0" to "Quality2", whose numbers equal their child indexes.
    for (int i = 0; i < 3; ++i) ButtonUnder(graphics, "Quality" + std::to_string(i));
    p.graphics = script.graphicPannel = graphics;
    engine::Button& twice = ButtonUnder(canvas, "DoubleReward");
    // Sits on the button's own object, because the tests look it up with GetComponent on
    // doubleReward.
    twice.Object().AddComponent<engine::PulseAnimation>();
    p.doubleReward = menu.doubleRewardBtn = twice;

    // The mode screen.
    auto& modes = modeScreen.AddComponent<game::LevelSelectionHandler>();
    // The handler lives on the mode screen itself, which is hidden until something activates it.
    p.modes = modes;
    SceneObject& modePanel = Child(modeScreen, "Modes");
    p.modePanel = modes.modeSelectionPannel = modePanel;
    p.careerButton = modes.careerMode = ButtonUnder(modePanel, "Career");
    p.missionButton = modes.missionMode = ButtonUnder(modePanel, "Missions");
    p.testButton = modes.drivingTestMode = ButtonUnder(modePanel, "Tests");
    p.careerBuy = modes.careerUnlockButton = Child(modePanel, "BuyCareer");
    p.missionBuy = modes.missionUnlockButton = Child(modePanel, "BuyMissions");
    p.testBuy = modes.drivingTestUnlockButton = Child(modePanel, "BuyTests");
    SceneObject& missionPanel = Child(modeScreen, "MissionPanel", false);
    p.missionPanel = modes.missionSelectionPannel = missionPanel;
    SceneObject& row = Child(missionPanel, "Row");
    row.AddComponent<engine::RectTransform>();
    // The names count from 1 but the child indexes from 0: "Mission1" is child 0 and "Mission5" is
    // child 4.
    for (int i = 1; i <= 5; ++i) ButtonUnder(row, "Mission" + std::to_string(i));
    p.missionRow = modes.missionPannel = row;
    // The arrows are wired as whole objects rather than as buttons, so the handle's ActiveSelf()
    // shows whether an arrow is on view.
    p.left = modes.missionLeftBtn = ButtonUnder(missionPanel, "Left").Object();
    p.right = modes.missionRightButton = ButtonUnder(missionPanel, "Right").Object();
    SceneObject& testPanel = Child(modeScreen, "TestPanel", false);
    p.testPanel = modes.drivingTestPannel = testPanel;
    SceneObject& testRow = Child(testPanel, "Row");
    // As in the mission row, "Test1" is child 0 and "Test3" is child 2.
    for (int i = 1; i <= 3; ++i) ButtonUnder(testRow, "Test" + std::to_string(i));
    // A handle for the tests; the handler is given the panel around this row, not the row.
    p.testRow = testRow;
    return p;
}

// A runtime whose scene "Menu" is BuildMenu(); "_GamePlay", "CityDay" and "CityNight" are empty scenes.
class MenuFixture : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The mode is static and outlives a test, so each one starts from career mode whatever the
        // one before it chose.
        game::GameConstants::currentMode = game::GameConstants::kCareerMode;
        RegisterScenes();
    }
    // Scenes are registered with the current runtime, so this has to run again after each restart
    // and before any load.
    void RegisterScenes() {
        // The build step captures the fixture and writes into its parts, so every load of "Menu"
        // replaces the handles of the load before.
        Rt().scenes.Register({.name = "Menu", .buildIndex = 1, .build = [this](engine::Scene&) { parts = BuildMenu(); }});
        // Empty scenes under the names a menu action may load, so that such a load finds its
        // target.
        for (const char* name : {"_GamePlay", "CityDay", "CityNight", "LoadScreen", "game"})
            Rt().scenes.Register({.name = name, .buildIndex = -1, .build = [](engine::Scene&) {}});
    }
    // A new run on the same data folder, back in the menu.
    void RestartInMenu() {
        // The order matters: the new run has no scenes until they are registered, and handles
        // taken from parts before the restart belong to the old run.
        Restart();
        RegisterScenes();
        OpenMenu();
    }
    void OpenMenu() {
        Rt().scenes.LoadNow("Menu");
        // The frame lets the new components start and update once; without it a test would see the
        // panels as BuildMenu() left them.
        Frames(1);
    }
    // Asks for the store on each call instead of keeping a reference, so it also serves the run
    // after a restart.
    static engine::PreferenceStore& Store() { return engine::Prefs(); }
    MenuParts parts;
};

}  // namespace menutest
