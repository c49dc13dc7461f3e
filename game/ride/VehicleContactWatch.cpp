/*
 * Hands each contact that begins to the driving test, if set.
 */
#include "game/ride/VehicleContactWatch.h"

#include "game/ride/DrivingTestGoal.h"

namespace game {

void VehicleContactWatch::OnContactBegin(const engine::Contact& contact) {
    if (test) test->Collided(contact);
}

}  // namespace game
