#pragma once

#include <string_view>

namespace game {

// a + b, stopping at the ends of the int range instead of wrapping.
int SaturatingAdd(int a, int b);
// a - b, stopping at the ends of the int range instead of wrapping.
int SaturatingSubtract(int a, int b);

// Adds `amount` to the int stored under `key` (`absent` when there is none), saturating, and
// returns what is stored now. Stored counters and balances change through this only.
int AddToStoredInt(std::string_view key, int amount, int absent = 0);

}  // namespace game
