/*
 * Drives the menus from the main menu into a ride by tapping buttons as a finger would. Step runs
 * once per frame, works out which panel is showing, and sends at most one tap through Tap, which
 * then holds back the next tap for a short time. Panels are tested in a fixed order, with those
 * that must be dealt with first ahead of the rest, and ModeScreen handles the choice and purchase
 * of a mode. Once a ride is requested or the pilot is stuck, Step does nothing more.
 */
#include "app/MenuPilot.h"

#include <charconv>
#include <ostream>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "packages/daily_rewards/DailyRewards.h"

namespace app {
namespace {

constexpr float kReadSeconds = 0.3f;   // between taps
constexpr float kSlideSeconds = 2.2f;  // the mission row's slide
// The prices also build the "Unlock N" label that ModeScreen looks for, so they must equal the
// amounts on the buttons.
constexpr int kCareerPrice = 500;
constexpr int kMissionPrice = 1000;
constexpr int kTestPrice = 100;

// Indexed by level minus one; with "Test" added, an entry is also the name of the button to tap.
const char* const kTestNames[] = {"Beginner", "Advance", "Pro"};

// Null counts as hidden, so a failed Find can go straight into Tap or Visible.
bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

}  // namespace

MenuPilot::MenuPilot(engine::Runtime& runtime, std::ostream& out, PilotMode mode)
    : runtime_(runtime), out_(out), mode_(mode) {}

void MenuPilot::Say(const std::string& line) { out_ << "autopilot: " << line << "\n"; }

// When several objects share the path, the first one found is used.
engine::SceneObject* MenuPilot::Find(const char* path) const {
    const std::vector<engine::SceneObject*> found = runtime_.FindByPath(path);
    return found.empty() ? nullptr : found.front();
}

bool MenuPilot::Visible(const char* path) const { return Shown(Find(path)); }

// Matches the button's label or its object's name, so both "RIDE" and "Mission4" work. True means
// the pointer was sent to a matching button, not that the button reacted.
bool MenuPilot::Tap(const engine::SceneObject* root, const std::string& label) {
    if (!Shown(root)) return false;
    engine::UiSystem& ui = runtime_.System<engine::UiSystem>();
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>()) {
        if (b->Label() != label && b->Object().Name() != label) continue;
        if (!engine::UiSystem::EffectivelyInteractable(*b)) continue;
        const auto* rect = b->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        // A finger on the button's middle: whatever lies on top there takes the tap.
        const engine::Vec2 at = rect->CanvasBounds().Center();
        ui.PointerDown(0, at);
        ui.PointerUp(0, at);
        waitFor_ = kReadSeconds;
        return true;
    }
    return false;
}

void MenuPilot::ModeScreen() {
    engine::SceneObject* modes = Find("SafeArea/ModeScreen/ModePanel");
    int coins = 0;
    // A missing counter, or text that does not start with a number, leaves coins at 0, so nothing
    // with a price is bought.
    if (engine::SceneObject* count = Find("Header/Coins/Count")) {
        const std::string& t = count->GetComponent<engine::Text>()->text;
        std::from_chars(t.data(), t.data() + t.size(), coins);
    }
    struct Choice {
        const char* card;
        const char* name;
        int price;
    };
    Choice choice{"Free ride", "free ride", 0};
    if (mode_.kind == PilotMode::Kind::Career) choice = {"Career", "career", kCareerPrice};
    if (mode_.kind == PilotMode::Kind::Mission) choice = {"Missions", "missions", kMissionPrice};
    if (mode_.kind == PilotMode::Kind::Test) choice = {"Driving tests", "driving tests", kTestPrice};
    // The card is tried before buying, so a mode that is already open costs nothing. After a
    // purchase, a later Step comes back here and taps the card.
    if (Tap(modes, choice.card)) {
        if (choice.price == 0 || mode_.kind == PilotMode::Kind::Career) Say("chose " + std::string(choice.name));
        return;
    }
    const std::string buy = "Unlock " + std::to_string(choice.price);
    if (coins >= choice.price && Tap(modes, buy)) {
        Say("bought " + std::string(choice.name) + " for " + std::to_string(choice.price) + " coins");
        return;
    }
    if (mode_.kind == PilotMode::Kind::Career) {
        Say("career costs " + std::to_string(kCareerPrice) + " coins and there are " + std::to_string(coins) +
            "; riding free instead");
        // No tap was made, so no pause is set and the next Step goes straight for the free ride
        // card.
        mode_.kind = PilotMode::Kind::Free;
        return;
    }
    Say(std::string(choice.name) + " cost " + std::to_string(choice.price) + " coins and there are " +
        std::to_string(coins));
    stuck_ = true;
}

void MenuPilot::Step(float dt) {
    if (stuck_ || rideRequested_) return;
    // A pause of 0.3 s lasts about 18 frames at 60 per second. Between taps the value may sink
    // below zero without harm, because Tap assigns it and does not add to it.
    if ((waitFor_ -= dt) > 0.0f) return;
    if (!runtime_.scenes.IsLoaded("_MainMenu")) return;
    if (Tap(Find("MenuCanvas/PrivacyPolicy"), "Accept")) {
        Say("accepted the privacy policy");
        return;
    }
    if (auto* rewards = packages::daily_rewards::DailyRewards::instance.Get(); rewards && rewards->IsShown()) {
        if (!claimed_ && rewards->CanClaim()) {
            // Read before the tap, so the message names the day that was claimable when the button
            // was pressed.
            const int day = rewards->ClaimableDay();
            if (Tap(&rewards->Object(), "Claim")) {
                claimed_ = true;
                Say("claimed the reward of day " + std::to_string(day));
            }
            return;
        }
        // Reached once claimed or when there is nothing to claim. If no Close button takes the
        // tap, the panel is closed directly so it cannot hold up the run.
        if (!Tap(&rewards->Object(), "Close")) rewards->Close();
        return;
    }
    if (Tap(Find("SafeArea/WatchVideoStore"), "Back")) return;
    if (Visible("SafeArea/VehicleScreen/Environment")) {
        engine::SceneObject* env = Find("SafeArea/VehicleScreen/Environment");
        if (!pickedCity_) {
            // Stays false until the tap lands, so RIDE is never tapped before a city was picked.
            pickedCity_ = Tap(env, "Day");
            return;
        }
        if (Tap(env, "RIDE")) {
            Say("chose the day city; riding");
            rideRequested_ = true;
        }
        return;
    }
    if (Visible("SafeArea/VehicleScreen/Showroom")) {
        engine::SceneObject* showroom = Find("SafeArea/VehicleScreen/Showroom");
        if (Tap(showroom, "SELECT")) {
            engine::SceneObject* name = Find("Showroom/Specs/Name");
            Say("chose the " + (name ? name->GetComponent<engine::Text>()->text : std::string("first")) + " taxi");
        }
        return;
    }
    if (Visible("SafeArea/ModeScreen/MissionPanel")) {
        engine::SceneObject* panel = Find("SafeArea/ModeScreen/MissionPanel");
        const std::string card = "Mission" + std::to_string(mode_.level);
        // Cards past the third lie beyond the row's window until it slides.
        if (mode_.level > 3 && Tap(panel, "MissionRight")) {
            // Replaces the shorter pause Tap has just set, so the row comes to rest before the
            // next tap. The card itself is tried only when MissionRight no longer takes a tap.
            waitFor_ = kSlideSeconds;
            return;
        }
        if (Tap(panel, card)) {
            Say("started mission " + std::to_string(mode_.level));
            rideRequested_ = true;
        } else {
            Say("mission " + std::to_string(mode_.level) + " is locked");
            stuck_ = true;
        }
        return;
    }
    if (Visible("SafeArea/ModeScreen/DrivingTestPanel")) {
        // Out-of-range levels go to the nearest test: 0 gives index 0, 2 gives index 1 and 7 gives
        // index 2.
        const int i = std::clamp(mode_.level, 1, 3) - 1;
        if (Tap(Find("SafeArea/ModeScreen/DrivingTestPanel"), std::string(kTestNames[i]) + "Test")) {
            Say("started the " + std::string(kTestNames[i]) + " driving test");
            rideRequested_ = true;
        } else {
            Say("the " + std::string(kTestNames[i]) + " driving test is locked");
            stuck_ = true;
        }
        return;
    }
    if (Visible("SafeArea/ModeScreen/ModePanel")) return ModeScreen();
    if (Tap(Find("SafeArea/MainPanel"), "PLAY")) return;
}

}  // namespace app
