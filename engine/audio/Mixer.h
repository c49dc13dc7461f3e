#pragma once

#include <span>

#include "engine/audio/AudioClip.h"

namespace engine {

// One sounding voice as the mixer sees it: where it is and how loud it is now.
struct MixVoice {
    ClipRef clip = nullptr;
    double position = 0.0;  // in the clip's own samples
    bool loop = false;
    float gain = 1.0f;      // source volume x one-shot scale x master volume
    double rate = 1.0;      // playback speed, the source's pitch
};

// Overwrites `out` (mono, `outputRate` samples per second) with the sum of every
// voice read from its position at its rate times its gain, clamped to [-1, 1]. Positions are
// not moved; the caller advances the voices by what it consumed.
void Mix(std::span<const MixVoice> voices, std::span<float> out, int outputRate);

}  // namespace engine
