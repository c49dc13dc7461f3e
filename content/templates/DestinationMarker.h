#pragma once

#include "engine/core/Template.h"

namespace content {

// The destination marker ("spawnCube"): child 0 is the "ReachPoint" drop zone over the kerb
// lane (with the glowing column and the tappable map icon carrying CustomerDestinationTarget),
// child 1 the route point the route line leads to.
engine::Template DestinationMarkerTemplate();

}  // namespace content
