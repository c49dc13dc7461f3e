#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace game {

// Counts a stored balance up from 0 on its object's Text each time it is shown: 0, 200, 400, ...
// every 0.01 s of game time, then the balance itself.
class CoinsText : public engine::Behaviour {
public:
    // Coins reads "Total_Coins", XP "Total_XP"; Balance reads the spendable "Coins" the ride pays into.
    enum class Currency : std::int32_t { Coins = 0, XP = 1, Balance = 2 };

    Currency current = Currency::Coins;
    int temp = 0;  // the value to reach

    // The stored key the display follows.
    static const char* KeyOf(Currency currency);

protected:
    void OnEnable() override;

private:
    engine::Routine CountUp();
};

}  // namespace game
