#pragma once

#include <string>
#include <vector>

namespace game {

// What the vehicle screen shows of one taxi.
struct VehicleSpecs {
    std::string VehicleType;  // the name shown
    int HP = 0;
    float Power = 0.0f;
    std::string TransmissionType;  // not shown
    int Weight = 0;
};

// The data asset behind the vehicle screen's stat bars (speed, handling and the like), indexed like the showroom's vehicles.
struct VehicleSpecification {
    std::vector<VehicleSpecs> vehicleSpecs;
};

}  // namespace game
