#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Contact;

// A component with an enabled flag, per-frame calls, routines and delayed calls.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled);

    // Runs `routine` now until its first wait; it ends with the object's
    // deactivation or destruction, not when this behaviour is disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // Calls `call` after `seconds` of game time; it survives deactivation and
    // disabling, and ends only with this behaviour's destruction or a cancel.
    DelayedCallHandle Invoke(std::function<void()> call, float seconds, std::string name = {});
    // As Invoke, then again every `interval` seconds of game time.
    DelayedCallHandle InvokeRepeating(std::function<void()> call, float seconds, float interval,
                                      std::string name = {});
    void CancelInvoke(DelayedCallHandle handle);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    bool Started() const { return started_; }

    // Engine calls, in frame order. Public so that engine systems can deliver them.
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnContactBegin(const Contact&) {}
    virtual void OnInverseKinematics(int /*layer*/) {}

    // Which of FixedUpdate, Update and LateUpdate a behaviour type overrides, so that the
    // frame skips the thousands of behaviours that have none (path nodes, zone markers).
    enum FrameHook : std::uint8_t { kFixedHook = 1, kUpdateHook = 2, kLateHook = 4, kAllHooks = 7 };
    // An override this class cannot see (a protected one) counts as one.
    template <typename T>
    static constexpr std::uint8_t FrameHooksOf() {
        using Plain = void (Behaviour::*)();
        std::uint8_t hooks = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Plain>; }) hooks |= kFixedHook;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Plain>; }) hooks |= kUpdateHook;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; }) hooks |= kLateHook;
        return hooks;
    }
    // Set by AddComponent before the behaviour is attached; every hook when made otherwise.
    void SetFrameHooks(std::uint8_t hooks) { frameHooks_ = hooks; }

protected:
    Behaviour() = default;

private:
    friend class Runtime;
    std::uint8_t frameHooks_ = kAllHooks;
    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    std::size_t callSlots_[3] = {0, 0, 0};  // where it sits in the runtime's call lists
};

}  // namespace engine
