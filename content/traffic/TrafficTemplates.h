#pragma once

#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/math/Glm.h"

namespace content {

// One model of traffic car: its colours and size, metres.
struct TrafficCarModel {
    std::string name;
    engine::Vec4 paint{0.7f, 0.1f, 0.1f, 1.0f};
    engine::Vec4 trim{0.15f, 0.15f, 0.17f, 1.0f};
    engine::Vec3 size{1.8f, 1.45f, 4.2f};  // width, height, length
    float cabinLength = 0.5f;              // share of the length under the roof
    float speed = 9.0f;                    // cruising, metres per second
};

// The traffic car models, every one a distinct colour.
const std::vector<TrafficCarModel>& TrafficCarModels();

// Physics layer of the "Traffic" volumes: kept off the static scenery, which they would
// otherwise overlap all the time.
int TrafficVolumeLayer();

// A traffic car of `model`: tagged "Vehicle", a kinematic body with a solid box, a child
// volume tagged "Traffic" (touching it costs XP), a TrafficVehicle and a DistanceCuller
// (vehicle) on itself.
engine::Template TrafficCarTemplate(const TrafficCarModel& model);
// A car of a model picked at random for each copy: what the traffic manager spawns.
engine::Template AnyTrafficCarTemplate();

// A traffic bicycle with its rider: tagged "Bcycle", a kinematic body, a TrafficVehicle for a
// bicycle, BikeComponents whose driver is the rider (rag-doll body kinematic and its collider
// off until the fall, an audio source for the cry) and a DistanceCuller (vehicle).
engine::Template TrafficBicycleTemplate();

// A pedestrian, of a look picked at random for each copy: tagged "People", a kinematic
// capsule, an agent on "Walkable", the walker components and a DistanceCuller (human).
engine::Template PedestrianTemplate();

// A waypoint vehicle (a small bus): its root is tagged "Traffic" and carries the SplineMove,
// a kinematic body and the trigger volume; a child body tagged "Vehicle" is what it crashes with.
engine::Template WaypointVehicleTemplate();

}  // namespace content
