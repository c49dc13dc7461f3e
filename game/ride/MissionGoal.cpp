/*
 * Runs a mission as a chain of legs, each pairing a customer point with a drop point taken from
 * the mission's layout. Begin builds the legs and starts the first; CustomerPicked and
 * CustomerDelivered then move the mission on, until the last delivery passes it with the summed
 * fares. The pair carrying_ and waiting_ tells the phases of a leg apart: a customer is waiting,
 * or one is on board. Update works in the waiting phase, where it replaces a lost customer and
 * restores the route line. The clock is held from Begin until ObjectiveConfirmed.
 */
#include "game/ride/MissionGoal.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/DrawMapPath.h"
#include "game/ride/GamePlayScript.h"
#include "game/ride/SpawnHandler.h"
#include "game/ride/TimerScript.h"

namespace game {

namespace {

// Both tables are indexed by level minus one, so mission 3 pays 300 coins and 200 XP.
constexpr std::array<int, MissionGoal::kMissions> kRewardCoins{150, 250, 300, 400, 600};
constexpr std::array<int, MissionGoal::kMissions> kRewardXp{100, 150, 200, 250, 400};
// Customers wait at zones with the first nine templates, as in a career ride.
constexpr int kWaitingTemplates = 9;

}  // namespace

std::string MissionGoal::LevelName() const { return "Mission " + std::to_string(Level()); }

// The clamp keeps the index inside the table for a level out of range: 0 reads the first entry and
// 9 the fifth.
int MissionGoal::RewardCoins() const { return kRewardCoins[static_cast<std::size_t>(std::clamp(Level(), 1, kMissions) - 1)]; }

int MissionGoal::RewardXp() const { return kRewardXp[static_cast<std::size_t>(std::clamp(Level(), 1, kMissions) - 1)]; }

// Checks the level, the layout and its points before touching any member, so a false return leaves
// the goal's own state as it was. The missions list is indexed by the level itself, unlike the
// reward tables, so mission 5 needs at least six entries.
bool MissionGoal::Begin(int level) {
    SpawnHandler* spawner = Spawner();
    if (!spawner || level < 1 || level > kMissions || level >= static_cast<int>(spawner->missions.size()) ||
        !spawner->missions[static_cast<std::size_t>(level)]) {
        engine::Log::Error("ride", "no layout for mission " + std::to_string(level));
        return false;
    }
    engine::SceneObject& layout = *spawner->missions[static_cast<std::size_t>(level)];
    // The layout pairs its customer points and drop points in order.
    std::vector<engine::Ref<engine::SceneObject>> points, drops;
    for (engine::Transform* child : layout.transform.Children()) {
        if (child->Object().CompareTag("Customer")) points.emplace_back(child->Object());
        else if (child->Object().CompareTag("ReachPoint")) drops.emplace_back(child->Object());
    }
    if (points.empty() || points.size() != drops.size()) {
        engine::Log::Error("ride", "mission " + std::to_string(level) + " has " + std::to_string(points.size()) +
                                       " customer points and " + std::to_string(drops.size()) + " drop points");
        return false;
    }
    // Drops the legs of an earlier Begin; without this a restarted mission would gain its
    // customers a second time.
    legs_.clear();
    for (std::size_t i = 0; i < points.size(); ++i) legs_.push_back({points[i], drops[i]});
    fares_ = 0;
    clockStarted_ = false;

    spawner->SpawnMission(level);
    StartRunning(level);
    // The clock waits until the player has read the objective.
    if (GamePlayScript* ride = Ride())
        if (auto* timer = ride->GetComponent<TimerScript>()) timer->StopTimer(true);
    ShowClock();
    // Every point is switched off first, so that StartLeg(0) leaves the first customer point as
    // the one showing.
    for (const Leg& leg : legs_) {
        leg.customerPoint->SetActive(false);
        leg.dropPoint->SetActive(false);
    }
    StartLeg(0);
    return true;
}

// Writes the clock text once from timeVal, so that the player sees the time while the clock is
// still held.
void MissionGoal::ShowClock() {
    GamePlayScript* ride = Ride();
    auto* timer = ride ? ride->GetComponent<TimerScript>() : nullptr;
    if (timer && timer->timeText) timer->timeText->text = timer->ToMinuteSeconds(timer->timeVal);
}

// Begins a leg, or begins the current one again when Update finds its customer gone. Setting
// carrying_ to false puts the goal back in the waiting phase, in which CustomerPicked accepts a
// customer.
void MissionGoal::StartLeg(int leg) {
    leg_ = leg;
    carrying_ = false;
    const Leg& l = legs_[static_cast<std::size_t>(leg)];
    l.customerPoint->SetActive(true);
    SpawnHandler* spawner = Spawner();
    const int templates = spawner ? std::min(kWaitingTemplates, static_cast<int>(spawner->characters.size())) : 0;
    // With no spawner or no templates the index is -1, and the test below then stops before it
    // reaches the spawner. The leg still gets its line and progress text, but nobody waits.
    const int index = templates > 0 ? engine::Runtime::Current().random.Range(0, templates) : -1;
    if (index < 0 || !spawner->characters[static_cast<std::size_t>(index)]) {
        ReportMissing("customer templates");
    } else {
        const engine::Transform& at = l.customerPoint->transform;
        engine::SceneObject& customer =
            spawner->characters[static_cast<std::size_t>(index)].Instantiate(at.Position(), at.Rotation());
        waiting_ = customer;
        if (Level() == kStrictMission) {
            // One minds speeding, the next red lights; the client panel names which.
            if (auto* requirement = customer.GetComponent<ClientRequirement>()) {
                // Legs 0 and 2 mind speeding, legs 1 and 3 red lights. Both flags are written each
                // time so that the template's own settings do not carry over.
                requirement->overspeed = leg % 2 == 0;
                requirement->redlightPanelty = leg % 2 == 1;
            }
        }
    }
    // The line leads to the point's route point on the road, its first child, or the point.
    const engine::Transform& point = l.customerPoint->transform;
    GuideTo(point.ChildCount() > 0 ? engine::Ref<engine::SceneObject>(point.Child(0).Object()) : l.customerPoint);
    // Legs count from 0 but are shown from 1: leg 0 of three reads "Customer 1 / 3".
    SetProgress("Customer " + std::to_string(leg + 1) + " / " + std::to_string(Customers()));
}

// Switches the line on as well as aiming it, since it may be off between deliveries.
void MissionGoal::GuideTo(const engine::Ref<engine::SceneObject>& point) {
    SpawnHandler* spawner = Spawner();
    if (!spawner || !spawner->mapPath) {
        ReportMissing("route line");
        return;
    }
    spawner->mapPath->Target = point;
    spawner->mapPath->SetEnabled(true);
}

void MissionGoal::Update() {
    if (!Running() || carrying_ || legs_.empty()) return;
    // A waiting customer who is gone (knocked over and removed) is replaced at the same point.
    if (!waiting_ && Spawner() && !Spawner()->characters.empty()) {
        // StartLeg also aims the line and sets the progress text, so nothing else is due in this
        // frame. The test for an empty template list above keeps a missing list from being
        // reported every frame.
        StartLeg(leg_);
        return;
    }
    // The last customer's walk-off collapses the line; while the next one waits it leads there.
    SpawnHandler* spawner = Spawner();
    if (!spawner || !spawner->mapPath) return;
    DrawMapPath& path = *spawner->mapPath;
    // A line aimed at nothing or at its own object counts as collapsed; any other target is left
    // alone.
    if (!path.Target || path.Target.Get() == &path.Object()) {
        const engine::Transform& point = legs_[static_cast<std::size_t>(leg_)].customerPoint->transform;
        GuideTo(point.ChildCount() > 0 ? engine::Ref<engine::SceneObject>(point.Child(0).Object())
                                       : legs_[static_cast<std::size_t>(leg_)].customerPoint);
    }
}

// Works once per Begin: clockStarted_ keeps a later confirmation from resuming a timer that was
// stopped for another reason.
void MissionGoal::ObjectiveConfirmed() {
    if (!Running() || clockStarted_) return;
    clockStarted_ = true;
    if (GamePlayScript* ride = Ride()) ride->ResumeTimer();
}

// Accepts the customer this leg put out and ignores any other. GamePlayScript::_currentCustomer
// must therefore be set before the call, as PickUp does.
void MissionGoal::CustomerPicked() {
    if (!Running() || carrying_ || !waiting_ || GamePlayScript::_currentCustomer != waiting_) return;
    const Leg& l = legs_[static_cast<std::size_t>(leg_)];
    if (SpawnHandler* spawner = Spawner()) spawner->CustomerFinalPosition = l.dropPoint;
    // Must change together with waiting_: an empty waiting_ while carrying_ is false would look to
    // Update like a lost customer, and it would put out another.
    carrying_ = true;
    waiting_.Reset();
    l.customerPoint->SetActive(false);
}

// The carrying_ test makes a repeated call for the same drop harmless to the fares and the leg
// count.
void MissionGoal::CustomerDelivered() {
    if (!Running() || !carrying_) return;
    carrying_ = false;
    // Negative fares count as zero. Drops of 40 and 25 bring the sum to 65, which is handed to
    // Pass after the last customer.
    fares_ = std::max(0, fares_) + std::max(0, GamePlayScript::TotalFair);
    if (GamePlayScript* ride = Ride()) {
        if (ride->FairObject) ride->FairObject->SetActive(false);
        ride->crashedCount = 0;
        ride->ResetEmojiMode();
    }
    if (leg_ + 1 >= Customers()) Pass(fares_);
    else StartLeg(leg_ + 1);
}

// Outside the strict mission a fine does not end the ride. SignaleCrossedwithPanelty, for one, has
// taken its coins before it calls this.
void MissionGoal::Fined(RideFailure kind) {
    if (Running() && Level() == kStrictMission) Fail(kind);
}

// With three customers this is false while legs 0 and 1 are carried and true on leg 2. It relies
// on carrying_ still being set when DropOff stops the timer, as CustomerDelivered follows two
// seconds later.
bool MissionGoal::MayStopTimer() const {
    // The clock runs on while a customer who is not the last one gets off.
    return !(Running() && carrying_ && leg_ + 1 < Customers());
}

}  // namespace game
