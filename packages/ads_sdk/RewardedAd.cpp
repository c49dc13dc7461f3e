/*
 * Plays a rewarded video as a series of tasks on the SDK's thread, while the calling thread only
 * changes flags and posts. The handle and its tasks share one State, so a load or countdown under
 * way survives the handle. LoadAd must succeed before Show does; Show then posts the opening and,
 * depending on the playback, the end. Every ending goes through End, where the first to arrive
 * settles whether the reward is earned. A separate weak pointer lets ShowingNow find the video on
 * screen.
 */
#include "packages/ads_sdk/RewardedAd.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "packages/ads_sdk/SdkThread.h"

namespace packages::ads_sdk {

using Clock = SdkThread::Clock;

struct RewardedAd::State {
    std::mutex mutex;
    RewardedAdEvents events;
    // Counts LoadAd calls, so that a finishing load can tell whether a newer one has replaced it.
    std::uint64_t loadGeneration = 0;
    bool loaded = false;
    bool shown = false;    // a video plays once
    bool showing = false;  // the overlay is up
    bool ended = false;    // earned or closed already: later controls do nothing
    Clock::time_point countdownEnd{};
    std::string adUnitId;  // for handles from ShowingNow()
};

namespace {

// The one video on screen; a full-screen advert covers any other.
std::mutex showingMutex;
// Weak, so this entry does not keep a video alive. With Manual playback, once the opening task has
// run, only handles hold the state, and the entry expires with the last of them.
std::weak_ptr<RewardedAd::State> showingState;

void SetShowing(const std::shared_ptr<RewardedAd::State>& state) {
    std::lock_guard lock(showingMutex);
    showingState = state;
}

void ClearShowing(const std::shared_ptr<RewardedAd::State>& state) {
    std::lock_guard lock(showingMutex);
    // Clears the entry only if it is still this video's; another one may have been shown since.
    if (showingState.lock() == state) showingState.reset();
}

// Fires one handler on the SDK's thread, taking it under the lock and calling it outside.
template <typename Pick, typename... Args>
void Fire(const std::shared_ptr<RewardedAd::State>& state, Pick pick, const Args&... args) {
    // Calling outside the lock lets a handler use the same advert, for example SetEvents or
    // IsLoaded, without locking the mutex twice. The handler is picked when the event fires, so
    // one replaced after posting is not called.
    std::unique_lock lock(state->mutex);
    auto handler = pick(state->events);
    lock.unlock();
    if (handler) handler(args...);
}

// Ends a showing video on the SDK's thread: the reward first when earned, then closed.
void End(const std::shared_ptr<RewardedAd::State>& state, bool earned) {
    SdkThread::Get().Post([state, earned] {
        {
            std::lock_guard lock(state->mutex);
            // Several endings may be queued for one video. If the player skips at 2000 ms of 5000,
            // the countdown's own ending still arrives at 5000 and stops here, so closed is raised
            // once.
            if (state->ended) return;
            state->ended = true;
            state->showing = false;
        }
        // Done before the handlers run, so that inside them IsShowing() is false and ShowingNow()
        // no longer finds this video.
        ClearShowing(state);
        if (earned) Fire(state, [](const RewardedAdEvents& e) { return e.userEarnedReward; }, Reward{});
        Fire(state, [](const RewardedAdEvents& e) { return e.closed; });
    });
}

}  // namespace

RewardedAd::RewardedAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)), state_(std::make_shared<State>()) {}

// Used by ShowingNow. As it does not own the video, its destructor leaves the game's handlers in
// place, but SetEvents on it would replace them, since the state is shared.
RewardedAd::RewardedAd(std::string adUnitId, std::shared_ptr<State> state)
    : adUnitId_(std::move(adUnitId)), state_(std::move(state)), owner_(false) {}

RewardedAd::~RewardedAd() {
    if (!owner_) return;
    // Pending SDK tasks keep the state alive; the handlers go now so nothing they hold outlives us.
    std::lock_guard lock(state_->mutex);
    state_->events = {};
}

void RewardedAd::SetEvents(RewardedAdEvents events) {
    std::lock_guard lock(state_->mutex);
    state_->events = std::move(events);
}

void RewardedAd::LoadAd(const AdRequest& /*request*/) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(state_->mutex);
        generation = ++state_->loadGeneration;
    }
    const AdNetworkSimulation network = MobileAds::Simulation();
    // The outcome is fixed now, not when the delay ends, so changing the simulation meanwhile does
    // not affect this load.
    const std::string failure = MobileAds::LoadFailure(adUnitId_);
    std::shared_ptr<State> state = state_;
    SdkThread::Get().Post(
        [state, generation, failure] {
            {
                std::lock_guard lock(state->mutex);
                // Of two quick calls, the first task finds generation 2 where it expects 1 and
                // raises nothing; only the second reports.
                if (state->loadGeneration != generation) return;
                // A failed reload also withdraws an earlier success. A successful one does not
                // reset `shown`, so it cannot make a played video show again.
                state->loaded = failure.empty();
            }
            if (failure.empty()) Fire(state, [](const RewardedAdEvents& e) { return e.loaded; });
            else Fire(state, [](const RewardedAdEvents& e) { return e.failedToLoad; }, failure);
        },
        network.loadMilliseconds);
}

void RewardedAd::Show() {
    const AdNetworkSimulation network = MobileAds::Simulation();
    std::shared_ptr<State> state = state_;
    std::string failure;
    {
        std::lock_guard lock(state->mutex);
        if (!state->loaded) failure = "The ad is not loaded";
        else if (state->shown) failure = "The ad was shown already";
        else if (network.showFails) failure = network.showFailureMessage;
        else {
            state->shown = true;
            state->showing = true;
            state->adUnitId = adUnitId_;
            state->countdownEnd = SdkThread::Get().Now() + std::chrono::milliseconds(network.videoMilliseconds);
        }
    }
    if (!failure.empty()) {
        SdkThread::Get().Post(
            [state, failure] { Fire(state, [](const RewardedAdEvents& e) { return e.failedToShow; }, failure); });
        return;
    }
    // Registered before the opening is posted, so the opening handler can already find the video
    // through ShowingNow().
    SetShowing(state);
    SdkThread::Get().Post([state] { Fire(state, [](const RewardedAdEvents& e) { return e.opening; }); });
    switch (network.playback) {
        case RewardedPlayback::Finish:
            SdkThread::Get().Post([state] { End(state, true); }, network.videoMilliseconds);
            break;
        // Posted after the opening, and the worker keeps tasks of equal time in order, so opening
        // still comes before closed.
        case RewardedPlayback::Skip: End(state, false); break;
        case RewardedPlayback::Manual: break;
    }
}

void RewardedAd::Skip() {
    bool countdownOut = false;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->showing) return;
        // Reaching the end exactly counts as watched: with a 5000 ms video, a skip at 4999 earns
        // nothing and one at 5000 earns the reward.
        countdownOut = SdkThread::Get().Now() >= state_->countdownEnd;
    }
    End(state_, countdownOut);
}

void RewardedAd::Close() {
    {
        std::lock_guard lock(state_->mutex);
        // Before the countdown is out this does nothing; leaving early is Skip()'s part.
        if (!state_->showing || SdkThread::Get().Now() < state_->countdownEnd) return;
    }
    End(state_, true);
}

std::unique_ptr<RewardedAd> RewardedAd::ShowingNow() {
    std::shared_ptr<State> state;
    {
        std::lock_guard lock(showingMutex);
        // The two mutexes are taken one after the other, never together, so no lock order between
        // them has to be kept. The video may end in between, hence the second look at `showing`
        // below.
        state = showingState.lock();
    }
    if (!state) return nullptr;
    std::string id;
    {
        std::lock_guard lock(state->mutex);
        if (!state->showing) return nullptr;
        id = state->adUnitId;
    }
    return std::unique_ptr<RewardedAd>(new RewardedAd(std::move(id), std::move(state)));
}

bool RewardedAd::IsLoaded() const {
    std::lock_guard lock(state_->mutex);
    return state_->loaded;
}

bool RewardedAd::IsShowing() const {
    std::lock_guard lock(state_->mutex);
    return state_->showing;
}

int RewardedAd::MillisecondsLeft() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->showing) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(state_->countdownEnd - SdkThread::Get().Now());
    // The cast drops fractions, so 1.9 ms reads as 1. Once the countdown is past, the difference
    // is negative and is raised to 0, as with Manual playback, where the overlay stays up.
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

}  // namespace packages::ads_sdk
