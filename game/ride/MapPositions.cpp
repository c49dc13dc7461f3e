#include "game/ride/MapPositions.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/ride/CustomerDestinationTarget.h"
#include "game/ride/DrawMapPath.h"
#include "game/world/ServiceStationNumber.h"

namespace game {

namespace {

// Pointer positions come in reference pixels, whatever the screen's size.
constexpr engine::Vec2 kPointerReference{1280.0f, 720.0f};

// The primary pointer went down this frame: the left mouse button or a first finger.
bool PrimaryPressed(const engine::Input& input, engine::Vec2& where) {
    if (input.GetMouseButtonDown(0)) {
        where = input.MousePosition();
        return true;
    }
    if (input.TouchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began) {
        where = input.GetTouch(0).position;
        return true;
    }
    return false;
}

}  // namespace

void MapPositions::ServiceStation(int stationNum) {
    engine::Ref<engine::SceneObject> station;
    switch (stationNum) {
        case 1: station = serviceStation1; break;
        case 2: station = serviceStation2; break;
        case 3: station = serviceStation3; break;
        case 4: station = serviceStation4; break;
        default: return;
    }
    LeadTo(station);
}

void MapPositions::LeadTo(const engine::Ref<engine::SceneObject>& target) {
    DrawMapPath* route = DrawMapPath::_instance.Get();
    if (!route) return;
    route->Target = target;
    // Between deliveries, and in a free ride, the line is off until something switches it on:
    // a tap that asks for the way must show it.
    route->SetEnabled(true);
}

void MapPositions::Update() {
    engine::Vec2 where{0.0f};
    if (!cam || !PrimaryPressed(engine::Runtime::Current().input, where)) return;
    const auto result = engine::PhysicsWorld::Current().Raycast(cam->ViewportPointToRay(where / kPointerReference), engine::kInfiniteDistance,
                                                                 static_cast<engine::LayerMask>(_layer));
    if (!result || !result->object) return;
    engine::SceneObject& tapped = *result->object;
    if (auto* number = tapped.GetComponent<ServiceStationNumber>()) ServiceStation(number->stationNo);
    if (auto* destination = tapped.GetComponent<CustomerDestinationTarget>()) LeadTo(destination->target);
}

}  // namespace game
