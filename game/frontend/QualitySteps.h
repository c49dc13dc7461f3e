#pragma once

#include <array>

namespace game {

// The settings screens' three quality steps: the platform's quality level each step sets
// and the word the pause menu shows for it.
struct QualityStep {
    int platformLevel;
    const char* word;
};

inline constexpr std::array<QualityStep, 3> kQualitySteps{{{0, "Simple"}, {2, "Good"}, {4, "Fantastic"}}};
inline constexpr int kLastQualityIndex = static_cast<int>(kQualitySteps.size()) - 1;

// True for an index of the table.
inline constexpr bool IsQualityIndex(int index) { return index >= 0 && index <= kLastQualityIndex; }

}  // namespace game
