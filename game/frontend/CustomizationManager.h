#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/frontend/VehicleSpecification.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// Fills the vehicle screen's stat bars for the vehicle on display.
class CustomizationManager : public engine::Behaviour {
public:
    static constexpr float kFullHp = 900.0f;
    static constexpr float kFullPower = 450.0f;
    static constexpr float kFullWeight = 5000.0f;

    inline static engine::Ref<CustomizationManager> instance;

    engine::Ref<engine::Text> HP_Name;
    engine::Ref<engine::Image> HP_Text;    // fill bars, 0 to 1
    engine::Ref<engine::Image> PowerText;
    engine::Ref<engine::Image> CarWeight;
    std::shared_ptr<const VehicleSpecification> vehicleSpecification;

    // The bars and the name of DatabaseManager's current vehicle.
    void SetVehicleSpecs();

protected:
    void OnCreate() override;
};

}  // namespace game
