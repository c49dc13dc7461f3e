#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

// The stunt level's intro camera: its flight's timeline calls these to fade, count 3, 2, 1,
// go with a sound each, and hand over to the play camera.
class StartCamScript : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Controls;
    engine::Ref<engine::SceneObject> FadePanel;
    engine::Ref<engine::SceneObject> fadepanel2;
    engine::Ref<engine::SceneObject> c1;
    engine::Ref<engine::SceneObject> c2;
    engine::Ref<engine::SceneObject> c3;
    engine::Ref<engine::SceneObject> go;
    engine::Ref<engine::SceneObject> StartArrows;
    engine::Ref<engine::AudioSource> a1;
    engine::Ref<engine::AudioSource> a2;
    engine::Ref<engine::AudioSource> a3;
    engine::Ref<engine::AudioSource> gosound;

    void play3sound();
    void play2sound();
    void play1sound();
    void playgosound();
    void c2Active();
    void c1Active();
    void goActive();
    void hideAllCounts();
    void ActiveFadePanel();
    void HideFadePanel();
    void ActiveFadePanel2();
    void HideFadePanel2();
    // Ends the intro: the controls show and the level's clock starts; 1.5 s later the intro
    // camera goes.
    void HideCam();
};

// Placed before a jump: the vehicle passing slows time to 0.4 and swings the play camera to
// the side; ready again 2 s of game time later.
class SlomoCamScript : public engine::Behaviour {
public:
    static constexpr float kSlowScale = 0.4f;

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
