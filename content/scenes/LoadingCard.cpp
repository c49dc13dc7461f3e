/*
 * Lays out the loading card shared by the loading screens and keeps its moving parts in step.
 * BuildLoadingCard draws the city, the heading with its bar, the pedicab, an optional prompt and
 * the tip, and returns handles to the parts a caller may need. The slider is the single source of
 * progress: whatever moves it triggers a listener that updates the percentage and the pedicab.
 * SceneLoaderScreen wraps the card in a template and adds a LoadProgressView, which feeds the
 * slider every frame.
 */
#include "content/scenes/LoadingCard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/scenes/LoadingArt.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "packages/scene_loader/SceneLoader.h"

namespace content {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;
using loading_art::Patch;

namespace {

constexpr Vec4 kTitle{0.99f, 0.8f, 0.2f, 1.0f};
constexpr Vec4 kInk{0.03f, 0.04f, 0.08f, 1.0f};
constexpr Vec4 kPanel{0.03f, 0.04f, 0.08f, 0.78f};
constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The strip along the top that holds the words and the bar, reference pixels.
constexpr float kHeadingHeight = 400.0f;

// The anchor, in the heading, of a point `pixels` below its top.
constexpr float Below(float pixels) { return 1.0f - pixels / kHeadingHeight; }

// For someone on their first rides.
constexpr std::array<const char*, 10> kTips = {
    "Stop in a waving customer's zone and stay still until the stop gauge is full: they walk over and climb in.",
    "Rolling out of a customer's zone empties the stop gauge. Brake, wait, and they come to you.",
    "Follow the route line to the destination before the ride timer runs out.",
    "Some passengers hate speed: riding fast with one of them on board costs 20 coins a time.",
    "Red means stop. Running a red light with a passenger who minds costs 20 coins.",
    "Crashes dent the pedicab, cost coins and upset your passenger. Give yourself room.",
    "Dented? Ride into a service station to repair. Running low? A gas station fills you up.",
    "Press M or tap the map to see the whole city, then tap a service station for the way there.",
    "Bumping into cars, cyclists and buses costs XP. Keep your distance in traffic.",
    "Keep out of the canal and away from the barriers: either ends the ride.",
};

// Starts on the last tip so that the first call to NextLoadingTip wraps round to the first: (9 +
// 1) % 10 is 0.
std::size_t gTip = kTips.size() - 1;

engine::Text& Words(SceneObject& parent, const char* name, std::string text, int size, Vec2 anchor, Vec2 box,
                    Vec4 colour, bool bold = false, engine::TextAlignment align = engine::TextAlignment::MiddleCenter) {
    SceneObject& o = parent.CreateChild(name);
    o.AddComponent<engine::RectTransform>().Place(anchor, box);
    auto& t = o.AddComponent<engine::Text>(std::move(text));
    t.fontSize = size;
    t.color = colour;
    t.bold = bold;
    t.alignment = align;
    t.raycastTarget = false;
    return t;
}

// A line of text over a darker copy of itself a few pixels down, readable on any sky.
engine::Text& Lettering(SceneObject& parent, const char* name, std::string text, int size, Vec2 anchor, Vec2 box,
                        Vec4 colour, bool bold) {
    SceneObject& holder = parent.CreateChild(name);
    holder.AddComponent<engine::RectTransform>().Place(anchor, box);
    // The shadow is made first so that the real text is drawn over it. It gets its own copy of the
    // words, so a later change to the returned text does not reach it.
    Words(holder, "Shadow", text, size, {0.5f, 0.5f}, box, {0.0f, 0.0f, 0.0f, 0.55f}, bold)
        .GetComponent<engine::RectTransform>()
        ->anchoredPosition = Vec2(3.0f, -4.0f);
    return Words(holder, "Text", std::move(text), size, {0.5f, 0.5f}, box, colour, bold);
}

}  // namespace

std::string NextLoadingTip() {
    gTip = (gTip + 1) % kTips.size();
    return kTips[gTip];
}

// Does not move on, so a card that follows another can repeat the tip already being read.
std::string CurrentLoadingTip() { return kTips[gTip]; }

LoadingCard BuildLoadingCard(SceneObject& parent, const LoadingCardDesc& desc) {
    const loading_art::Palette& palette = loading_art::PaletteFor(desc.night);
    SceneObject& root = parent.CreateChild("LoadingCard");
    root.AddComponent<engine::RectTransform>().StretchToParent();
    // The card takes every touch, so nothing under it is pressed while it shows.
    root.AddComponent<engine::Image>().color = palette.skyTop;
    loading_art::DrawCity(root, palette);

    // The words and the bar keep their spacing from the top whatever the screen's shape;
    // the picture below stretches.
    SceneObject& heading = root.CreateChild("Heading");
    auto& headingRect = heading.AddComponent<engine::RectTransform>();
    headingRect.anchorMin = Vec2(0.0f, 1.0f);
    headingRect.anchorMax = Vec2(1.0f, 1.0f);
    headingRect.pivot = Vec2(0.5f, 1.0f);
    headingRect.sizeDelta = Vec2(0.0f, kHeadingHeight);
    // Below turns pixels into an anchor: 60 pixels under the top of the 400 high heading is 1 - 60
    // / 400 = 0.85.
    Lettering(heading, "Title", "pedicab", 104, {0.5f, Below(60.0f)}, {900.0f, 130.0f}, kTitle, true);
    Lettering(heading, "Subtitle", desc.subtitle, 34, {0.5f, Below(178.0f)}, {900.0f, 50.0f}, kWhite, false);

    LoadingCard card;
    card.root = root;

    // The bar, with the percentage at its right end.
    SceneObject& bar = heading.CreateChild("ProgressBar");
    bar.AddComponent<engine::RectTransform>().Place({0.5f, Below(224.0f)}, {640.0f, 22.0f});
    // Adds 8 pixels in all, 4 on each side, which shows as a border round the track drawn over it.
    Patch(bar, "Frame", {0.0f, 0.0f}, {1.0f, 1.0f}, kInk).GetComponent<engine::RectTransform>()->sizeDelta = Vec2(8.0f);
    Patch(bar, "Track", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.2f, 0.23f, 0.3f, 1.0f});
    // Begins with no width; the slider takes it as its fill rectangle.
    SceneObject& fill = Patch(bar, "Fill", {0.0f, 0.0f}, {0.0f, 1.0f}, kTitle);
    Patch(fill, "Shine", {0.0f, 0.55f}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.25f});
    auto& slider = bar.AddComponent<engine::Slider>();
    // The bar is for show, so the player cannot drag it.
    slider.interactable = false;
    slider.fillRect = fill.GetComponent<engine::RectTransform>();
    // The range is the caller's choice. The listener below reads the normalized value, so it works
    // the same for a maximum of 1 or 100.
    slider.SetRange(0.0f, desc.barMaximum);
    slider.SetValueWithoutNotify(0.0f);
    card.bar = slider;
    engine::Text& percent = Words(heading, "Percent", "0%", 30, {0.5f, Below(224.0f)}, {120.0f, 44.0f}, kWhite, true,
                                  engine::TextAlignment::MiddleLeft);
    // Measured from the bar's centre. The 120 wide box then begins at 395 - 60 = 335, just past
    // the bar's right end at 320 and its frame.
    percent.GetComponent<engine::RectTransform>()->anchoredPosition = Vec2(395.0f, 0.0f);
    card.percent = percent;

    // The 0.1 must match the starting point in the listener, which is not run for the initial
    // value; otherwise the pedicab would jump at the first change.
    SceneObject& pedicab = loading_art::DrawPedicab(root, {0.1f, 0.035f});
    card.pedicab = pedicab;
    // The percentage and the pedicab follow the bar, whoever moves it.
    const engine::Ref<engine::Slider> barRef(slider);
    const engine::Ref<engine::Text> percentRef(percent);
    const engine::Ref<engine::RectTransform> rider(pedicab.GetComponent<engine::RectTransform>());
    // Captures handles, not references, because the listener runs long after this function and the
    // parts may be gone by then.
    slider.onValueChanged.AddListener([barRef, percentRef, rider](float) {
        if (!barRef) return;
        const float done = std::clamp(barRef->NormalizedValue(), 0.0f, 1.0f);
        // Rounds down so that 100% does not show early. The small addition rescues shares that
        // float arithmetic leaves just short of a whole percent: 28.9999 shows as 29%.
        if (percentRef) percentRef->text = std::to_string(static_cast<int>(std::floor(done * 100.0f + 1e-3f))) + "%";
        // Both anchors move together, which shifts the picture without stretching it: from 0.1 of
        // the width through 0.5 at half way to 0.9 at the end.
        if (rider) rider->anchorMin.x = rider->anchorMax.x = 0.1f + 0.8f * done;
    });

    if (!desc.prompt.empty()) {
        // Plain text that shows up against the sky: a panel behind it would show while it hides.
        SceneObject& prompt = Words(heading, "Prompt", desc.prompt, 34, {0.5f, Below(274.0f)}, {900.0f, 50.0f},
                                    desc.night ? kTitle : kInk, true)
                                  .Object();
        // Hidden until the caller decides to show it. With an empty prompt text `card.prompt`
        // stays unset, so callers test it first.
        prompt.SetActive(false);
        card.prompt = prompt;
    }

    // The tip, on a dark strip in the sky over the rooftops.
    SceneObject& tip = Patch(heading, "Tip", {0.5f, Below(340.0f)}, {0.5f, Below(340.0f)}, kPanel);
    tip.GetComponent<engine::RectTransform>()->sizeDelta = Vec2(980.0f, 70.0f);
    SceneObject& badge = Patch(tip, "Badge", {0.0f, 0.0f}, {0.0f, 1.0f}, kTitle);
    badge.GetComponent<engine::RectTransform>()->sizeDelta = Vec2(84.0f, 0.0f);
    // The pivot on its left edge makes the badge grow inwards from the strip's left end.
    badge.GetComponent<engine::RectTransform>()->pivot = Vec2(0.0f, 0.5f);
    Words(badge, "Label", "TIP", 26, {0.5f, 0.5f}, {84.0f, 60.0f}, kInk, true);
    // Shifted right to clear the badge: the 860 wide box runs from 112 to 972 in the 980 wide
    // strip, and the badge ends at 84.
    Words(tip, "Text", desc.tip, 24, {0.5f, 0.5f}, {860.0f, 64.0f}, kWhite, false, engine::TextAlignment::MiddleLeft)
        .GetComponent<engine::RectTransform>()
        ->anchoredPosition = Vec2(52.0f, 0.0f);
    return card;
}

void LoadProgressView::Update() {
    engine::Slider* slider = bar.Get();
    // Does nothing once the bar is gone or while no progress function has been set.
    if (!slider || !progress) return;
    slider->SetNormalizedValue(std::clamp(progress(), 0.0f, 1.0f));
}

engine::Template SceneLoaderScreen() {
    return engine::Template("LoadingScreen", [](SceneObject& root) {
        root.AddComponent<engine::RectTransform>().StretchToParent();
        using packages::scene_loader::SceneLoader;
        // Read when the template is instantiated, not when it is defined, so one template serves
        // whichever scene is being loaded.
        const std::string& scene = SceneLoader::SceneName();
        const bool city = scene == "CityDay" || scene == "CityNight";
        const LoadingCard card = BuildLoadingCard(
            root, {.subtitle = scene == "CityNight" ? "The city by night" : city ? "The city by day" : "Loading",
                   .night = scene == "CityNight",
                   .tip = NextLoadingTip()});
        // On the way into a ride the city's own card fills the rest of the bar.
        const float share = city ? kCityShareOfTheWay : 1.0f;
        auto& view = root.AddComponent<LoadProgressView>();
        view.bar = card.bar;
        // Progress is measured against the value that counts as loaded and capped at 1, then
        // scaled by `share`. For a city the bar therefore stops at kCityShareOfTheWay; for other
        // scenes it can fill. The lambda copies `share` because it runs after this function has
        // ended.
        view.progress = [share] { return share * std::min(SceneLoader::Progress() / engine::kSceneLoadedProgress, 1.0f); };
    });
}

}  // namespace content
