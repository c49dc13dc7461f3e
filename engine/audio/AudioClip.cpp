/*
 * Builds clips by moving the name and samples in, so passing temporaries copies no sample data.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Assert.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {
    // Length() and AudioSource::Time() divide by this rate.
    ENGINE_ASSERT(sampleRate_ > 0, "a clip needs a sample rate above zero");
}

ClipRef MakeClip(std::string name, std::vector<float> samples, int sampleRate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate);
}

}  // namespace engine
