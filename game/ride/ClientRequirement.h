#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace game {

// What a customer is and objects to; on every customer template.
class ClientRequirement : public engine::Behaviour {
public:
    std::string clientType;
    std::string clientName;
    bool redlightPanelty = false;
    bool overspeed = false;  // objects to speed 35 and above

    // The values of the customer whose component was last enabled.
    inline static std::string _clientName;
    inline static std::string _clientType;

protected:
    void OnEnable() override;
};

}  // namespace game
