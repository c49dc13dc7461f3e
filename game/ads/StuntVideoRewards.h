#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

// What the reward dispatcher pays on the stunt controller's behalf: the revive (kind 8) and
// the level's coins once more (kind 10). The stunt controller derives from it and registers
// itself here as it registers its own instance, so the dispatcher needs no stunt header.
class StuntVideoRewards : public engine::Behaviour {
public:
    // The stunt controller of the running level; empty outside one.
    inline static engine::Ref<StuntVideoRewards> instance;

    // Revives the stunt vehicle where it last was.
    virtual void ResetVehicleOnVideoWatched() = 0;
    // Pays the level's coins a second time.
    virtual void DoubleCashReward() = 0;
};

}  // namespace game
