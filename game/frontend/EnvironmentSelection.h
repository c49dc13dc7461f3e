#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Marks the environment step of the vehicle screen; it has no behaviour of its own.
class EnvironmentSelection : public engine::Behaviour {};

}  // namespace game
