#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// A marker on the stunt vehicles; no fields, no behaviour.
class ResetBike : public engine::Behaviour {};

}  // namespace game
