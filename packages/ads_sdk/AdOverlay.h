#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace packages::ads_sdk {

// The full-screen overlay of the SDK's adverts, as it draws them over the game. A rewarded
// video has a countdown to the reward, a skip control, and a close control once the countdown
// is out; an interstitial has a close control from the start and the time until it closes by
// itself. It covers every canvas of the game while an advert shows and is hidden otherwise.
class AdOverlay : public engine::Behaviour {
public:
    inline static engine::Ref<AdOverlay> instance;

    static constexpr int kSortingOrder = 10000;  // above every canvas of the game

    // The overlay, made on first use on an object that survives scene loads.
    static AdOverlay& Ensure();

    // The countdown's text for `millisecondsLeft`: whole seconds, rounded up.
    static std::string CountdownText(int millisecondsLeft);
    // An interstitial's line for `millisecondsLeft` until it closes itself; empty for none.
    static std::string ClosingText(int millisecondsLeft);

    static constexpr const char* kVideoBody = "A sponsored video is playing";
    static constexpr const char* kInterstitialBody = "A word from our sponsor";

    void Update() override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Build();

    engine::Ref<engine::SceneObject> screen_;
    engine::Ref<engine::Text> body_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::SceneObject> skip_;
    engine::Ref<engine::SceneObject> close_;
    engine::Ref<engine::SceneObject> closeInterstitial_;
};

}  // namespace packages::ads_sdk
