#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

// The "reset to the road" control, for a taxi that is stuck: wedged against a wall, pinned
// between cars, or on its side. It puts the taxi on the nearest lane point within reach where
// it fits, facing the way that lane runs, at rest. It is a way out, not a shortcut: the taxi
// must be nearly still, and it is refused while the taxi is held (a customer walking up to it
// or getting off), while the ride's own controls are away (paused, a panel up, the ride over)
// and for a few seconds after the last reset.
class RoadReset : public engine::Behaviour {
public:
    enum class Refusal { None, NoTaxi, RideHeld, TaxiHeld, Moving, TooSoon };

    inline static engine::Ref<RoadReset> instance;

    // Scene data: the traffic lanes' root; each child with nodes is a lane, its nodes' order
    // the way it runs.
    engine::Ref<engine::SceneObject> lanes;
    // Scene data: the button that resets; it cannot be pressed while a reset is refused.
    engine::Ref<engine::Button> button;
    float stillSpeed = 5.0f;   // speed value (body speed x 2.7) the taxi must be under
    float coolDown = 3.0f;     // seconds of game time from one reset to the next
    float reach = 30.0f;       // metres: lane points further away are not used
    float dropHeight = 0.3f;   // metres above the lane the taxi is let down from

    // Why a reset would be refused now; None when it would be made.
    Refusal Check() const;
    // Puts the taxi on the road when allowed; false, with one log line saying why, when it was
    // refused or no free lane point is within reach (the taxi then stays where it is).
    bool ResetToRoad();

    void Update() override;

protected:
    void OnCreate() override;

private:
    struct Spot {
        engine::Vec3 position{0.0f};
        float yaw = 0.0f;  // degrees, 0 along +Z
        float distance = 0.0f;
    };
    // Points every couple of metres along the lanes within reach of `from`, nearest first.
    std::vector<Spot> Spots(engine::Vec3 from) const;
    // True when the taxi's body would stand there touching nothing solid but itself.
    bool Fits(const Spot& spot, const engine::SceneObject& taxi) const;

    double lastReset_ = 0.0;
    bool reset_ = false;
    mutable bool lanesReported_ = false;
};

}  // namespace game
