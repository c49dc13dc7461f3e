/*
 * Builds the daily rewards panel as a tree of scene objects and hands the pieces to a DailyRewards
 * component. Small helpers make centred blocks, labels and buttons, and the builder places them in
 * rows measured from the card's top or bottom edge. The tiles, button and note are stored in the
 * component, which later recolours them and rewrites their texts, so the colours given here are
 * only starting values. The panel is left inactive for the component's Start to show or keep
 * hidden.
 */
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/Text.h"
#include "packages/daily_rewards/DailyRewards.h"

namespace packages::daily_rewards {
namespace {

using engine::Vec2;
using engine::Vec4;

// The height is where the lowest rows meet: the note ends 428 below the top (410 + 18), and Claim
// starts 112 above the bottom (74 + 38), which on a 540 card is also 428 below the top. The width
// leaves 14 on each side of the 952 wide row of tiles.
constexpr Vec2 kMinCard{980.0f, 540.0f};
constexpr Vec2 kTile{124.0f, 196.0f};
// Measured between tile faces. The frames reach 4 into it from both sides, so 6 stays open between
// neighbouring frames.
constexpr float kTileGap = 14.0f;
constexpr float kFrame = 4.0f;  // the width of today's gold frame

// Every piece is centred on its anchor point (moved by `offset`), so rows line up by their middles.
engine::RectTransform& Centred(engine::SceneObject& o, Vec2 anchor, Vec2 size, Vec2 offset = Vec2(0.0f)) {
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.Place(anchor, size, offset);
    rect.pivot = Vec2(0.5f);
    return rect;
}

// Leaves raycastTarget as the image has it, so decorative blocks switch it off at the call, while
// the Claim and Close faces keep it to receive their clicks.
engine::Image& Block(engine::SceneObject& parent, std::string name, Vec2 anchor, Vec2 size, Vec4 colour,
                     Vec2 offset = Vec2(0.0f)) {
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    Centred(o, anchor, size, offset);
    auto& image = o.AddComponent<engine::Image>();
    image.color = colour;
    return image;
}

engine::Text& Label(engine::SceneObject& parent, std::string name, std::string text, int fontSize, Vec2 anchor,
                    Vec2 size, Vec4 colour, bool bold = false) {
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    Centred(o, anchor, size);
    auto& t = o.AddComponent<engine::Text>(std::move(text));
    t.fontSize = fontSize;
    t.bold = bold;
    t.color = colour;
    t.alignment = engine::TextAlignment::MiddleCenter;
    // Text lies over its button's face, so it must let touches through to the image beneath.
    t.raycastTarget = false;
    return t;
}

// The face needs a RectTransform already, as Block gives it, because the label copies its size
// from there. The label is a child centred on the face, so the two cover the same area.
engine::Button& ButtonOn(engine::Image& face, std::string label, int fontSize, Vec4 colour) {
    auto& button = face.Object().AddComponent<engine::Button>();
    auto& text = Label(face.Object(), "Label", std::move(label), fontSize, Vec2(0.5f),
                       face.Object().GetComponent<engine::RectTransform>()->sizeDelta, colour, true);
    text.wrap = false;
    return button;
}

// The finite tests matter for infinity, which would pass the minimum; NaN fails either way.
bool Usable(Vec2 size) { return std::isfinite(size.x) && std::isfinite(size.y) && size.x >= kMinCard.x && size.y >= kMinCard.y; }

}  // namespace

DailyRewards& BuildDailyRewardsPanel(engine::SceneObject& canvas, const DailyRewardsPanelDesc& desc) {
    Vec2 cardSize = desc.cardSize;
    if (!Usable(cardSize)) {
        engine::Log::Error("daily_rewards", "a card of " + std::to_string(cardSize.x) + " x " +
                                                std::to_string(cardSize.y) + " cannot hold the seven days; " +
                                                "using 1080 x 560");
        // Both sides are replaced even when only one is bad: 1200 x 500 becomes 1080 x 560. The
        // message above spells out these defaults, so change them together.
        cardSize = DailyRewardsPanelDesc{}.cardSize;
    }

    engine::SceneObject& root = canvas.CreateChild("DailyRewards");
    root.AddComponent<engine::RectTransform>().StretchToParent();
    // The backdrop dims the whole screen and takes every touch meant for the menu under it.
    engine::SceneObject& panel = root.CreateChild("Panel");
    panel.AddComponent<engine::RectTransform>().StretchToParent();
    panel.AddComponent<engine::Image>().color = desc.backdropColour;
    // Only the card goes under the fitted area; the backdrop stays on the panel itself, so it
    // still covers the screen beyond the safe area.
    engine::SceneObject& safe = panel.CreateChild("SafeArea");
    safe.AddComponent<engine::RectTransform>().StretchToParent();
    safe.AddComponent<engine::SafeAreaFitter>();

    engine::SceneObject& card = safe.CreateChild("Card");
    card.AddComponent<engine::RectTransform>().Place(Vec2(0.5f), cardSize);
    auto& cardImage = card.AddComponent<engine::Image>();
    cardImage.color = desc.cardColour;
    cardImage.cornerRadius = desc.cornerRadius;
    // Inside the rounded corners, so it never pokes out of the card.
    Block(card, "Accent", Vec2(0.5f, 1.0f), Vec2(cardSize.x - 2.0f * desc.cornerRadius, 6.0f), desc.accentColour,
          Vec2(0.0f, -12.0f))
        .raycastTarget = false;
    // Rows from the top, in reference pixels from the card's top edge.
    const float top = cardSize.y;
    // Turns a distance from the top into an anchor height, where 1 is the top edge and 0 the
    // bottom. On a 560 card the title's 60 gives 500 / 560, about 0.893.
    const auto rowAnchor = [&](float fromTop) { return Vec2(0.5f, (top - fromTop) / top); };
    // Narrower than the card, so the close button in its corner stays clear of them.
    Label(card, "Title", desc.title, 46, rowAnchor(60.0f), Vec2(cardSize.x - 280.0f, 64.0f), desc.textColour, true);
    Label(card, "Subtitle", desc.subtitle, 24, rowAnchor(116.0f), Vec2(cardSize.x - 280.0f, 36.0f), desc.dimColour);

    // The component sits on the root, not on the panel it switches, so hiding the panel does not
    // deactivate the object that has to show it again.
    auto& rewards = root.AddComponent<DailyRewards>();
    // Filled by position in the order Look declares its colours. All six have the same type, so a
    // swapped pair would compile and only show as wrong colours.
    rewards.look_ = {desc.tileColour, desc.accentColour, desc.claimedColour, desc.goldColour, desc.textColour,
                     desc.dimColour};
    engine::SceneObject& row = card.CreateChild("Days");
    // Seven tiles and the six gaps between them: 7 x 124 + 6 x 14 = 952.
    const float rowWidth = kTile.x * RewardCalendar::kDays + kTileGap * (RewardCalendar::kDays - 1);
    Centred(row, rowAnchor(268.0f), Vec2(rowWidth, kTile.y + 2.0f * kFrame));
    for (int i = 0; i < RewardCalendar::kDays; ++i) {
        // The tile's centre measured from the row's middle. The first lands at 62 - 476 = -414,
        // the fourth at 0 and the seventh at 414.
        const float x = (kTile.x + kTileGap) * static_cast<float>(i) + kTile.x * 0.5f - rowWidth * 0.5f;
        const std::string day = std::to_string(i + 1);
        // The frame is a block 4 larger on each side with the face as its child on top, so only a
        // thin border of it shows. It starts in the face's colour and so is invisible until
        // Refresh paints it gold.
        engine::Image& frame = Block(row, "Day" + day, Vec2(0.5f), kTile + Vec2(2.0f * kFrame), desc.tileColour,
                                     Vec2(x, 0.0f));
        frame.raycastTarget = false;
        frame.cornerRadius = desc.cornerRadius * 0.6f;
        engine::Image& face = Block(frame.Object(), "Face", Vec2(0.5f), kTile, desc.tileColour);
        face.raycastTarget = false;
        face.cornerRadius = desc.cornerRadius * 0.6f;
        DailyRewards::DayTile& tile = rewards.tiles_[static_cast<std::size_t>(i)];
        tile.frame = frame;
        tile.face = face;
        tile.day = Label(face.Object(), "Day", "Day " + day, 26, Vec2(0.5f, 0.84f), Vec2(kTile.x, 34.0f),
                         desc.textColour, true);
        tile.reward = Label(face.Object(), "Reward", desc.rewardLabels[static_cast<std::size_t>(i)], 24,
                            Vec2(0.5f, 0.5f), Vec2(kTile.x - 12.0f, 68.0f), desc.goldColour, true);
        tile.status = Label(face.Object(), "Status", "", 20, Vec2(0.5f, 0.14f), Vec2(kTile.x, 30.0f),
                            desc.textColour);
    }
    rewards.note_ = Label(card, "Note", "", 26, rowAnchor(410.0f), Vec2(cardSize.x - 120.0f, 36.0f), desc.textColour);

    engine::Image& claim = Block(card, "Claim", Vec2(0.5f, 0.0f), Vec2(300.0f, 76.0f), desc.accentColour,
                                 Vec2(0.0f, 74.0f));
    claim.cornerRadius = desc.cornerRadius;
    engine::Button& claimButton = ButtonOn(claim, "Claim", 34, desc.textColour);
    // The listener holds a reference and tests it on each click, so a click that finds no
    // component does nothing.
    claimButton.onClick.AddListener([ref = engine::Ref<DailyRewards>(rewards)] {
        if (DailyRewards* r = ref.Get()) r->Claim();
    });
    rewards.claimButton_ = claimButton;

    // Centred 56 in from the top right corner and 72 across, it reaches 92 in from the right edge.
    // The title and subtitle stop 140 short of that edge.
    engine::Image& close = Block(card, "Close", Vec2(1.0f), Vec2(72.0f), Vec4(0.24f, 0.27f, 0.34f, 1.0f),
                                 Vec2(-56.0f, -56.0f));
    close.sprite = "disc";
    ButtonOn(close, "\u2715", 34, desc.textColour).onClick.AddListener([ref = engine::Ref<DailyRewards>(rewards)] {
        if (DailyRewards* r = ref.Get()) r->Close();
    });

    // Right of Claim, in the same row: where a caller's own button lines up with it.
    engine::SceneObject& slot = card.CreateChild("ButtonSlot");
    // A third of the card's width to the right: on a 1080 card the slot runs from 210 to 510 off
    // the middle, clear of Claim, which ends at 150, and inside the card's edge at 540.
    Centred(slot, Vec2(0.5f, 0.0f), Vec2(300.0f, 76.0f), Vec2(cardSize.x / 3.0f, 74.0f));
    rewards.panel = panel;
    rewards.card = card;
    rewards.buttonSlot = slot;
    // Hidden until its first frame decides; a panel that is not due never flashes up.
    panel.SetActive(false);
    return rewards;
}

}  // namespace packages::daily_rewards
