/*
 * Keeps a seven-day reward streak in the preference store and paints it on the panel. Record turns
 * the stored date and day into a checked ClaimRecord, RewardCalendar works out from it and today's
 * date which day is due, and Refresh paints the tiles, button and note from the same answer. Claim
 * stores the new date and day, repaints, and only then tells the listeners. Without a preference
 * store the due day is 0, so nothing can be claimed.
 */
#include "packages/daily_rewards/DailyRewards.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace packages::daily_rewards {
namespace {

constexpr const char* kCategory = "daily_rewards";

// Held in a function-local static, so it is constructed on first use, however early SetClock or
// Today is called. It starts empty, which Today reads as the local date.
DailyRewards::Clock& CurrentClock() {
    static DailyRewards::Clock clock;
    return clock;
}

// Null when there is no runtime or the runtime has no preferences, so callers test the result
// before using it. It is looked up on each call and not kept.
engine::PreferenceStore* Store() {
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    return runtime && runtime->HasPrefs() ? &runtime->Prefs() : nullptr;
}

}  // namespace

void DailyRewards::SetClock(Clock clock) { CurrentClock() = std::move(clock); }

int DailyRewards::Today() {
    const Clock& clock = CurrentClock();
    return clock ? clock() : RewardCalendar::LocalToday();
}

void DailyRewards::OnCreate() {
    if (!instance) instance = this;
}

// Resets the shared reference only if it points here, so destroying a second component leaves the
// first one registered.
void DailyRewards::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

void DailyRewards::Start() {
    if (!Store()) engine::Log::Error(kCategory, "this run has no preference store, so no day can be claimed");
    if (CanClaim()) Show();
    else Close();
}

ClaimRecord DailyRewards::Record() const {
    ClaimRecord record;
    const engine::PreferenceStore* prefs = Store();
    if (!prefs) return record;
    using Type = engine::PreferenceStore::Type;
    std::string damaged;
    if (prefs->HasKey(kLastClaimDateKey)) {
        if (prefs->TypeOf(kLastClaimDateKey) == Type::Text)
            record.lastClaimDate = RewardCalendar::ParseDate(prefs->GetString(kLastClaimDateKey));
        // Reached with the key present, so an empty date here means the wrong type or text that
        // did not parse. A missing key is the normal first run and is not reported.
        if (!record.lastClaimDate) damaged = kLastClaimDateKey;
    }
    if (prefs->HasKey(kLastClaimedDayKey)) {
        // A value of the wrong type becomes 0, which the range check below rejects along with
        // numbers such as 8.
        const int day = prefs->TypeOf(kLastClaimedDayKey) == Type::Int ? prefs->GetInt(kLastClaimedDayKey) : 0;
        if (day >= 1 && day <= RewardCalendar::kDays) record.lastClaimedDay = day;
        else damaged += (damaged.empty() ? "" : " and ") + std::string(kLastClaimedDayKey);
    }
    // The flag is mutable because this const method runs on each query and repaint; without it the
    // same error would be logged every time.
    if (!damaged.empty() && !damageReported_) {
        damageReported_ = true;
        engine::Log::Error(kCategory, "the stored " + damaged + " is damaged; the streak starts again");
    }
    return record;
}

int DailyRewards::ClaimableDay() const {
    // Without this test the empty record would read as a player who has never claimed, and day 1
    // would be offered with nowhere to store the claim.
    if (!Store()) return 0;
    return RewardCalendar::ClaimableDay(Record(), Today());
}

void DailyRewards::Claim() {
    // One reading of the clock, so a claim made at midnight is for one date throughout.
    const int today = Today();
    const int day = Store() ? RewardCalendar::ClaimableDay(Record(), today) : 0;
    if (day == 0) {
        engine::Log::Info(kCategory, "nothing to claim today");
        return;
    }
    // A nonzero day means the store was found above, so the dereference has a target.
    engine::PreferenceStore& prefs = *Store();
    // Stored before anyone is told, so a listener that asks again (or claims again) sees it claimed.
    prefs.SetString(kLastClaimDateKey, RewardCalendar::FormatDate(today));
    prefs.SetInt(kLastClaimedDayKey, day);
    engine::Log::Info(kCategory, "claimed day " + std::to_string(day));
    Refresh();
    // Raised last, after the repaint, so a listener that closes the panel or claims again meets
    // finished state.
    onClaimPrize.Invoke(day);
}

void DailyRewards::Show() {
    Refresh();
    if (panel) panel->SetActive(true);
}

void DailyRewards::Close() {
    if (panel) panel->SetActive(false);
}

bool DailyRewards::IsShown() const { return panel && panel->ActiveSelf(); }

void DailyRewards::Refresh() {
    // The record and the date are each read once for the whole repaint, so tiles, button and note
    // describe the same day.
    const ClaimRecord record = Record();
    const int today = Today();
    const int claimable = Store() ? RewardCalendar::ClaimableDay(record, today) : 0;
    const int claimed = RewardCalendar::ClaimedDaysShown(record, today);
    for (int i = 0; i < RewardCalendar::kDays; ++i) {
        const DayTile& tile = tiles_[static_cast<std::size_t>(i)];
        const int day = i + 1;
        // With claimed 2 and claimable 3, days 1 and 2 are ticked, day 3 is highlighted and days 4
        // to 7 keep the dim look set below.
        const bool isClaimed = day <= claimed;
        const bool isToday = day == claimable;
        engine::Vec4 face = look_.tile;
        engine::Vec4 text = look_.dim;
        // Rewards still to come use the gold at 0.8 brightness with alpha untouched: the default
        // 1.0, 0.84, 0.2 becomes 0.8, 0.672, 0.16.
        engine::Vec4 reward = look_.gold * engine::Vec4(0.8f, 0.8f, 0.8f, 1.0f);
        std::string status;
        if (isClaimed) {
            face = look_.claimed;
            text = reward = look_.text;
            status = "\u2713 Claimed";
        } else if (isToday) {
            face = look_.today;
            text = reward = look_.text;
            status = "Today";
        }
        if (tile.face) tile.face->color = face;
        // Today's tile wears a gold frame; the others a frame of their own face colour.
        if (tile.frame) tile.frame->color = isToday ? look_.gold : face;
        if (tile.day) tile.day->color = text;
        if (tile.reward) tile.reward->color = reward;
        if (tile.status) {
            tile.status->text = status;
            tile.status->color = text;
        }
    }
    if (claimButton_) claimButton_->interactable = claimable != 0;
    if (note_) {
        // With nothing due and 4 days claimed the note names day 5; at 7 there is no next day in
        // this week, so that case is tested before the sum.
        if (claimable != 0) note_->text = "Day " + std::to_string(claimable) + " is ready to claim";
        else if (claimed >= RewardCalendar::kDays) note_->text = "Week complete! A new week starts tomorrow";
        else note_->text = "Come back tomorrow for day " + std::to_string(claimed + 1);
    }
}

}  // namespace packages::daily_rewards
