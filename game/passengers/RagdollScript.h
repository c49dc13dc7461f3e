#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace game {

// Carries a customer's type, which picks the male or female voices.
class RagdollScript : public engine::Behaviour {
public:
    enum class CustomerType : std::int32_t { male = 0, female = 1 };

    CustomerType _customerType = CustomerType::male;
};

}  // namespace game
