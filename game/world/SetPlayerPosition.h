#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// A marker component; no fields, no behaviour.
class SetPlayerPosition : public engine::Behaviour {};

}  // namespace game
