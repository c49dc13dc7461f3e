#pragma once

#include "engine/anim/AnimatorController.h"

namespace content {

// A customer: states "Wave", "walk", "idle1", "OpenDoor", "ExitCar" and "Sit", the bool
// "walk", and the inverse-kinematics pass for the hand on the door.
engine::AnimatorControllerRef CustomerController();

// The taxi rider pedalling on the saddle.
engine::AnimatorControllerRef RiderController();

// A taxi door hinged at its front edge: bools "open" and "close" swing it.
engine::AnimatorControllerRef DoorController();

}  // namespace content
