#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

// Every clip the game's sounds use, generated in code: tones, chirps and noise
// bursts for effects, formant bursts for voices, arpeggio loops for music, and
// filtered noise and clicks for the bicycle and the city.
class ClipLibrary {
public:
    // The process-wide library, generated on first use.
    static const ClipLibrary& Shared();
    // Generates every clip afresh; every call gives the same samples.
    static ClipLibrary Generate();

    // The clip called `name`; an empty clip and an error line when there is none.
    engine::ClipRef Get(std::string_view name) const;
    const std::vector<engine::ClipRef>& All() const { return clips_; }

    // The looping music clips, which end where they begin.
    static constexpr std::string_view kMusic[] = {"RideMusic", "StuntMusic", "MenuMusic"};
    // The ride's loops: the bicycle and the city around it.
    static constexpr std::string_view kRideLoops[] = {"PedalChain", "Freewheel", "TyreRoll", "Wind",    "CityHum",
                                                      "Birds",      "Crickets",  "TrafficEngine", "Rain"};

private:
    std::vector<engine::ClipRef> clips_;
};

}  // namespace content
