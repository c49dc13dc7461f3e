/*
 * Plays the mix on an SDL device, with work split over two threads. Each frame the main thread
 * advances the model's voices and publishes them as a snapshot under snapshotMutex_; the device
 * thread, through Callback and Fill, takes the newest snapshot, mixes it in mono and copies the
 * result to all channels. The device thread moves its own positions by the frames it has really
 * played, and a new snapshot does not override them for voices it already plays. This keeps uneven
 * frame times out of the sound.
 */
#include "engine/audio/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kCategory = "audio";

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

// Compares what identifies a voice, not its position, gain or rate, which change while it plays.
// Play and UnPause set a new startedAt, so a restarted or resumed voice counts as a new one and
// takes its position from the model.
bool SdlAudioOutput::Track::SameVoice(const Track& other) const {
    return source == other.source && clip == other.clip && startedAt == other.startedAt && oneShot == other.oneShot &&
           ordinal == other.ordinal;
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(const SdlAudioDesc& desc) {
    // These limits also let the channel count and buffer size fit the narrow SDL fields they are
    // cast to below.
    if (!InRange(desc.sampleRate, 8000, 192000) || !InRange(desc.channels, 1, 8) ||
        !InRange(desc.bufferFrames, 64, 16384)) {
        Log::Error(kCategory, "cannot open a sound device at " + std::to_string(desc.sampleRate) + " Hz, " +
                                  std::to_string(desc.channels) + " channels, " + std::to_string(desc.bufferFrames) +
                                  " frames (8000 to 192000 Hz, 1 to 8 channels, 64 to 16384 frames)");
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> self(new SdlAudioOutput());
    self->audio_ = SdlPartGuard(SdlPart::Audio, kCategory);
    if (!self->audio_.Started()) return nullptr;

    SDL_AudioSpec want{};
    want.freq = desc.sampleRate;
    want.format = AUDIO_F32SYS;  // SDL converts if the device wants another format
    want.channels = static_cast<Uint8>(desc.channels);
    want.samples = static_cast<Uint16>(std::min(desc.bufferFrames, 65535));
    want.callback = &SdlAudioOutput::Callback;
    // SDL keeps this raw pointer, so the object must outlive the open device. Moving the
    // unique_ptr is fine, as the object itself stays in place.
    want.userdata = self.get();
    SDL_AudioSpec have{};
    // Only the rate and the channel count may differ from the request. The sample format may not,
    // which is why Callback can treat the bytes as floats.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(desc.device.empty() ? nullptr : desc.device.c_str(), 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        Log::Error(kCategory, "cannot open a sound device: " + SdlError());
        return nullptr;
    }
    self->device_ = device;
    // Uses what the device granted: if 44100 Hz was asked for and 48000 came back, mixing at 44100
    // would play too fast and too high.
    self->sampleRate_ = have.freq;
    self->channels_ = have.channels;
    // Scratch for the mono mix, so that the device thread never allocates for it.
    self->mono_.resize(std::max<std::size_t>(have.samples, 256));
    // SDL opens a device paused, so the callback first runs after this call, when the rate,
    // channels and scratch buffer are set.
    SDL_PauseAudioDevice(device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(kCategory, "sound on " + std::string(driver ? driver : "?") + " at " + std::to_string(have.freq) +
                             " Hz, " + std::to_string(have.channels) + " channels");
    return self;
}

// The caller gets a working output either way; with the null one, voices still advance and end on
// time.
std::unique_ptr<AudioOutput> SdlAudioOutput::OpenOrNull(const SdlAudioDesc& desc) {
    if (std::unique_ptr<SdlAudioOutput> output = Open(desc)) return output;
    Log::Info(kCategory, "playing without sound");
    return std::make_unique<NullAudioOutput>();
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing waits for the device thread, which reads this object.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlAudioOutput::SetDevicePaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioOutput::OnPlay(const PlayRecord& /*record*/) {}

void SdlAudioOutput::OnFrame(AudioSystem& system, double realSeconds) {
    // The model moves first, so voices that end in this frame are not in the snapshot.
    system.Advance(realSeconds);
    std::vector<Track> tracks;
    for (const AudioSource* source : system.Sources()) {
        // Leaving out a paused source's voices silences them on the device. When they resume,
        // their new start time brings them back at the model's position.
        if (source->IsPaused()) continue;
        auto add = [&](const Voice& v, bool loop) {
            Track track{.source = source,
                        .clip = v.clip.get(),
                        .startedAt = v.startedAt,
                        .oneShot = v.oneShot,
                        .ordinal = 0,
                        // A muted source keeps its place at gain 0, so unmuting does not restart it.
                        .voice = MixVoice{.clip = v.clip, .position = v.position, .loop = loop,
                                          .gain = system.EffectiveGain(*source, v), .rate = source->Pitch()}};
            // Numbers voices that are otherwise equal, such as one clip shot three times at the
            // same moment. The third matches the first at ordinal 0 and becomes 1, then matches
            // the second and becomes 2.
            for (const Track& other : tracks)
                if (track.SameVoice(other)) ++track.ordinal;
            tracks.push_back(std::move(track));
        };
        if (const auto& main = source->MainVoice()) add(*main, source->Looping());
        for (const Voice& v : source->OneShots()) add(v, false);
    }
    // The lock covers only the swap. It is declared after the tracks, so it is released before the
    // old ones are freed.
    const std::lock_guard lock(snapshotMutex_);
    // The vector swapped out holds the device thread's older copy; it is freed here, on the main thread.
    snapshot_.swap(tracks);
    // A snapshot the device thread has not taken yet is simply replaced, since only the latest
    // state matters.
    snapshotReady_ = true;
}

void SdlAudioOutput::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* samples = reinterpret_cast<float*>(stream);
    // For example, 4096 bytes are 1024 floats, or 512 frames in stereo.
    const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(float);
    static_cast<SdlAudioOutput*>(self)->Fill(std::span<float>(samples, count));
}

void SdlAudioOutput::FillBuffer(std::span<float> interleaved) {
    // Holding SDL's device lock keeps the callback from running, so the two never use tracks_ and
    // mono_ at the same time.
    if (device_ != 0) SDL_LockAudioDevice(device_);
    Fill(interleaved);
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::TakeSnapshot() {
    // Never wait for the main thread: without the lock this buffer plays the voices it has.
    std::unique_lock lock(snapshotMutex_, std::try_to_lock);
    if (!lock.owns_lock() || !snapshotReady_) return;
    // A voice already playing keeps the device's position but takes gain, rate and loop from the
    // snapshot. One with no match starts at the model's position.
    for (Track& next : snapshot_)
        for (const Track& playing : tracks_)
            if (next.SameVoice(playing)) {
                next.voice.position = playing.voice.position;
                break;
            }
    tracks_.swap(snapshot_);
    // If the flag stayed set, the next buffer would swap the old tracks back in.
    snapshotReady_ = false;
}

void SdlAudioOutput::Advance(int frames) {
    const double outputRate = sampleRate_;
    for (Track& track : tracks_) {
        MixVoice& v = track.voice;
        if (!v.clip || v.clip->SampleCount() == 0) continue;
        const double length = static_cast<double>(v.clip->SampleCount());
        // 512 frames on a 48000 Hz device move a 44100 Hz clip at rate 1 by 470.4 samples. The
        // fraction is kept, so no drift builds up.
        v.position += frames * (v.clip->SampleRate() / outputRate) * v.rate;
        // A finished voice stays, silent, until the model ends it too; dropping it here
        // would make the next snapshot start it again.
        if (v.position >= length) v.position = v.loop ? std::fmod(v.position, length) : length;
    }
}

void SdlAudioOutput::Fill(std::span<float> interleaved) {
    const int channels = std::max(channels_, 1);
    if (sampleRate_ <= 0 || mono_.empty()) {
        std::fill(interleaved.begin(), interleaved.end(), 0.0f);
        return;
    }
    TakeSnapshot();
    // Applied after the mix, so voices keep moving while the device is muted. It is read once, so
    // one buffer is wholly muted or wholly not.
    const float deviceGain = DeviceMuted() ? 0.0f : 1.0f;
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    while (done < frames) {
        // A request larger than the scratch buffer is mixed in pieces: 1200 frames with room for
        // 512 go as 512, 512 and 176.
        const std::size_t count = std::min(mono_.size(), frames - done);
        mixVoices_.clear();
        for (const Track& track : tracks_) mixVoices_.push_back(track.voice);
        const std::span<float> mono(mono_.data(), count);
        Mix(mixVoices_, mono, sampleRate_);
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                interleaved[(done + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                    mono[i] * deviceGain;
        // Has to follow each piece, because Mix moves no positions and the next piece would
        // otherwise repeat this one.
        Advance(static_cast<int>(count));
        done += count;
    }
    // A partial frame at the end, if a caller passes one, is silence.
    std::fill(interleaved.begin() + static_cast<std::ptrdiff_t>(frames * static_cast<std::size_t>(channels)),
              interleaved.end(), 0.0f);
}

}  // namespace engine
