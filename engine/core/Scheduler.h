/*
 * Keeps two lists of pending work, running routines and delayed calls, and lets the frame loop
 * drive them through separate phase methods. Work is entered with an owning Behaviour and answered
 * with a handle, so it can be ended one by one through the handle or together through the owner.
 * Copying is deleted, so the lists stay with a single scheduler.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

// Runs routines and delayed calls in their phases of the frame.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Behaviour* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const;

    DelayedCallHandle Schedule(Behaviour* owner, std::function<void()> call, double due, double interval,
                               std::string name);
    void Cancel(DelayedCallHandle handle);
    void CancelAllOf(const Behaviour* owner);
    void CancelNamed(const Behaviour* owner, std::string_view name);
    bool HasCalls(const Behaviour* owner, std::string_view name) const;
    bool HasCalls(const Behaviour* owner) const;

    // Phases of the frame.
    void ResumeAfterPhysicsStep();
    void ResumeFramePhase();
    void RunDueCalls(double now);
    void ResumeEndOfFrame();

private:
    void Resume(RoutineState& state);
    void Compact();
    bool IsReady(const RoutineState& state) const;

    // Each state has its own allocation, so a RoutineState& handed to Resume keeps its address
    // even if the vector grows meanwhile.
    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    int resumeDepth_ = 0;

    struct DelayedCall {
        std::uint64_t id;
        Behaviour* owner;
        std::string name;
        std::function<void()> call;
        double due;
        double interval;
        bool cancelled;
    };
    // Held by value, unlike the routines: adding a call can move the others, so no reference into
    // this vector outlives an insertion.
    std::vector<DelayedCall> calls_;
    std::uint64_t nextCallId_ = 1;
};

}  // namespace engine
