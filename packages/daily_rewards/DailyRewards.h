#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"
#include "engine/ui/UiEvent.h"
#include "packages/daily_rewards/RewardCalendar.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace packages::daily_rewards {

struct DailyRewardsPanelDesc;

// A seven-day calendar of daily rewards with its panel. It decides which day can be claimed
// (see RewardCalendar) and keeps the last claim under its own preference keys; the game pays
// the reward when onClaimPrize is raised.
//
// A stored value that is damaged (a date that is not "YYYY-MM-DD", a day outside 1 to 7, a
// value of the wrong type) writes one error line and counts as missing: a damaged date as no
// claim ever, so day 1 can be claimed; a damaged day with a good date as a streak that starts
// again at day 1, while that date still allows only one claim that day.
class DailyRewards : public engine::Behaviour {
public:
    inline static engine::Ref<DailyRewards> instance;
    // Raised with the day number 1 to 7 when the player claims a day, after the claim is stored.
    inline static engine::UiEvent<int> onClaimPrize;

    static constexpr const char* kLastClaimDateKey = "DailyRewards.LastClaimDate";  // text, "YYYY-MM-DD"
    static constexpr const char* kLastClaimedDayKey = "DailyRewards.LastClaimedDay";  // int, 1 to 7

    // The local calendar day (days since 1970-01-01); tests set their own.
    using Clock = std::function<int()>;
    // Replaces the clock; an empty one restores the local time zone's.
    static void SetClock(Clock clock);
    static int Today();

    // Built by BuildDailyRewardsPanel.
    engine::Ref<engine::SceneObject> panel;  // the dimmed backdrop with the card; shown and hidden
    engine::Ref<engine::SceneObject> card;   // the card, where a caller may add buttons of its own
    // An empty 300 x 76 rectangle on the card right of Claim, in its row: a caller's button made
    // under it and stretched to it lines up with Claim.
    engine::Ref<engine::SceneObject> buttonSlot;

    // 1 to 7, or 0 when nothing can be claimed today.
    int ClaimableDay() const;
    bool CanClaim() const { return ClaimableDay() != 0; }
    // Claims ClaimableDay() and raises onClaimPrize once with it; nothing (one log line) when none can be claimed.
    void Claim();
    // Hides the panel.
    void Close();
    // Shows the panel with the calendar as it stands.
    void Show();
    bool IsShown() const;
    // The stored record, with damaged values empty (reported once).
    ClaimRecord Record() const;

protected:
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend DailyRewards& BuildDailyRewardsPanel(engine::SceneObject&, const DailyRewardsPanelDesc&);

    struct DayTile {
        engine::Ref<engine::Image> frame;
        engine::Ref<engine::Image> face;
        engine::Ref<engine::Text> day;
        engine::Ref<engine::Text> reward;
        engine::Ref<engine::Text> status;
    };
    struct Look {
        engine::Vec4 tile, today, claimed, gold, text, dim;
    };

    void Refresh();

    std::array<DayTile, RewardCalendar::kDays> tiles_;
    engine::Ref<engine::Button> claimButton_;
    engine::Ref<engine::Text> note_;
    Look look_{};
    mutable bool damageReported_ = false;
};

// How the panel looks. Sizes are reference pixels; the card is centred in the canvas's safe area.
struct DailyRewardsPanelDesc {
    std::array<std::string, RewardCalendar::kDays> rewardLabels;  // "1000 coins", ...
    std::string title = "Daily Rewards";
    std::string subtitle = "Come back every day for a bigger reward";
    engine::Vec2 cardSize{1080.0f, 560.0f};  // at least 980 x 540, so the seven tiles fit
    engine::Vec4 backdropColour{0.0f, 0.0f, 0.0f, 0.6f};
    engine::Vec4 cardColour{0.11f, 0.13f, 0.17f, 1.0f};
    engine::Vec4 accentColour{0.95f, 0.55f, 0.15f, 1.0f};  // today's tile, the Claim button
    engine::Vec4 goldColour{1.0f, 0.84f, 0.2f, 1.0f};      // today's frame, rewards still to come
    engine::Vec4 claimedColour{0.25f, 0.7f, 0.35f, 1.0f};  // days already claimed
    engine::Vec4 tileColour{0.19f, 0.22f, 0.28f, 1.0f};    // days still to come
    engine::Vec4 textColour{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Vec4 dimColour{0.62f, 0.66f, 0.74f, 1.0f};
    float cornerRadius = 18.0f;  // reference pixels, of the card, the tiles and the Claim button
};

// Builds the panel under a screen-space canvas: seven day tiles in a row with their reward
// labels (claimed days ticked, today's highlighted, later ones dim), a "Claim" button and a close
// button. It shows itself before its first frame when a day can be claimed and stays hidden
// otherwise. Returns the component on the panel's root. The bottom row of the card holds Claim in
// its middle; `buttonSlot` marks the place for a caller's button beside it.
DailyRewards& BuildDailyRewardsPanel(engine::SceneObject& canvas, const DailyRewardsPanelDesc& desc);

}  // namespace packages::daily_rewards
