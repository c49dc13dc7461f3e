#pragma once

namespace game {

// Why a mission or a driving test ended before it was done.
enum class RideFailure {
    None,
    TimeUp,
    Water,
    Hurdle,
    HitCone,
    HitWall,
    HitTraffic,
    HitPerson,
    Speeding,
    RedLight,
};

// The line the failed screen gives for a failure.
const char* FailureText(RideFailure failure);

}  // namespace game
