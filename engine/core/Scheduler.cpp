/*
 * Drives coroutine routines and delayed calls from fixed points of the frame. A started routine
 * has one RoutineState, shared with the routines nested in it; a wait's await_suspend writes there
 * what it waits for, and the passes for the frame, the physics step and the end of the frame
 * resume `top`, the innermost coroutine, once that has come. Resumed code may start, stop or
 * cancel others, so stopping and cancelling only set flags. Compact and the end of RunDueCalls
 * then remove what was flagged.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <string>
#include <typeinfo>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Assert.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// "Path/To/Object's Type" for the behaviour a routine runs on.
std::string OwnerName(const Behaviour* owner) {
    if (!owner) return "no behaviour";
    int status = 0;
    const char* mangled = typeid(*owner).name();
    // The demangler allocates its result with malloc, so it is copied into a string and then
    // freed; freeing the null of a failed call does no harm.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const std::string type = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return owner->Object().Path() + "'s " + type;
}
}  // namespace

// ---- Routine plumbing ----

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A nested routine hands control straight back to the one awaiting it, within the same Resume.
    // `top` has to change first, so that the parent's next wait resumes the parent. The outermost
    // routine has no continuation: it marks the state finished and returns to the scheduler.
    promise_type& p = h.promise();
    if (p.continuation) {
        p.state->top = p.continuation;
        return p.continuation;
    }
    p.state->finished = true;
    return std::noop_coroutine();
}

// The error is parked in the shared state: await_resume rethrows it in an awaiting routine, and
// Resume logs it when no routine is left to take it.
void Routine::promise_type::unhandled_exception() {
    if (state) state->error = std::current_exception();
}

// The nested routine starts at once. If A awaits B and B waits a second, `top` is B, so the
// scheduler resumes B directly and A goes on when B ends.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineState* state = parent.promise().state;
    handle_.promise().state = state;
    handle_.promise().continuation = parent;
    state->top = handle_;
    return handle_;
}

void Routine::await_resume() const {
    // A nested routine that threw hands its error to the awaiting one.
    if (handle_ && handle_.promise().state && handle_.promise().state->error) {
        // The stored error is cleared before rethrowing; otherwise Resume would still end a parent
        // that had caught it.
        std::exception_ptr e = std::exchange(handle_.promise().state->error, nullptr);
        std::rethrow_exception(e);
    }
}

namespace detail {
RoutineState& StateOf(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    ENGINE_ASSERT(s != nullptr, "a routine waited without being started on a behaviour");
    return *s;
}
}  // namespace detail

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineState& s = detail::StateOf(h);
    // A wait of zero or less still lasts until a later frame; as a due time it would already have
    // been reached in this one.
    if (seconds <= 0.0f) {
        s.wait = WaitKind::NextFrame;
        s.frame = detail::FrameNow();
        return;
    }
    s.wait = WaitKind::Seconds;
    s.due = detail::GameNow() + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    RoutineState& s = detail::StateOf(h);
    s.wait = WaitKind::RealSeconds;
    s.due = detail::RealNow() + seconds;
}

// Notes the current frame number, and IsReady asks for a greater one, so a pass later in the same
// frame does not resume the routine.
void WaitNextFrame::await_suspend(Routine::Handle h) const {
    RoutineState& s = detail::StateOf(h);
    s.wait = WaitKind::NextFrame;
    s.frame = detail::FrameNow();
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const { detail::StateOf(h).wait = WaitKind::EndOfFrame; }

void WaitPhysicsStep::await_suspend(Routine::Handle h) const {
    RoutineState& s = detail::StateOf(h);
    s.wait = WaitKind::PhysicsStep;
    s.physicsStep = detail::PhysicsStepsNow();
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineState& s = detail::StateOf(h);
    s.wait = WaitKind::Until;
    s.until = condition;
}

void WaitAsync::await_suspend(Routine::Handle h) const {
    RoutineState& s = detail::StateOf(h);
    s.wait = WaitKind::Async;
    s.async = operation;
}

// No operation counts as finished, so the routine goes on without suspending.
bool WaitAsync::await_ready() const { return !operation || operation->IsDone(); }

// Waits by id, not by pointer, because the other routine's state may be removed meanwhile; an id
// that is no longer found counts as ended.
void WaitRoutine::await_suspend(Routine::Handle h) const {
    RoutineState& s = detail::StateOf(h);
    s.wait = WaitKind::Routine;
    s.otherRoutine = routine.id;
}

// ---- Scheduler ----

Scheduler::~Scheduler() {
    for (auto& r : routines_)
        if (r->root) r->root.destroy();
}

RoutineHandle Scheduler::Start(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto state = std::make_unique<RoutineState>();
    state->id = nextRoutineId_++;
    state->owner = owner;
    state->root = h;
    state->top = h;
    // The state must be linked before the first resume, since the waits look it up through the
    // promise.
    h.promise().state = state.get();
    RoutineState& s = *state;
    routines_.push_back(std::move(state));
    // Runs up to the first wait inside this call, so a short routine may be over before its handle
    // is returned. The reference stays good if routines_ grows meanwhile, as each state has its
    // own allocation.
    Resume(s);
    return RoutineHandle{s.id};
}

void Scheduler::Resume(RoutineState& s) {
    // The old wait is cleared before resuming, because the routine may set a new one before it
    // returns here.
    s.wait = WaitKind::None;
    s.until = nullptr;
    s.async.reset();
    s.running = true;
    // A counter and not a flag: a routine that starts another brings it to 2, and the inner one's
    // return must not allow compacting while the outer still runs.
    ++resumeDepth_;
    s.top.resume();
    --resumeDepth_;
    s.running = false;
    if (s.error) {
        // A routine that throws ends there, with one line naming its behaviour; the frame goes on.
        std::exception_ptr e = std::exchange(s.error, nullptr);
        s.finished = true;
        std::string what = "an exception that is not a std::exception";
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        Log::Error("routine", "a routine of " + OwnerName(s.owner) + " ended on an error: " + what);
    }
    // A routine stopped while running goes on to its next suspension and ends here.
    if (s.stopRequested) s.finished = true;
}

void Scheduler::Stop(RoutineHandle handle) {
    for (auto& r : routines_) {
        if (r->id != handle.id || r->finished) continue;
        // A running coroutine cannot be destroyed under itself, so it is only asked to stop; a
        // suspended one is finished at once.
        if (r->running) r->stopRequested = true;
        else r->finished = true;
    }
}

void Scheduler::StopAllOf(const Behaviour* owner) {
    for (auto& r : routines_) {
        if (r->owner != owner || r->finished) continue;
        if (r->running) r->stopRequested = true;
        else r->finished = true;
    }
    if (resumeDepth_ == 0) Compact();
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& r : routines_)
        if (r->id == handle.id) return !r->finished && !r->stopRequested;
    return false;
}

// A running routine that was asked to stop still counts here, although IsRunning already returns
// false for it.
std::size_t Scheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const auto& r) { return !r->finished; }));
}

bool Scheduler::IsReady(const RoutineState& s) const {
    switch (s.wait) {
        // The small margin lets a time that falls short by rounding count: with 2.0 due,
        // 1.99999995 is enough.
        case WaitKind::Seconds: return detail::GameNow() + 1e-7 >= s.due;
        case WaitKind::RealSeconds: return detail::RealNow() + 1e-7 >= s.due;
        case WaitKind::NextFrame: return detail::FrameNow() > s.frame;
        case WaitKind::Until: return s.until && s.until();
        case WaitKind::Routine: return !IsRunning(RoutineHandle{s.otherRoutine});
        case WaitKind::Async: return !s.async || s.async->IsDone();
        // Waits for a physics step or the end of the frame are left to their own passes.
        default: return false;
    }
}

void Scheduler::ResumeAfterPhysicsStep() {
    // The count is fixed up front: routines started during the pass have already run to their
    // first wait and are left for a later pass. Indexes are used because starting one may
    // reallocate the list.
    const std::size_t count = routines_.size();
    const std::uint64_t step = detail::PhysicsStepsNow();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& s = *routines_[i];
        // A wait made when the step counter was 7 ends once it reads 8.
        if (!s.finished && s.wait == WaitKind::PhysicsStep && step > s.physicsStep) Resume(s);
    }
    Compact();
}

void Scheduler::ResumeFramePhase() {
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& s = *routines_[i];
        if (!s.finished && IsReady(s)) Resume(s);
    }
    Compact();
}

void Scheduler::ResumeEndOfFrame() {
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& s = *routines_[i];
        // A routine that waits for the end of the frame again is already behind the index, so it
        // resumes once a frame.
        if (!s.finished && s.wait == WaitKind::EndOfFrame) Resume(s);
    }
    Compact();
}

void Scheduler::Compact() {
    if (resumeDepth_ > 0) return;
    // The stable partition keeps the remaining routines in the order they were started, which is
    // the order they resume in.
    auto dead = std::stable_partition(routines_.begin(), routines_.end(),
                                      [](const auto& r) { return !r->finished; });
    std::vector<std::unique_ptr<RoutineState>> finished;
    finished.reserve(static_cast<std::size_t>(routines_.end() - dead));
    for (auto it = dead; it != routines_.end(); ++it) finished.push_back(std::move(*it));
    routines_.erase(dead, routines_.end());
    // Destroying a frame runs destructors that may stop other routines; do it last.
    for (auto& r : finished)
        if (r->root) std::exchange(r->root, {}).destroy();
}

DelayedCallHandle Scheduler::Schedule(Behaviour* owner, std::function<void()> call, double due, double interval,
                                      std::string name) {
    DelayedCall c{nextCallId_++, owner, std::move(name), std::move(call), due, interval, false};
    calls_.push_back(std::move(c));
    return DelayedCallHandle{calls_.back().id};
}

void Scheduler::Cancel(DelayedCallHandle handle) {
    for (auto& c : calls_)
        if (c.id == handle.id) c.cancelled = true;
}

void Scheduler::CancelAllOf(const Behaviour* owner) {
    for (auto& c : calls_)
        if (c.owner == owner) c.cancelled = true;
}

void Scheduler::CancelNamed(const Behaviour* owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.owner == owner && c.name == name) c.cancelled = true;
}

bool Scheduler::HasCalls(const Behaviour* owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        return !c.cancelled && c.owner == owner && c.name == name;
    });
}

bool Scheduler::HasCalls(const Behaviour* owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const DelayedCall& c) { return !c.cancelled && c.owner == owner; });
}

void Scheduler::RunDueCalls(double now) {
    // Ids are collected instead of pointers, because the calls may schedule more and so reallocate
    // calls_. Calls added during the run wait for the next one.
    std::vector<std::uint64_t> due;
    for (const auto& c : calls_)
        if (!c.cancelled && now + 1e-7 >= c.due) due.push_back(c.id);
    // Earliest first; calls due at the same moment run in the order they were made.
    std::sort(due.begin(), due.end(), [&](std::uint64_t a, std::uint64_t b) {
        auto find = [&](std::uint64_t id) {
            return std::find_if(calls_.begin(), calls_.end(), [&](const DelayedCall& c) { return c.id == id; });
        };
        auto ca = find(a), cb = find(b);
        return ca->due != cb->due ? ca->due < cb->due : a < b;
    });
    for (std::uint64_t id : due) {
        auto it = std::find_if(calls_.begin(), calls_.end(), [&](const DelayedCall& c) { return c.id == id; });
        // An earlier call of this run may have cancelled this one.
        if (it == calls_.end() || it->cancelled) continue;
        // A copy is run, since the entry may move when the call schedules another.
        std::function<void()> call = it->call;
        if (it->interval > 0.0) {
            it->due += it->interval;
            // Missed repeats are dropped, not made up for. With interval 1 and due 5, a run at 5.2
            // sets 6; a run at 8.5 finds 6 already past and sets 9.5.
            if (it->due <= now) it->due = now + it->interval;
        } else {
            // Marked before it runs, so HasCalls no longer reports a single call from inside that
            // call.
            it->cancelled = true;
        }
        call();
    }
    std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
}

}  // namespace engine
