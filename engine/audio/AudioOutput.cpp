#include "engine/audio/AudioOutput.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void NullAudioOutput::OnPlay(const PlayRecord& record) {
    records_.push_back(record);
    if (records_.size() > kMaxRecords) records_.pop_front();
}

void NullAudioOutput::OnFrame(AudioSystem& system, double realSeconds) { system.Advance(realSeconds); }

const PlayRecord* NullAudioOutput::Last(std::string_view clip) const {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if (clip.empty() || it->clip == clip) return &*it;
    return nullptr;
}

}  // namespace engine
