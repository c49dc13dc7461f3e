/*
 * Implements a simulated full-screen advert that loads, plays once and closes. Its state sits in a
 * mutex-guarded block shared by the owning object, tasks queued on the SDK's thread and a
 * file-wide pointer to the advert on screen, from which ShowingNow makes non-owning handles. A
 * show goes from Show through the opening event to End, reached by a timer or by Close. Destroying
 * stops the events at once, except that a show under way still reports up to its closed event.
 */
#include "packages/ads_sdk/InterstitialAd.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "engine/core/Log.h"
#include "packages/ads_sdk/SdkThread.h"

namespace packages::ads_sdk {

using Clock = std::chrono::steady_clock;

struct InterstitialAd::State {
    std::mutex mutex;
    InterstitialEvents events;
    // Raised by each load, so that only the newest load's answer counts.
    std::uint64_t loadGeneration = 0;
    bool loaded = false;
    bool shown = false;      // an interstitial plays once
    bool showing = false;    // the overlay is up
    bool destroyed = false;  // the game let go of it: nothing more is raised, but for a show under way
    bool showInProgress = false;  // from Show until closed was raised
    // False when no timer ends the show; it then stays up until Close.
    bool closesItself = true;
    Clock::time_point closesAt{};
    std::uint64_t showGeneration = 0;
    std::string adUnitId;    // for handles from ShowingNow()
};

namespace {

// Held strongly: an interstitial on screen outlives the handle the game let go of.
std::mutex showingMutex;
// The code here never holds showingMutex and a state's own mutex together, so no lock order
// between them has to be kept.
std::shared_ptr<InterstitialAd::State> showingState;

template <typename Pick, typename... Args>
void Fire(const std::shared_ptr<InterstitialAd::State>& state, Pick pick, const Args&... args) {
    std::unique_lock lock(state->mutex);
    // `showing` is already false when closed is raised, so the test uses `showInProgress`;
    // otherwise a destroyed advert would lose its closed event.
    if (state->destroyed && !state->showInProgress) return;
    auto handler = pick(state->events);
    // Released before the call, so a handler may call Destroy or IsShowing without deadlocking on
    // this mutex.
    lock.unlock();
    if (handler) handler(args...);
}

// Takes the overlay down on the SDK's thread and raises closed (when still listened to).
void End(const std::shared_ptr<InterstitialAd::State>& state, std::uint64_t show) {
    SdkThread::Get().Post([state, show] {
        {
            std::lock_guard lock(state->mutex);
            // The timer and Close may both get here for one show; the first clears `showing` and
            // the second returns, so closed is raised once.
            if (!state->showing || state->showGeneration != show) return;
            state->showing = false;
        }
        {
            std::lock_guard lock(showingMutex);
            // Another advert may have taken the screen since, and its entry must stay.
            if (showingState == state) showingState.reset();
        }
        Fire(state, [](const InterstitialEvents& e) { return e.closed; });
        std::lock_guard lock(state->mutex);
        // Cleared only after closed was raised, since Fire needs it to let a destroyed advert's
        // event through.
        state->showInProgress = false;
        // Does the clean-up that Destroy put off while the show was running.
        if (state->destroyed) state->events = {};
    });
}

}  // namespace

InterstitialAd::InterstitialAd(std::string adUnitId)
    : adUnitId_(std::move(adUnitId)), state_(std::make_shared<State>()) {}

InterstitialAd::InterstitialAd(std::string adUnitId, std::shared_ptr<State> state)
    : adUnitId_(std::move(adUnitId)), state_(std::move(state)), owner_(false) {}

InterstitialAd::~InterstitialAd() {
    // A handle from ShowingNow does not own the advert, so dropping one leaves the advert on
    // screen and its handlers in place.
    if (owner_) Destroy();
}

void InterstitialAd::SetEvents(InterstitialEvents events) {
    std::lock_guard lock(state_->mutex);
    if (!state_->destroyed) state_->events = std::move(events);
}

void InterstitialAd::LoadAd(const AdRequest& /*request*/) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->destroyed) return;
        generation = ++state_->loadGeneration;
    }
    const AdNetworkSimulation network = MobileAds::Simulation();
    const std::string failure = MobileAds::LoadFailure(adUnitId_);
    // The task keeps the state alive by itself and does not touch the advert object, which may be
    // gone by then.
    std::shared_ptr<State> state = state_;
    SdkThread::Get().Post(
        [state, generation, failure] {
            {
                std::lock_guard lock(state->mutex);
                if (state->destroyed || state->loadGeneration != generation) return;
                state->loaded = failure.empty();
            }
            if (failure.empty()) Fire(state, [](const InterstitialEvents& e) { return e.loaded; });
            else Fire(state, [](const InterstitialEvents& e) { return e.failedToLoad; }, failure);
        },
        network.loadMilliseconds);
}

void InterstitialAd::Show() {
    const AdNetworkSimulation network = MobileAds::Simulation();
    std::shared_ptr<State> state = state_;
    std::uint64_t show = 0;
    {
        std::lock_guard lock(state->mutex);
        // `shown` is not reset by a new load, so showing again takes a new advert object.
        if (!state->loaded || state->shown || state->destroyed) {
            engine::Log::Info("ads_sdk", "Interstitial.Show: the interstitial is not ready");
            return;
        }
        state->shown = true;
        state->showing = true;
        state->showInProgress = true;
        state->adUnitId = adUnitId_;
        state->closesItself = network.interstitialPlayback == InterstitialPlayback::Close;
        state->closesAt = SdkThread::Get().Now() + std::chrono::milliseconds(network.interstitialMilliseconds);
        show = ++state->showGeneration;
    }
    {
        // Published only after `showing` is set, because ShowingNow rejects a state that is not
        // showing.
        std::lock_guard lock(showingMutex);
        showingState = state;
    }
    // Raised from a queued task, so Show may return before the opening handler has run.
    SdkThread::Get().Post([state] { Fire(state, [](const InterstitialEvents& e) { return e.opening; }); });
    if (network.interstitialPlayback == InterstitialPlayback::Close)
        SdkThread::Get().Post([state, show] { End(state, show); }, network.interstitialMilliseconds);
}

void InterstitialAd::Close() {
    std::uint64_t show = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->showing) return;
        show = state_->showGeneration;
    }
    // The advert comes down in a queued task, so IsShowing can still be true just after Close
    // returns.
    End(state_, show);
}

void InterstitialAd::SimulateTap() {
    if (!IsShowing()) return;
    std::shared_ptr<State> state = state_;
    // A tap only reports leaving the application; the advert stays up until it is closed.
    SdkThread::Get().Post([state] { Fire(state, [](const InterstitialEvents& e) { return e.leavingApplication; }); });
}

void InterstitialAd::Destroy() {
    std::lock_guard lock(state_->mutex);
    state_->destroyed = true;
    state_->loaded = false;
    // Whatever the handlers hold goes now, not when a late answer returns; an interstitial on
    // screen still tells of its opening and closing, as a real SDK's advert activity does.
    if (!state_->showInProgress) state_->events = {};
}

std::unique_ptr<InterstitialAd> InterstitialAd::ShowingNow() {
    std::shared_ptr<State> state;
    {
        std::lock_guard lock(showingMutex);
        state = showingState;
    }
    if (!state) return nullptr;
    std::string id;
    {
        std::lock_guard lock(state->mutex);
        // End clears `showing` before it clears the shared pointer, so a state found there may
        // already have ended.
        if (!state->showing) return nullptr;
        id = state->adUnitId;
    }
    // The handle shares the state, so calling Close on it closes the real advert.
    return std::unique_ptr<InterstitialAd>(new InterstitialAd(std::move(id), std::move(state)));
}

bool InterstitialAd::IsLoaded() const {
    std::lock_guard lock(state_->mutex);
    return state_->loaded;
}

bool InterstitialAd::IsShowing() const {
    std::lock_guard lock(state_->mutex);
    return state_->showing;
}

bool InterstitialAd::IsDestroyed() const {
    std::lock_guard lock(state_->mutex);
    return state_->destroyed;
}

int InterstitialAd::MillisecondsLeft() const {
    std::lock_guard lock(state_->mutex);
    // Zero also stands for an advert without a timer, so it does not prove that the show has
    // ended.
    if (!state_->showing || !state_->closesItself) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(state_->closesAt - SdkThread::Get().Now());
    // With 5000 ms set, a call 1200 ms into the show gives 3800; once the deadline has passed but
    // End has not yet run, the negative rest becomes 0.
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

}  // namespace packages::ads_sdk
