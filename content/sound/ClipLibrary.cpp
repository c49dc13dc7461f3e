#include "content/sound/ClipLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "engine/core/Log.h"

namespace content {
namespace {

// Generated sounds carry little above 10 kHz, so half the usual rate keeps the library small and quick.
constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;

// Phases are 32-bit fractions of a cycle: they wrap by themselves, and a harmonic
// is a plain multiple. The library evaluates millions of sines, hence the table.
using Phase = std::uint32_t;
constexpr double kCycle = 4294967296.0;

// The phase step of `hz` at the library's rate.
Phase Step(double hz) { return static_cast<Phase>(std::fmod(hz / kRate, 1.0) * kCycle); }

class SineTable {
public:
    SineTable() {
        for (int i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSize));
    }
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

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

enum class Wave { Sine, Square, Triangle };

float Oscillate(const SineTable& sine, Wave wave, Phase phase) {
    switch (wave) {
        case Wave::Sine: return sine(phase);
        // The first odd harmonics only: a soft, unaliased square.
        case Wave::Square: return 0.8f * (sine(phase) + sine(3 * phase) / 3.0f + sine(5 * phase) / 5.0f);
        case Wave::Triangle: return sine(phase) - sine(3 * phase) / 9.0f;
    }
    return 0.0f;
}

// A fixed-seed noise source, so that every run makes the same samples.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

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
    Envelope(double seconds, Shape shape)
        : attack_(std::max(1.0, shape.attack * kRate)),
          end_(seconds * kRate),
          release_(std::max(1.0, shape.release * kRate)),
          fall_(static_cast<float>(std::exp(-shape.decay / kRate))) {}
    float At(std::size_t i) {
        const auto n = static_cast<double>(i);
        float e = level_;
        level_ *= fall_;
        if (n < attack_) e *= static_cast<float>(n * (1.0 / attack_));
        if (n > end_ - release_) e *= static_cast<float>(std::max(0.0, (end_ - n) * (1.0 / release_)));
        return e;
    }

private:
    double attack_, end_, release_;  // in samples
    float fall_;
    float level_ = 1.0f;
};

std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

class Track {
public:
    explicit Track(double seconds) : s_(Samples(seconds), 0.0f) {}
    explicit Track(std::size_t count) : s_(count, 0.0f) {}

    // A tone from `start` for `seconds`, gliding from `f0` to `f1` Hz.
    void Tone(double start, double seconds, double f0, double f1, float amp, Wave wave, Shape shape = {},
              double vibrato = 0.0) {
        const std::size_t first = Samples(start), count = Samples(seconds);
        const double glide = std::pow(f1 / f0, 1.0 / static_cast<double>(std::max<std::size_t>(count, 1)));
        const SineTable& sine = Sine();
        Envelope env(seconds, shape);
        double step = f0 / kRate * kCycle;
        Phase phase = 0, lfo = 0;
        const Phase lfoStep = Step(5.5);
        for (std::size_t i = 0; i < count && first + i < s_.size(); ++i) {
            const double wobble = vibrato > 0.0 ? 1.0 + vibrato * sine(lfo += lfoStep) : 1.0;
            phase += static_cast<Phase>(step * wobble);
            step *= glide;
            s_[first + i] += amp * env.At(i) * Oscillate(sine, wave, phase);
        }
    }

    // A burst of noise; `bright` near 1 keeps the highs, near 0 leaves a rumble.
    void Burst(double start, double seconds, float amp, double bright, std::uint32_t seed, Shape shape = {}) {
        const std::size_t first = Samples(start), count = Samples(seconds);
        Noise noise(seed);
        Envelope env(seconds, shape);
        float low = 0.0f;
        for (std::size_t i = 0; i < count && first + i < s_.size(); ++i) {
            const float n = noise.Next();
            low += static_cast<float>(1.0 - bright) * (n - low);
            s_[first + i] += amp * env.At(i) * (n - low);
        }
    }

    // Scales the whole track so that its loudest sample is `peak`.
    Track& Normalize(float peak) {
        float loudest = 0.0f;
        for (float v : s_) loudest = std::max(loudest, std::abs(v));
        if (loudest > 0.0f)
            for (float& v : s_) v *= peak / loudest;
        return *this;
    }

    std::vector<float>& Data() { return s_; }

private:
    friend class Voice;
    std::vector<float> s_;
};

struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kA{730, 1090, 2440}, kAe{660, 1720, 2410}, kE{530, 1840, 2480}, kI{270, 2290, 3010},
    kO{570, 840, 2410}, kU{300, 870, 2240};

// A speaker: the pitch of the voice and the size of the vocal tract.
struct Speaker {
    double pitch;        // Hz
    double formants;     // scale on the vowel formants
};
constexpr Speaker kMale{120, 1.0}, kFemale{215, 1.17};

struct Syllable {
    double start, seconds;
    double pitch0, pitch1;  // times the speaker's pitch
    Vowel from, to;
    float amp = 1.0f;
    float breath = 0.05f;   // noise in the source
    double vibrato = 0.0;
};

// A buzzing source through three resonators: enough of a voice to tell words apart.
class Voice {
public:
    Voice(Track& track, Speaker speaker) : track_(track), speaker_(speaker) {}

    void Say(const Syllable& syl) {
        const std::size_t first = Samples(syl.start), count = Samples(syl.seconds);
        Envelope env(syl.seconds, {.attack = 0.02, .release = 0.05});
        const double glide =
            std::pow(syl.pitch1 / syl.pitch0, 1.0 / static_cast<double>(std::max<std::size_t>(count, 1)));
        const SineTable& sine = Sine();
        double step = speaker_.pitch * syl.pitch0 / kRate * kCycle;
        Phase phase = 0, lfo = 0;
        const Phase lfoStep = Step(6.0);
        Noise noise(0x5eed1u + static_cast<std::uint32_t>(first));
        std::array<double, 3> c{}, rr{}, gain{}, y1{}, y2{};
        const std::array<double, 3> bandwidth{90, 110, 160};
        for (std::size_t i = 0; i < count && first + i < track_.s_.size(); ++i) {
            if (i % 64 == 0) {
                // The vowel glides across the syllable; the filters follow in small steps.
                const double k = static_cast<double>(i) / count;
                const std::array<double, 3> f{syl.from.f1 + (syl.to.f1 - syl.from.f1) * k,
                                              syl.from.f2 + (syl.to.f2 - syl.from.f2) * k,
                                              syl.from.f3 + (syl.to.f3 - syl.from.f3) * k};
                for (int j = 0; j < 3; ++j) {
                    const double r = std::exp(-kPi * bandwidth[j] / kRate);
                    c[j] = 2.0 * r * std::cos(2.0 * kPi * f[j] * speaker_.formants / kRate);
                    rr[j] = r * r;
                    gain[j] = 1.0 - r;
                }
            }
            const double wobble = syl.vibrato > 0.0 ? 1.0 + syl.vibrato * sine(lfo += lfoStep) : 1.0;
            phase += static_cast<Phase>(step * wobble);
            step *= glide;
            // A sawtooth: the buzz of the vocal folds, rich in harmonics for the filters to shape.
            const double source = 2.0 * (phase / kCycle) - 1.0 + syl.breath * noise.Next();
            double out = 0.0;
            const std::array<double, 3> mix{1.0, 0.7, 0.35};
            for (int j = 0; j < 3; ++j) {
                const double y = gain[j] * source + c[j] * y1[j] - rr[j] * y2[j];
                y2[j] = y1[j];
                y1[j] = y;
                out += mix[j] * y;
            }
            track_.s_[first + i] += static_cast<float>(out) * syl.amp * env.At(i);
        }
    }
    // A consonant: a short hiss (s, th) or click (t, k).
    void Hiss(double start, double seconds, float amp, std::uint32_t seed) {
        track_.Burst(start, seconds, amp, 0.9, seed, {.attack = 0.005, .release = seconds * 0.5});
    }

private:
    Track& track_;
    Speaker speaker_;
};

double Hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

engine::ClipRef Finish(std::string name, Track& track, float peak = 0.8f) {
    return engine::MakeClip(std::move(name), std::move(track.Normalize(peak).Data()), kRate);
}

// ---- Effects ----

std::vector<engine::ClipRef> Effects() {
    std::vector<engine::ClipRef> out;
    {
        Track t(0.06);
        t.Tone(0, 0.05, 1500, 900, 1.0f, Wave::Sine, {.attack = 0.001, .release = 0.01, .decay = 60});
        t.Burst(0, 0.006, 0.4f, 0.95, 11, {.attack = 0.0005, .release = 0.003});
        out.push_back(Finish("ButtonClick", t));
    }
    {
        Track t(0.12);
        t.Tone(0, 0.12, 500, 1500, 1.0f, Wave::Sine, {.decay = 10});
        out.push_back(Finish("CoinPop", t));
    }
    {
        Track t(0.4);
        t.Tone(0, 0.07, Hz(83), Hz(83), 0.8f, Wave::Square, {.release = 0.01});
        t.Tone(0.07, 0.33, Hz(88), Hz(88), 0.8f, Wave::Square, {.decay = 8});
        out.push_back(Finish("CoinPick", t));
    }
    {
        Track t(0.6);
        const int notes[] = {84, 88, 91};
        for (int i = 0; i < 3; ++i) t.Tone(0.07 * i, 0.07, Hz(notes[i]), Hz(notes[i]), 0.7f, Wave::Triangle);
        t.Tone(0.21, 0.39, Hz(96), Hz(96), 0.8f, Wave::Sine, {.decay = 6});
        out.push_back(Finish("Purchase", t));
    }
    {
        Track t(1.1);
        const int notes[] = {72, 76, 79};
        for (int i = 0; i < 3; ++i) t.Tone(0.14 * i, 0.14, Hz(notes[i]), Hz(notes[i]), 0.7f, Wave::Square);
        t.Tone(0.42, 0.68, Hz(84), Hz(84), 0.6f, Wave::Square, {.decay = 2}, 0.006);
        t.Tone(0.42, 0.68, Hz(79), Hz(79), 0.4f, Wave::Triangle, {.decay = 2});
        out.push_back(Finish("LevelComplete", t));
    }
    {
        Track t(1.45);
        const int notes[] = {67, 66, 65};
        for (int i = 0; i < 3; ++i) t.Tone(0.25 * i, 0.25, Hz(notes[i]), Hz(notes[i]), 0.7f, Wave::Triangle);
        t.Tone(0.75, 0.7, Hz(64), Hz(64) * 0.9, 0.8f, Wave::Triangle, {.decay = 1.5}, 0.01);
        out.push_back(Finish("LevelFailed", t));
    }
    {
        Track t(0.55);
        for (int i = 0; i < 10; ++i) {
            const double f = i % 2 ? 2100 : 1700;
            t.Tone(0.05 * i, 0.03, f, f, 0.8f, Wave::Sine, {.attack = 0.001, .release = 0.008, .decay = 60});
        }
        out.push_back(Finish("CoinsCounting", t));
    }
    {
        Track t(0.09);
        t.Tone(0, 0.09, 880, 880, 1.0f, Wave::Sine);
        out.push_back(Finish("Bip", t));
    }
    {
        Track t(0.22);
        t.Tone(0, 0.22, 660, 660, 1.0f, Wave::Square);
        out.push_back(Finish("Beep", t));
    }
    {
        Track t(0.2);
        t.Tone(0, 0.15, 200, 800, 0.7f, Wave::Triangle);
        t.Burst(0.15, 0.03, 0.6f, 0.7, 23, {.attack = 0.001, .release = 0.02});
        out.push_back(Finish("ChangePiece", t));
    }
    {
        Track t(0.15);
        t.Burst(0, 0.03, 1.0f, 0.9, 31, {.attack = 0.0005, .release = 0.02, .decay = 80});
        t.Burst(0.07, 0.04, 0.8f, 0.8, 37, {.attack = 0.0005, .release = 0.03, .decay = 60});
        t.Tone(0, 0.04, 120, 80, 0.5f, Wave::Sine, {.attack = 0.001});
        out.push_back(Finish("CameraShutter", t));
    }
    {
        Track t(0.75);
        t.Tone(0, 0.4, 300, 1200, 0.6f, Wave::Square, {.release = 0.03}, 0.03);
        t.Tone(0.4, 0.35, Hz(91), Hz(91), 0.8f, Wave::Sine, {.decay = 7});
        out.push_back(Finish("Upgrade", t));
    }
    {
        Track t(0.5);
        t.Tone(0, 0.12, Hz(79), Hz(79), 0.8f, Wave::Sine, {.release = 0.01});
        t.Tone(0.12, 0.38, Hz(86), Hz(86), 0.8f, Wave::Sine, {.decay = 6});
        out.push_back(Finish("Checkpoint", t));
    }
    {
        // Two reedy tones a third apart, sagging a little: a small vehicle's horn.
        Track t(0.6);
        t.Tone(0, 0.6, 440, 425, 0.6f, Wave::Square, {.attack = 0.01, .release = 0.06});
        t.Tone(0, 0.6, 554, 536, 0.5f, Wave::Square, {.attack = 0.01, .release = 0.06});
        out.push_back(Finish("Horn", t));
    }
    return out;
}

// ---- Voices ----

engine::ClipRef Speak(std::string name, Speaker speaker, double seconds,
                      const std::vector<Syllable>& syllables,
                      const std::vector<std::array<double, 2>>& hisses = {}) {
    Track t(seconds);
    Voice voice(t, speaker);
    std::uint32_t seed = 101;
    for (const auto& [start, length] : hisses) voice.Hiss(start, length, 0.25f, seed++);
    for (const Syllable& s : syllables) voice.Say(s);
    return Finish(std::move(name), t);
}

std::vector<engine::ClipRef> Voices() {
    std::vector<engine::ClipRef> out;
    for (const auto& [suffix, speaker] : {std::pair{"Male", kMale}, std::pair{"Female", kFemale}}) {
        const std::string who = suffix;
        // "thank you"
        out.push_back(Speak(who + "ThankYou", speaker, 0.56,
                            {{0.05, 0.16, 1.05, 1.0, kAe, kAe}, {0.25, 0.28, 1.1, 0.8, kI, kU}},
                            {{0.0, 0.05}, {0.21, 0.03}}));
        // A long, high, shaking cry.
        out.push_back(Speak(who + "Scream", speaker, 0.85,
                            {{0.0, 0.85, 3.4, 2.6, kA, kAe, 1.0f, 0.35f, 0.04}}));
        // "hey, taxi!"
        out.push_back(Speak(who + "CallTaxi", speaker, 0.95,
                            {{0.0, 0.22, 1.2, 1.35, kE, kI}, {0.33, 0.15, 1.3, 1.3, kAe, kAe},
                             {0.56, 0.36, 1.45, 1.0, kI, kI}},
                            {{0.29, 0.03}, {0.48, 0.07}}));
        // "slow down"
        out.push_back(Speak(who + "SlowDown", speaker, 0.72,
                            {{0.09, 0.22, 1.1, 1.0, kO, kU}, {0.36, 0.34, 1.15, 0.85, kA, kU}},
                            {{0.0, 0.09}, {0.32, 0.02}}));
        // "are you crazy?"
        out.push_back(Speak(who + "Crazy", speaker, 1.05,
                            {{0.0, 0.15, 1.0, 1.05, kA, kA}, {0.15, 0.15, 1.1, 1.15, kI, kU},
                             {0.36, 0.2, 1.3, 1.5, kE, kI}, {0.63, 0.32, 1.5, 1.6, kI, kI}},
                            {{0.32, 0.03}, {0.57, 0.06}}));
    }
    // The count-down announcer.
    out.push_back(Speak("Three", kMale, 0.4, {{0.06, 0.32, 1.0, 0.85, kI, kI}}, {{0.0, 0.06}}));
    out.push_back(Speak("Two", kMale, 0.38, {{0.04, 0.32, 1.0, 0.85, kU, kU}}, {{0.0, 0.03}}));
    out.push_back(Speak("One", kMale, 0.36, {{0.0, 0.36, 1.0, 0.85, kU, kA}}));
    out.push_back(Speak("Go", kMale, 0.46, {{0.03, 0.42, 1.25, 0.95, kO, kU, 1.0f, 0.1f}}, {{0.0, 0.03}}));
    return out;
}

// ---- Music ----

struct Loop {
    const char* name;
    double bpm;
    int stepsPerBeat;
    int stepsPerChord;
    std::vector<std::array<int, 4>> chords;  // MIDI notes, lowest first
    std::vector<int> pattern;                // chord tone per step
    Wave lead;
    double noteDecay;
    bool drums;
};

// An arpeggio over a bass line; every note ends inside the loop, so it repeats without a click.
engine::ClipRef Music(const Loop& loop) {
    const auto stepSamples = static_cast<std::size_t>(std::lround(kRate * 60.0 / loop.bpm / loop.stepsPerBeat));
    const double step = static_cast<double>(stepSamples) / kRate;
    const std::size_t steps = loop.chords.size() * static_cast<std::size_t>(loop.stepsPerChord);
    Track t(steps * stepSamples);
    for (std::size_t i = 0; i < steps; ++i) {
        const auto& chord = loop.chords[i / loop.stepsPerChord];
        const int note = chord[loop.pattern[i % loop.pattern.size()]];
        t.Tone(i * step, step, Hz(note), Hz(note), 0.35f, loop.lead,
               {.attack = 0.004, .release = 0.012, .decay = loop.noteDecay});
    }
    const double chordSeconds = step * loop.stepsPerChord;
    for (std::size_t c = 0; c < loop.chords.size(); ++c) {
        const double f = Hz(loop.chords[c][0] - 12);
        t.Tone(c * chordSeconds, chordSeconds, f, f, 0.4f, Wave::Triangle, {.attack = 0.01, .release = 0.05});
    }
    if (loop.drums) {
        const double beat = step * loop.stepsPerBeat;
        const std::size_t beats = steps / loop.stepsPerBeat;
        for (std::size_t b = 0; b < beats; ++b) {
            t.Tone(b * beat, 0.11, 150, 45, 0.6f, Wave::Sine, {.attack = 0.001, .release = 0.03, .decay = 12});
            t.Burst(b * beat + beat / 2, 0.04, 0.15f, 0.95, 200 + static_cast<std::uint32_t>(b),
                    {.attack = 0.001, .release = 0.03});
        }
    }
    return Finish(loop.name, t, 0.7f);
}

std::vector<engine::ClipRef> Musics() {
    const Loop loops[] = {
        {"RideMusic", 112, 4, 8, {{60, 64, 67, 72}, {55, 59, 62, 67}, {57, 60, 64, 69}, {53, 57, 60, 65}},
         {0, 1, 2, 3, 2, 1, 2, 1}, Wave::Triangle, 9, true},
        {"StuntMusic", 140, 4, 8, {{57, 60, 64, 69}, {53, 57, 60, 65}, {60, 64, 67, 72}, {55, 59, 62, 67}},
         {0, 2, 1, 3, 0, 2, 1, 3}, Wave::Square, 14, true},
        {"MenuMusic", 90, 2, 4, {{60, 64, 67, 71}, {57, 60, 64, 67}, {62, 65, 69, 72}, {55, 59, 62, 65}},
         {0, 1, 2, 3}, Wave::Sine, 3, false},
    };
    std::vector<engine::ClipRef> out;
    for (const Loop& loop : loops) out.push_back(Music(loop));
    return out;
}

}  // namespace

const ClipLibrary& ClipLibrary::Shared() {
    static const ClipLibrary library = Generate();
    return library;
}

ClipLibrary ClipLibrary::Generate() {
    ClipLibrary library;
    for (auto part : {Effects(), Voices(), Musics()})
        library.clips_.insert(library.clips_.end(), part.begin(), part.end());
    return library;
}

engine::ClipRef ClipLibrary::Get(std::string_view name) const {
    for (const engine::ClipRef& clip : clips_)
        if (clip->Name() == name) return clip;
    engine::Log::Error("audio", "no generated clip \"" + std::string(name) + "\"");
    return nullptr;
}

}  // namespace content
