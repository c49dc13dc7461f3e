/*
 * Turns a crank and its two pedals by angles taken from the linked bicycle's speed, once per
 * physics step.
 */
#include "game/vehicle/Padel.h"

#include "engine/core/SceneObject.h"
#include "packages/bike_physics/BicycleController.h"

namespace game {

namespace {
void TurnAboutX(const engine::Ref<engine::SceneObject>& object, float degrees) {
    if (object) object->transform.Rotate(engine::Vec3(degrees, 0.0f, 0.0f));
}
}  // namespace

void Padel::FixedUpdate() {
    if (!linkToBike) return;
    const float s = linkToBike->Speed();
    if (s <= 0.0f) return;
    // At speed 12 this gives 2 degrees in a forward gear and -6 otherwise.
    const float crank = linkToBike->CurrentGear() > 0 ? s / 6.0f : -0.5f * s;
    TurnAboutX(engine::Ref<engine::SceneObject>(&Object()), crank);
    TurnAboutX(pedalRight, crank);
    TurnAboutX(pedalLeft, -crank);
}

}  // namespace game
