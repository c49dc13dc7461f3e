/*
 * Mixes synthesised sounds into a buffer of float samples and turns the result into an engine
 * clip. Tones, noise bursts and clicks add to what the track already holds, shaped by an envelope
 * or a ringing filter, and whatever runs past the track's end is dropped. Loops are therefore
 * rendered with spare room at the end, which is then crossfaded or folded onto the start. Periodic
 * filtering belongs after that cut, and finishing comes last because it gives the samples away.
 */
#include "content/sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace content::synth {

Phase Step(double hz) { return static_cast<Phase>(std::fmod(hz / kRate, 1.0) * kCycle); }

// The inclusive bound also stores the end of the cycle, so table_ needs kSize + 1 entries.
SineTable::SineTable() {
    for (int i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSize));
}

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

float Oscillate(const SineTable& sine, Wave wave, Phase phase) {
    switch (wave) {
        case Wave::Sine: return sine(phase);
        // The first odd harmonics only: a soft, unaliased square.
        case Wave::Square: return 0.8f * (sine(phase) + sine(3 * phase) / 3.0f + sine(5 * phase) / 5.0f);
        // Peaks above 1: a quarter cycle in, it gives 1 + 1/9, about 1.11.
        case Wave::Triangle: return sine(phase) - sine(3 * phase) / 9.0f;
    }
    return 0.0f;
}

// Attack and release last at least one sample, which keeps At from dividing by zero. A decay of 14
// leaves e^-0.7, about half the level, after 0.05 s.
Envelope::Envelope(double seconds, Shape shape)
    : attack_(std::max(1.0, shape.attack * kRate)),
      end_(seconds * kRate),
      release_(std::max(1.0, shape.release * kRate)),
      fall_(static_cast<float>(std::exp(-shape.decay / kRate))) {}

// Call once per sample, in order from zero: the decay advances with every call, whatever `i` is.
float Envelope::At(std::size_t i) {
    const auto n = static_cast<double>(i);
    float e = level_;
    level_ *= fall_;
    if (n < attack_) e *= static_cast<float>(n * (1.0 / attack_));
    if (n > end_ - release_) e *= static_cast<float>(std::max(0.0, (end_ - n) * (1.0 / release_)));
    return e;
}

namespace {

struct Coefficients {
    double b0, b1, b2, a1, a2;
};

// The forms of the well-known audio-filter cookbook, normalised by a0.
Coefficients Biquad(double hz, double q, double b0, double b1, double b2) {
    // Capped below half the sample rate, where the sine would reach zero; the callers repeat the
    // cap so that both halves of the formula agree.
    const double w = 2.0 * kPi * std::min(hz, 0.45 * kRate) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    return {b0 / a0, b1 / a0, b2 / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0};
}

}  // namespace

Filter Filter::LowPass(double hz, double q) {
    const double c = std::cos(2.0 * kPi * std::min(hz, 0.45 * kRate) / kRate);
    const Coefficients k = Biquad(hz, q, (1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0);
    Filter f;
    f.b0_ = k.b0, f.b1_ = k.b1, f.b2_ = k.b2, f.a1_ = k.a1, f.a2_ = k.a2;
    return f;
}

Filter Filter::HighPass(double hz, double q) {
    const double c = std::cos(2.0 * kPi * std::min(hz, 0.45 * kRate) / kRate);
    const Coefficients k = Biquad(hz, q, (1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0);
    Filter f;
    f.b0_ = k.b0, f.b1_ = k.b1, f.b2_ = k.b2, f.a1_ = k.a1, f.a2_ = k.a2;
    return f;
}

Filter Filter::BandPass(double hz, double q) {
    const double w = 2.0 * kPi * std::min(hz, 0.45 * kRate) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const Coefficients k = Biquad(hz, q, alpha, 0.0, -alpha);
    Filter f;
    f.b0_ = k.b0, f.b1_ = k.b1, f.b2_ = k.b2, f.a1_ = k.a1, f.a2_ = k.a2;
    return f;
}

// `seconds` must not be negative: the unsigned cast would wrap it to a huge index.
std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

double Hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Track::Tone(double start, double seconds, double f0, double f1, float amp, Wave wave, Shape shape,
                 double vibrato) {
    const std::size_t first = Samples(start), count = Samples(seconds);
    // A constant ratio per sample, so the pitch glides by equal musical intervals; both
    // frequencies must be above zero.
    const double glide = std::pow(f1 / f0, 1.0 / static_cast<double>(std::max<std::size_t>(count, 1)));
    const SineTable& sine = Sine();
    Envelope env(seconds, shape);
    double step = f0 / kRate * kCycle;
    Phase phase = 0, lfo = 0;
    const Phase lfoStep = Step(5.5);
    for (std::size_t i = 0; i < count && first + i < s_.size(); ++i) {
        // Vibrato scales this sample's advance but not `step`, so it never builds up into drift:
        // 0.004 sways the pitch by 0.4% either way.
        const double wobble = vibrato > 0.0 ? 1.0 + vibrato * sine(lfo += lfoStep) : 1.0;
        phase += static_cast<Phase>(step * wobble);
        step *= glide;
        s_[first + i] += amp * env.At(i) * Oscillate(sine, wave, phase);
    }
}

void Track::Burst(double start, double seconds, float amp, double bright, std::uint32_t seed, Shape shape) {
    const std::size_t first = Samples(start), count = Samples(seconds);
    Noise noise(seed);
    Envelope env(seconds, shape);
    float low = 0.0f;
    for (std::size_t i = 0; i < count && first + i < s_.size(); ++i) {
        const float n = noise.Next();
        // `low` trails the noise and is subtracted from it: `bright` at 1 leaves white noise, at 0
        // silence.
        low += static_cast<float>(1.0 - bright) * (n - low);
        s_[first + i] += amp * env.At(i) * (n - low);
    }
}

void Track::Click(double start, double seconds, double hz, double q, float amp, std::uint32_t seed) {
    const std::size_t first = Samples(start), count = std::max<std::size_t>(Samples(seconds), 2);
    Noise noise(seed);
    Filter ring = Filter::BandPass(hz, q);
    // A sharp excitation that dies within a millisecond; the filter gives it its pitch.
    const std::size_t excite = std::max<std::size_t>(Samples(0.0008), 1);
    for (std::size_t i = 0; i < count && first + i < s_.size(); ++i) {
        const float x = i < excite ? noise.Next() * (1.0f - static_cast<float>(i) / excite) : 0.0f;
        // The tail is faded out, so the knock is silent at its end whatever the filter rings.
        const float fade = std::min(1.0f, 4.0f * static_cast<float>(count - i) / count);
        s_[first + i] += amp * ring(x) * fade;
    }
}

void Track::Apply(Filter filter) {
    for (float& v : s_) v = filter(v);
}

// The first pass discards its output and just brings the filter to the state it has at the loop's
// end, so the second starts as if the loop had already been playing.
void Track::ApplyPeriodic(Filter filter) {
    for (float v : s_) filter(v);
    Apply(filter);
}

void Track::CrossfadeLoop(double seconds) {
    // At most half the track, so the head and the tail being blended never overlap.
    const std::size_t fade = std::min(Samples(seconds), s_.size() / 2);
    const std::size_t loop = s_.size() - fade;
    for (std::size_t i = 0; i < fade; ++i) {
        const double k = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        // The head starts as almost pure tail, which continues the last sample kept. The squared
        // gains add up to 1, holding the loudness of unrelated noise steady.
        s_[i] = static_cast<float>(s_[i] * std::sqrt(k) + s_[loop + i] * std::sqrt(1.0 - k));
    }
    s_.resize(loop);
}

void Track::FoldLoop(double loopSeconds) {
    const std::size_t loop = std::min(Samples(loopSeconds), s_.size());
    if (loop == 0) return;
    // With a 12 s loop, a note sounding at 12.5 s is added at 0.5 s, so it rings on across the
    // seam.
    for (std::size_t i = loop; i < s_.size(); ++i) s_[i % loop] += s_[i];
    s_.resize(loop);
}

Track& Track::Normalize(float peak) {
    float loudest = 0.0f;
    for (float v : s_) loudest = std::max(loudest, std::abs(v));
    // A silent track stays as it is, avoiding a division by zero.
    if (loudest > 0.0f)
        for (float& v : s_) v *= peak / loudest;
    return *this;
}

// Moves the samples out, so the track must not be used afterwards.
engine::ClipRef Finish(std::string name, Track& track, float peak) {
    return engine::MakeClip(std::move(name), std::move(track.Normalize(peak).Data()), kRate);
}

}  // namespace content::synth
