/*
 * Sums voices into a mono buffer, resampling each from its clip's rate to the output's by linear
 * interpolation. It works on copies of the positions, so mixing twice without advancing the voices
 * gives the same sound.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"

namespace engine {

void Mix(std::span<const MixVoice> voices, std::span<float> out, int outputRate) {
    ENGINE_ASSERT(outputRate > 0, "mixing needs an output rate above zero");
    std::fill(out.begin(), out.end(), 0.0f);
    for (const MixVoice& voice : voices) {
        // An empty clip must not get further: wrapping by a length of 0 gives NaN.
        if (!voice.clip || voice.clip->SampleCount() == 0 || voice.gain == 0.0f) continue;
        const std::vector<float>& samples = voice.clip->Samples();
        const std::size_t count = samples.size();
        const double length = static_cast<double>(count);
        // Clips keep their own rate; step through them at the ratio of the two rates.
        const double step = static_cast<double>(voice.clip->SampleRate()) / outputRate * voice.rate;
        double position = voice.position;
        for (float& sample : out) {
            // Checked before each read, so the index stays inside the clip. A voice parked at its
            // end adds nothing.
            if (position >= length) {
                if (!voice.loop) break;
                position = std::fmod(position, length);
            }
            const auto index = static_cast<std::size_t>(position);
            const double fraction = position - static_cast<double>(index);
            // After the last sample a loop blends into the first one, which avoids a jump at the
            // seam; otherwise the last sample is held.
            const std::size_t nextIndex = index + 1 < count ? index + 1 : (voice.loop ? 0 : index);
            const double value = samples[index] + (samples[nextIndex] - samples[index]) * fraction;
            sample += static_cast<float>(value) * voice.gain;
            position += step;
        }
    }
    // Clamped only after the whole sum: 0.8 + 0.7 - 0.6 gives 0.9, where clamping after each voice
    // would give 0.4.
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
}

}  // namespace engine
