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

// Puts the stored quality index ("QualityLevel") in force at the start of a run, through the
// table above, and writes one line saying so. Nothing stored keeps the platform's level; an
// index outside the table writes one error line and keeps it too.
void ApplyStoredQuality();

}  // namespace game
