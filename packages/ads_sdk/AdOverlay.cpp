#include "packages/ads_sdk/AdOverlay.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "packages/ads_sdk/InterstitialAd.h"
#include "packages/ads_sdk/MobileAds.h"
#include "packages/ads_sdk/RewardedAd.h"

namespace packages::ads_sdk {

namespace {

engine::Text& Label(engine::SceneObject& parent, std::string name, std::string text, int size, engine::Vec2 anchor,
                    engine::Vec2 box) {
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().Place(anchor, box);
    auto& t = o.AddComponent<engine::Text>(std::move(text));
    t.fontSize = size;
    t.alignment = engine::TextAlignment::MiddleCenter;
    t.raycastTarget = false;
    return t;
}

// A control of the advert on screen; the handle is taken when pressed, so an advert that has
// just ended is left alone.
// `offset` is from the screen's top-right corner.
template <typename Ad>
engine::SceneObject& Control(engine::SceneObject& parent, std::string name, std::string label, engine::Vec2 offset,
                             void (Ad::*press)()) {
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().Place({1.0f, 1.0f}, {220.0f, 70.0f}, offset);
    auto& image = o.AddComponent<engine::Image>();
    image.color = {0.25f, 0.25f, 0.28f, 1.0f};
    image.cornerRadius = 12.0f;
    o.AddComponent<engine::Button>().onClick.AddListener([press] {
        if (std::unique_ptr<Ad> ad = Ad::ShowingNow()) ((*ad).*press)();
    });
    Label(o, "Label", std::move(label), 30, {0.5f, 0.5f}, {220.0f, 70.0f});
    return o;
}

}  // namespace

AdOverlay& AdOverlay::Ensure() {
    if (AdOverlay* overlay = instance.Get()) return *overlay;
    engine::SceneObject& o = engine::SceneObject::Create("AdOverlay");
    o.DontDestroyOnLoad();
    return o.AddComponent<AdOverlay>();
}

std::string AdOverlay::CountdownText(int millisecondsLeft) {
    if (millisecondsLeft <= 0) return "Reward earned";
    const int seconds = (millisecondsLeft + 999) / 1000;
    return "Reward in " + std::to_string(seconds) + " s";
}

std::string AdOverlay::ClosingText(int millisecondsLeft) {
    if (millisecondsLeft <= 0) return "";
    const int seconds = (millisecondsLeft + 999) / 1000;
    return "Closes in " + std::to_string(seconds) + " s";
}

void AdOverlay::OnCreate() {
    if (!instance) instance = this;
    Build();
}

void AdOverlay::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

void AdOverlay::Build() {
    Object().AddComponent<engine::Canvas>().sortingOrder = kSortingOrder;
    engine::SceneObject& screen = Object().CreateChild("AdScreen");
    screen.AddComponent<engine::RectTransform>().StretchToParent();
    // Opaque enough to read as an advert, and it takes every touch meant for the game.
    screen.AddComponent<engine::Image>().color = {0.03f, 0.03f, 0.05f, 0.96f};
    // The advert's own card, under its texts.
    engine::SceneObject& card = screen.CreateChild("Card");
    card.AddComponent<engine::RectTransform>().Place({0.5f, 0.54f}, {900.0f, 320.0f});
    auto& cardImage = card.AddComponent<engine::Image>();
    cardImage.color = {0.13f, 0.15f, 0.21f, 1.0f};
    cardImage.cornerRadius = 24.0f;
    cardImage.raycastTarget = false;
    Label(screen, "Title", "Advertisement", 60, {0.5f, 0.66f}, {860.0f, 84.0f}).bold = true;
    body_ = Label(screen, "Body", kVideoBody, 32, {0.5f, 0.555f}, {860.0f, 60.0f});
    countdown_ = Label(screen, "Countdown", CountdownText(0), 40, {0.5f, 0.44f}, {600.0f, 60.0f});
    countdown_->color = {0.98f, 0.75f, 0.2f, 1.0f};
    skip_ = Control(screen, "Skip", "Skip", {-150.0f, -60.0f}, &RewardedAd::Skip);
    close_ = Control(screen, "Close", "Close", {-150.0f, -60.0f}, &RewardedAd::Close);
    // An interstitial's own close: it is there from the start, nothing is earned by waiting.
    closeInterstitial_ = Control(screen, "CloseAdvert", "Close", {-150.0f, -60.0f}, &InterstitialAd::Close);
    screen.SetActive(false);
    screen_ = screen;
}

void AdOverlay::Update() {
    // The overlay lives for the whole run, so it is what moves the SDK's frame clock.
    MobileAds::AdvanceFrame(engine::Time::UnscaledDeltaTime());
    if (!screen_) return;
    const std::unique_ptr<RewardedAd> video = RewardedAd::ShowingNow();
    // A video covers an interstitial: it is the one the player asked for.
    const std::unique_ptr<InterstitialAd> interstitial = video ? nullptr : InterstitialAd::ShowingNow();
    screen_->SetActive(video != nullptr || interstitial != nullptr);
    if (closeInterstitial_) closeInterstitial_->SetActive(interstitial != nullptr);
    if (interstitial) {
        if (body_) body_->text = kInterstitialBody;
        if (countdown_) countdown_->text = ClosingText(interstitial->MillisecondsLeft());
        if (skip_) skip_->SetActive(false);
        if (close_) close_->SetActive(false);
        return;
    }
    if (!video) return;
    const int left = video->MillisecondsLeft();
    if (body_) body_->text = kVideoBody;
    if (countdown_) countdown_->text = CountdownText(left);
    // Skipping is offered until the reward is due; then only closing, which pays.
    if (skip_) skip_->SetActive(left > 0);
    if (close_) close_->SetActive(left <= 0);
}

}  // namespace packages::ads_sdk
