/*
 * Builds the video player's screen in code and keeps it in step with the ad state held by
 * VideoAds. Ensure makes the object; OnCreate registers it and builds the tree, hidden. Update
 * then advances the VideoAds clock, shows or hides the screen, and copies the remaining time into
 * the bar, the time line and the two controls. The buttons call VideoAds directly, so the effect
 * of a press reaches the screen when Update next reads that state.
 */
#include "packages/video_ads/VideoAdsOverlay.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/Text.h"
#include "packages/video_ads/VideoAds.h"

namespace packages::video_ads {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kFrame{0.05f, 0.16f, 0.2f, 1.0f};
constexpr Vec4 kStage{0.09f, 0.3f, 0.36f, 1.0f};
constexpr Vec4 kAccent{0.2f, 0.85f, 0.75f, 1.0f};
constexpr Vec4 kControl{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vec4 kDim{0.75f, 0.9f, 0.9f, 1.0f};

// For decoration: raycastTarget is off, so the box takes no touches itself. A corner of half the
// side makes a disc, as with the 110 by 110 play mark and its radius of 55.
SceneObject& Box(SceneObject& parent, std::string name, Vec2 anchor, Vec2 size, Vec4 colour, float corner = 0.0f) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().Place(anchor, size);
    auto& image = o.AddComponent<engine::Image>();
    image.color = colour;
    image.cornerRadius = corner;
    image.raycastTarget = false;
    return o;
}

engine::Text& Label(SceneObject& parent, std::string name, std::string text, int size, Vec2 anchor, Vec2 box,
                    Vec4 colour = kText, engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().Place(anchor, box);
    auto& t = o.AddComponent<engine::Text>(std::move(text));
    t.fontSize = size;
    t.color = colour;
    t.alignment = alignment;
    t.raycastTarget = false;
    return t;
}

// A control in the top-right corner.
SceneObject& Control(SceneObject& parent, std::string name, std::string label, void (*press)()) {
    SceneObject& o = parent.CreateChild(std::move(name));
    // Skip and Close share this one spot, which works because Update never shows both at once.
    o.AddComponent<engine::RectTransform>().Place({1.0f, 1.0f}, {200.0f, 64.0f}, {-136.0f, -56.0f});
    auto& image = o.AddComponent<engine::Image>();
    image.color = kControl;
    image.cornerRadius = 32.0f;
    // The listener is a plain function pointer, so it holds no reference to this overlay that
    // could outlive it.
    o.AddComponent<engine::Button>().onClick.AddListener(press);
    Label(o, "Label", std::move(label), 28, Vec2(0.5f), {200.0f, 64.0f});
    return o;
}

}  // namespace

VideoAdsOverlay& VideoAdsOverlay::Ensure() {
    if (VideoAdsOverlay* overlay = instance.Get()) return *overlay;
    SceneObject& o = SceneObject::Create("VideoAdsOverlay");
    o.DontDestroyOnLoad();
    return o.AddComponent<VideoAdsOverlay>();
}

std::string VideoAdsOverlay::TimeLeftText(int millisecondsLeft) {
    // Adding 999 before dividing rounds up: 4001 ms gives 5 s and 1 ms gives 1 s, so zero appears
    // only when nothing is left. Negative input counts as zero.
    const int seconds = millisecondsLeft <= 0 ? 0 : (millisecondsLeft + 999) / 1000;
    const int rest = seconds % 60;
    // Minutes are not padded but seconds are: 65 s becomes "1:05".
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void VideoAdsOverlay::OnCreate() {
    // The first overlay keeps the registration; a later one still builds its tree but does not
    // replace it.
    if (!instance) instance = this;
    Build();
}

void VideoAdsOverlay::OnDestroy() {
    // Destroying an unregistered duplicate must not clear the reference to the registered one.
    if (instance.Get() == this) instance.Reset();
}

void VideoAdsOverlay::Build() {
    Object().AddComponent<engine::Canvas>().sortingOrder = kSortingOrder;
    SceneObject& screen = Object().CreateChild("VideoScreen");
    screen.AddComponent<engine::RectTransform>().StretchToParent();
    // Opaque, and it takes every touch meant for the game.
    screen.AddComponent<engine::Image>().color = kFrame;

    // The video's frame: a stage with the sponsor's card on it.
    SceneObject& stage = Box(screen, "Stage", {0.5f, 0.53f}, {960.0f, 360.0f}, kStage, 24.0f);
    SceneObject& play = Box(stage, "Play", {0.5f, 0.66f}, {110.0f, 110.0f}, kAccent, 55.0f);
    Label(play, "Mark", "\u25B6", 54, {0.54f, 0.5f}, {110.0f, 110.0f}, kStage);
    Label(stage, "Title", "Ride further with Pedal Pro", 48, {0.5f, 0.32f}, {900.0f, 64.0f}).bold = true;
    Label(stage, "Line", "Sponsored video", 28, {0.5f, 0.16f}, {900.0f, 40.0f}, kDim);

    // What has played, and what is left.
    Box(screen, "Track", {0.5f, 0.14f}, {960.0f, 12.0f}, kControl, 6.0f);
    // Same anchor and size as the track, so a full bar covers it exactly.
    SceneObject& played = Box(screen, "Played", {0.5f, 0.14f}, {960.0f, 12.0f}, kAccent, 6.0f);
    played_ = played.GetComponent<engine::Image>();
    played_->type = engine::ImageType::Filled;
    played_->fillMethod = engine::FillMethod::Horizontal;
    played_->SetFillAmount(0.0f);
    timeLeft_ = Label(screen, "TimeLeft", TimeLeftText(0), 26, {0.5f, 0.08f}, {960.0f, 36.0f}, kDim,
                      engine::TextAlignment::MiddleRight);

    // The controls keep clear of a notch.
    SceneObject& safe = screen.CreateChild("Controls");
    safe.AddComponent<engine::RectTransform>().StretchToParent();
    safe.AddComponent<engine::SafeAreaFitter>();
    SceneObject& badge = Box(safe, "Badge", {0.0f, 1.0f}, {64.0f, 36.0f}, kAccent, 8.0f);
    // Box places without an offset, so the badge is placed again, moved in from the corner.
    badge.GetComponent<engine::RectTransform>()->Place({0.0f, 1.0f}, {64.0f, 36.0f}, {72.0f, -56.0f});
    Label(badge, "Text", "Ad", 24, Vec2(0.5f), {64.0f, 36.0f}, kFrame).bold = true;
    skip_ = Control(safe, "Skip", "Skip video", &VideoAds::Skip);
    close_ = Control(safe, "Close", "Close", &VideoAds::Close);
    // Stays hidden until Update finds a video showing.
    screen.SetActive(false);
    screen_ = screen;
}

void VideoAdsOverlay::Update() {
    // Runs before the early returns, so the network's clock moves on even with no video on screen.
    // Unscaled time keeps it going while the game's time scale is zero.
    VideoAds::Advance(engine::Time::UnscaledDeltaTime());
    if (!screen_) return;
    const bool showing = VideoAds::IsShowing();
    screen_->SetActive(showing);
    if (!showing) return;
    const int left = VideoAds::MillisecondsLeft();
    // At least 1, so a length of zero cannot cause a division by zero below.
    const int length = std::max(VideoAds::LengthMilliseconds(), 1);
    // With 5000 ms left of 20000 the bar is filled to 0.75.
    if (played_) played_->SetFillAmount(1.0f - static_cast<float>(left) / static_cast<float>(length));
    if (timeLeft_) timeLeft_->text = TimeLeftText(left);
    // Skipping is offered until the video has played out; then only closing.
    if (skip_) skip_->SetActive(left > 0);
    if (close_) close_->SetActive(left <= 0);
}

}  // namespace packages::video_ads
