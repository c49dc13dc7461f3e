#pragma once

#include "engine/core/Component.h"

namespace game {

// A marker on the selection screens' cameras; it does nothing.
class CameraScaler : public engine::Component {};

}  // namespace game
