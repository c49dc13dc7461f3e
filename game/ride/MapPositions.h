#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace game {

// On the map view: turns taps on stations and markers into route targets.
class MapPositions : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> serviceStation1;
    engine::Ref<engine::SceneObject> serviceStation2;
    engine::Ref<engine::SceneObject> serviceStation3;
    engine::Ref<engine::SceneObject> serviceStation4;
    engine::Ref<engine::Camera> cam;
    std::uint32_t _layer = 0;  // layer mask of the tappable map objects

    // Leads the route line to service station `stationNum` (1 to 4); any other number does nothing.
    void ServiceStation(int stationNum);

protected:
    void Update() override;

private:
    void LeadTo(const engine::Ref<engine::SceneObject>& target);
};

}  // namespace game
