/*
 * Implements a simulated banner whose state sits in a shared block behind one mutex, so work
 * queued on the SDK's thread can outlast the view. Loads and taps post tasks there, and the tasks
 * call the handlers with the lock released. Destroying marks the block, which makes tasks still
 * queued end without raising anything.
 */
#include "packages/ads_sdk/BannerView.h"

#include <cstdint>
#include <mutex>

#include "packages/ads_sdk/SdkThread.h"

namespace packages::ads_sdk {

// Owned jointly by the view and its queued tasks; the fields are read and written under the mutex.
struct BannerView::State {
    std::mutex mutex;
    BannerEvents events;
    std::uint64_t loadGeneration = 0;  // a new load makes the answer of an older one stale
    bool loaded = false;
    bool hidden = false;
    bool destroyed = false;
};

namespace {

// Fires one handler on the SDK's thread, taking it under the lock and calling it outside.
template <typename Pick, typename... Args>
void Fire(const std::shared_ptr<BannerView::State>& state, Pick pick, Args... args) {
    std::unique_lock lock(state->mutex);
    if (state->destroyed) return;
    // Working on a copy lets a handler call back into the banner, for example Hide, which would
    // otherwise lock the same non-recursive mutex twice.
    auto handler = pick(state->events);
    lock.unlock();
    if (handler) handler(args...);
}

}  // namespace

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), state_(std::make_shared<State>()) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::SetEvents(BannerEvents events) {
    std::lock_guard lock(state_->mutex);
    if (!state_->destroyed) state_->events = std::move(events);
}

void BannerView::LoadAd(const AdRequest& /*request*/) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->destroyed) return;
        generation = ++state_->loadGeneration;
    }
    const AdNetworkSimulation network = MobileAds::Simulation();
    const std::string failure = MobileAds::LoadFailure(adUnitId_);
    // Captured in place of `this`, so the task stays valid once the view is gone.
    std::shared_ptr<State> state = state_;
    SdkThread::Get().Post(
        [state, generation, failure] {
            {
                std::lock_guard lock(state->mutex);
                // After two quick loads numbered 1 and 2, the task of load 1 finds 2 here and
                // leaves without an event.
                if (state->destroyed || state->loadGeneration != generation) return;
                // A failed reload also clears the success of an earlier load.
                state->loaded = failure.empty();
            }
            if (failure.empty()) Fire(state, [](const BannerEvents& e) { return e.loaded; });
            else Fire(state, [](const BannerEvents& e) { return e.failedToLoad; }, failure);
        },
        network.loadMilliseconds);
}

void BannerView::Show() {
    std::lock_guard lock(state_->mutex);
    // Showing before the load has finished is fine: only the flag changes, and IsVisible also
    // waits for `loaded`.
    state_->hidden = false;
}

void BannerView::Hide() {
    std::lock_guard lock(state_->mutex);
    state_->hidden = true;
}

void BannerView::Destroy() {
    std::lock_guard lock(state_->mutex);
    state_->destroyed = true;
    state_->loaded = false;
    // Dropping the handlers here lets whatever they hold go now, not when a late load returns.
    state_->events = {};
}

bool BannerView::IsLoaded() const {
    std::lock_guard lock(state_->mutex);
    return state_->loaded;
}

bool BannerView::IsVisible() const {
    std::lock_guard lock(state_->mutex);
    return state_->loaded && !state_->hidden && !state_->destroyed;
}

bool BannerView::IsDestroyed() const {
    std::lock_guard lock(state_->mutex);
    return state_->destroyed;
}

void BannerView::SimulateTap() {
    if (!IsVisible()) return;
    std::shared_ptr<State> state = state_;
    SdkThread::Get().Post([state] {
        // Each Fire checks `destroyed` again, so a handler that destroys the banner stops the
        // events after it.
        Fire(state, [](const BannerEvents& e) { return e.opening; });
        Fire(state, [](const BannerEvents& e) { return e.leavingApplication; });
        Fire(state, [](const BannerEvents& e) { return e.closed; });
    });
}

}  // namespace packages::ads_sdk
