#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

// The reward dispatcher: a caller sets AdType before asking for a video, and a video
// watched to the end pays that kind's reward.
class Data_Nal : public engine::Behaviour {
public:
    inline static engine::Ref<Data_Nal> instance;
    // The reward kind of the last caller; never cleared after a reward.
    inline static std::int32_t AdType = 0;

    // Pays the reward of the current AdType; an unknown kind, 0 included, pays nothing.
    static void RewardedAdWatched();

protected:
    void OnCreate() override;
    // Keeps its object across scene loads.
    void Start() override;
};

}  // namespace game
