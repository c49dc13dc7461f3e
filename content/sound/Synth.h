#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

// The few pieces every generated clip is made of: oscillators, noise, envelopes,
// filters and a track to lay them on. Only the clip library uses them.
namespace content::synth {

// Generated sounds carry little above 10 kHz, so half the usual rate keeps the library small and quick.
inline constexpr int kRate = 22050;
inline constexpr double kPi = std::numbers::pi;

// Phases are 32-bit fractions of a cycle: they wrap by themselves, and a harmonic
// is a plain multiple. The library evaluates millions of sines, hence the table.
using Phase = std::uint32_t;
inline constexpr double kCycle = 4294967296.0;

// The phase step of `hz` at the library's rate.
Phase Step(double hz);

class SineTable {
public:
    SineTable();
    float operator()(Phase phase) const {
        const Phase i = phase >> kFractionBits;
        const float f = static_cast<float>(phase & kFractionMask) * (1.0f / (kFractionMask + 1.0f));
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    static constexpr int kBits = 12;
    static constexpr int kSize = 1 << kBits;
    static constexpr int kFractionBits = 32 - kBits;
    static constexpr Phase kFractionMask = (Phase{1} << kFractionBits) - 1;
    std::array<float, kSize + 1> table_{};
};

const SineTable& Sine();

enum class Wave { Sine, Square, Triangle };

float Oscillate(const SineTable& sine, Wave wave, Phase phase);

// A fixed-seed noise source, so that every run makes the same samples.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    // Uniform in [low, high).
    double Between(double low, double high) { return low + (high - low) * (0.5 * (Next() + 1.0)); }

private:
    std::uint32_t state_;
};

struct Shape {
    double attack = 0.005;  // seconds
    double release = 0.02;  // seconds; the sound is silent at its end
    double decay = 0.0;     // exponential fall per second
};

// Rises over the attack, falls to zero over the release, decays in between.
// Called once per sample, in order.
class Envelope {
public:
    Envelope(double seconds, Shape shape);
    float At(std::size_t i);

private:
    double attack_, end_, release_;  // in samples
    float fall_;
    float level_ = 1.0f;
};

// A two-pole resonant filter (the usual biquad forms), run one sample at a time.
class Filter {
public:
    static Filter LowPass(double hz, double q = 0.707);
    static Filter HighPass(double hz, double q = 0.707);
    // Unity gain at `hz`; a higher `q` rings longer and narrower.
    static Filter BandPass(double hz, double q);
    float operator()(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

std::size_t Samples(double seconds);
// The frequency of MIDI note `midi`.
double Hz(int midi);

class Track {
public:
    explicit Track(double seconds) : s_(Samples(seconds), 0.0f) {}
    explicit Track(std::size_t count) : s_(count, 0.0f) {}

    // A tone from `start` for `seconds`, gliding from `f0` to `f1` Hz.
    void Tone(double start, double seconds, double f0, double f1, float amp, Wave wave, Shape shape = {},
              double vibrato = 0.0);
    // A burst of noise; `bright` near 1 keeps the highs, near 0 leaves a rumble.
    void Burst(double start, double seconds, float amp, double bright, std::uint32_t seed, Shape shape = {});
    // A short knock: noise through a ringing band-pass at `hz`, gone within `seconds`.
    void Click(double start, double seconds, double hz, double q, float amp, std::uint32_t seed);
    // Runs every sample through `filter`, in order.
    void Apply(Filter filter);
    // The same for a track that repeats as it is: the filter is first run over the whole
    // track, so it starts in the state the end leaves it in and the seam stays smooth.
    void ApplyPeriodic(Filter filter);

    // Makes the track loop: the last `seconds` are faded into its start (equal power, for
    // noise) and cut off, so the end runs on into the beginning.
    void CrossfadeLoop(double seconds);
    // Makes the track loop at `loopSeconds`: everything past it is added onto the start.
    // For tracks of separate events, whose tails may run over the end.
    void FoldLoop(double loopSeconds);

    // Scales the whole track so that its loudest sample is `peak`.
    Track& Normalize(float peak);

    std::vector<float>& Data() { return s_; }
    std::size_t Size() const { return s_.size(); }

private:
    std::vector<float> s_;
};

// The track as a clip called `name`, its loudest sample at `peak`.
engine::ClipRef Finish(std::string name, Track& track, float peak = 0.8f);

// The library's parts, each in its own file.
std::vector<engine::ClipRef> MusicClips();
std::vector<engine::ClipRef> RideClips();

}  // namespace content::synth
