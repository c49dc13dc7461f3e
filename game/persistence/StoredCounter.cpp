/*
 * Sums and differences are worked out in 64 bits and clamped back to int, and a stored preference
 * is updated by reading it, adding and writing the result.
 */
#include "game/persistence/StoredCounter.h"

#include <algorithm>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"

namespace game {
namespace {

// Callers widen before they add, so 2147483647 + 1 arrives as 2147483648 and leaves as 2147483647.
int Clamped(long long value) {
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int SaturatingAdd(int a, int b) { return Clamped(static_cast<long long>(a) + b); }

int SaturatingSubtract(int a, int b) { return Clamped(static_cast<long long>(a) - b); }

int AddToStoredInt(std::string_view key, int amount, int absent) {
    engine::PreferenceStore& prefs = engine::Prefs();
    const int total = SaturatingAdd(prefs.GetInt(key, absent), amount);
    prefs.SetInt(key, total);
    return total;
}

}  // namespace game
