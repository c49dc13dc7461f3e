#include "content/sound/SoundManagerObject.h"

#include "content/sound/ClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/sound/SoundManager.h"

namespace content {
namespace {

engine::AudioSource& AddSource(engine::SceneObject& parent, std::string name, engine::AudioSourceDesc desc) {
    return parent.CreateChild(std::move(name)).AddComponent<engine::AudioSource>(std::move(desc));
}

}  // namespace

game::SoundManager& BuildSoundManager(engine::SceneObject& parent) {
    const ClipLibrary& clips = ClipLibrary::Shared();
    engine::Runtime& rt = engine::Runtime::Current();
    // The whole tree is placed at once, so the manager decides whether it stays
    // before any of its music can start.
    rt.BeginBuild();
    game::SoundManager& sm = parent.AddComponent<game::SoundManager>();
    // The ride's music plays from its creation; the menu stops it for its own, and a ride stops
    // it at its creation and starts it afresh at its first frame.
    sm.bgAudioSource = AddSource(parent, "BackgroundMusic",
                                 {.clip = clips.Get("RideMusic"), .volume = 0.5f, .loop = true, .playOnCreate = true});
    sm.stuntmodeSound = AddSource(parent, "StuntMusic", {.clip = clips.Get("StuntMusic"), .volume = 0.5f, .loop = true});
    sm.mainMenuSound = AddSource(parent, "MainMenuMusic", {.clip = clips.Get("MenuMusic"), .volume = 0.5f, .loop = true});
    sm.soundsAudioSource = AddSource(parent, "Effects", {.volume = 1.0f});
    sm.Horn = AddSource(parent, "Horn", {.clip = clips.Get("Horn"), .volume = 0.6f});

    sm.buttonClickClip = clips.Get("ButtonClick");
    sm.coinPopClip = clips.Get("CoinPop");
    sm.coinPickClip = clips.Get("CoinPick");
    sm.purchaseClip = clips.Get("Purchase");
    sm.levelCompleteClip = clips.Get("LevelComplete");
    sm.levelfailedClip = clips.Get("LevelFailed");
    sm.coinsCounting = clips.Get("CoinsCounting");
    sm.bipClip = clips.Get("Bip");
    sm.beepClip = clips.Get("Beep");
    sm.changePieceClip = clips.Get("ChangePiece");
    sm.cameraShutterClip = clips.Get("CameraShutter");
    sm.upgradeClip = clips.Get("Upgrade");
    sm.three = clips.Get("Three");
    sm.two = clips.Get("Two");
    sm.one = clips.Get("One");
    sm.go = clips.Get("Go");
    sm.MaleThanku = clips.Get("MaleThankYou");
    sm.FemaleThanku = clips.Get("FemaleThankYou");
    sm.MaleScream = clips.Get("MaleScream");
    sm.FemaleScream = clips.Get("FemaleScream");
    sm.CallTaxiMan = clips.Get("MaleCallTaxi");
    sm.CallTaxiFemale = clips.Get("FemaleCallTaxi");
    sm.SlowDownMale = clips.Get("MaleSlowDown");
    sm.SlowDownFemale = clips.Get("FemaleSlowDown");
    sm.CrazyMale = clips.Get("MaleCrazy");
    sm.CrazyFemale = clips.Get("FemaleCrazy");
    sm.checkpointSound = clips.Get("Checkpoint");
    rt.EndBuild();
    return sm;
}

}  // namespace content
