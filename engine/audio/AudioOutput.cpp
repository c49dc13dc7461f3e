/*
 * Stands in for a sound device: it keeps a bounded list of voice starts and, while capturing,
 * mixes each frame's sound into memory before moving the voices on. The capture carries fractions
 * of samples from frame to frame, so its length keeps up with real time.
 */
#include "engine/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Assert.h"

namespace engine {

void NullAudioOutput::OnPlay(const PlayRecord& record) {
    records_.push_back(record);
    if (records_.size() > kMaxRecords) records_.pop_front();
}

void NullAudioOutput::OnFrame(AudioSystem& system, double realSeconds) {
    if (capturing_ && realSeconds > 0.0) {
        // The frame's sound, from where every voice stands now, before they move on.
        const double wanted = realSeconds * captureRate_ + captureCarry_;
        // Frame lengths come as floats: a hair under a whole sample counts as one.
        const auto count = static_cast<std::size_t>(wanted + 1e-3);
        // The nudge above can round up past the wanted amount; the carry must not go negative for
        // it.
        captureCarry_ = std::max(0.0, wanted - static_cast<double>(count));
        // The inner min keeps this unsigned subtraction from wrapping. Sound past the limit is
        // dropped, while the voices still move on.
        const std::size_t room = captureLimit_ - std::min(captureLimit_, captured_.size());
        const std::size_t kept = std::min(count, room);
        if (kept > 0) {
            const std::size_t start = captured_.size();
            captured_.resize(start + kept);
            system.MixInto(std::span<float>(captured_.data() + start, kept), captureRate_);
        }
    }
    system.Advance(realSeconds);
}

void NullAudioOutput::StartCapture(int sampleRate, double maxSeconds) {
    ENGINE_ASSERT(sampleRate >= 8000 && sampleRate <= 192000, "a capture needs a rate from 8000 to 192000");
    captureRate_ = sampleRate;
    captureLimit_ = static_cast<std::size_t>(std::clamp(maxSeconds, 0.0, kMaxCaptureSeconds) * sampleRate);
    captureCarry_ = 0.0;
    captured_.clear();
    captured_.reserve(std::min<std::size_t>(captureLimit_, static_cast<std::size_t>(sampleRate) * 10));
    capturing_ = true;
}

const PlayRecord* NullAudioOutput::Last(std::string_view clip) const {
    // Searches from the newest back. The pointer holds until that record drops off the front or
    // the records are cleared.
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if (clip.empty() || it->clip == clip) return &*it;
    return nullptr;
}

}  // namespace engine
