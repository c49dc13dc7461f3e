/*
 * Synthesizes the game's sounds in code and hands them out by name. Effects mixes tones and noise
 * bursts into short tracks, while Voices describes words as timed syllables and hisses that Speak
 * renders through a Voice. Generate gathers these with the music and ride clips into one list, and
 * Get searches it. Shared builds the library once, on first use, and later calls return the same
 * one. The clip names are the keys, so renaming one here breaks the lookups that use it.
 */
#include "content/sound/ClipLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/sound/Synth.h"
#include "engine/core/Log.h"

namespace content {
namespace {

using namespace synth;

// The three resonance frequencies of the vocal tract, in Hz, that make a vowel recognisable; a
// speaker's formant scale multiplies them.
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
// The scale moves every formant together: kA's first one, 730 Hz, becomes about 854 Hz for
// kFemale.
constexpr Speaker kMale{120, 1.0}, kFemale{215, 1.17};

// One voiced stretch of a word, with times in seconds from the start of the track. Pitch and vowel
// both glide over its length, so equal ends give a steady sound. Pitches must be above zero, since
// the glide is worked out from their ratio.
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
    // Keeps a reference to the track, which must outlive the voice.
    Voice(Track& track, Speaker speaker) : track_(track), speaker_(speaker) {}

    // Adds one syllable to what the track already holds, so overlapping sounds mix instead of
    // replacing each other.
    void Say(const Syllable& syl) {
        const std::size_t first = Samples(syl.start), count = Samples(syl.seconds);
        Envelope env(syl.seconds, {.attack = 0.02, .release = 0.05});
        // The factor applied to the pitch after each sample, so that it covers the whole ratio in
        // count steps. From 1.1 to 0.8 at 120 Hz the voice falls from 132 to 96 Hz, passing about
        // 113 halfway. The max keeps an empty syllable from dividing by zero.
        const double glide =
            std::pow(syl.pitch1 / syl.pitch0, 1.0 / static_cast<double>(std::max<std::size_t>(count, 1)));
        const SineTable& sine = Sine();
        double step = speaker_.pitch * syl.pitch0 / kRate * kCycle;
        Phase phase = 0, lfo = 0;
        const Phase lfoStep = Step(6.0);
        // Seeded from the start position, so syllables that begin at different times get different
        // breath noise, yet each run generates the same clip.
        Noise noise(0x5eed1u + static_cast<std::uint32_t>(first));
        std::array<double, 3> c{}, rr{}, gain{}, y1{}, y2{};
        const std::array<double, 3> bandwidth{90, 110, 160};
        // A syllable that runs past the end of the track is cut off there.
        for (std::size_t i = 0; i < count && first + i < track_.Data().size(); ++i) {
            // The exponentials and cosines are too costly to redo for each sample. The first pass,
            // at i = 0, always sets the filters before they are used.
            if (i % 64 == 0) {
                // The vowel glides across the syllable; the filters follow in small steps.
                const double k = static_cast<double>(i) / count;
                const std::array<double, 3> f{syl.from.f1 + (syl.to.f1 - syl.from.f1) * k,
                                              syl.from.f2 + (syl.to.f2 - syl.from.f2) * k,
                                              syl.from.f3 + (syl.to.f3 - syl.from.f3) * k};
                for (int j = 0; j < 3; ++j) {
                    // The pole radius: a wider band gives a smaller r and a resonance that dies
                    // sooner. It stays below 1 for a positive bandwidth, which keeps the filter
                    // from blowing up.
                    const double r = std::exp(-kPi * bandwidth[j] / kRate);
                    c[j] = 2.0 * r * std::cos(2.0 * kPi * f[j] * speaker_.formants / kRate);
                    rr[j] = r * r;
                    // Narrow resonances ring louder, so the input is scaled down as r nears 1.
                    gain[j] = 1.0 - r;
                }
            }
            // The scream's 0.04 swings the pitch about 4 percent either way; at zero the
            // oscillator does not run.
            const double wobble = syl.vibrato > 0.0 ? 1.0 + syl.vibrato * sine(lfo += lfoStep) : 1.0;
            phase += static_cast<Phase>(step * wobble);
            step *= glide;
            // A sawtooth: the buzz of the vocal folds, rich in harmonics for the filters to shape.
            const double source = 2.0 * (phase / kCycle) - 1.0 + syl.breath * noise.Next();
            double out = 0.0;
            // Higher formants are weaker in speech, so they count for less.
            const std::array<double, 3> mix{1.0, 0.7, 0.35};
            for (int j = 0; j < 3; ++j) {
                // A two-pole resonator: each output feeds back into the next two. y2 must take the
                // old y1 before y1 is overwritten.
                const double y = gain[j] * source + c[j] * y1[j] - rr[j] * y2[j];
                y2[j] = y1[j];
                y1[j] = y;
                out += mix[j] * y;
            }
            track_.Data()[first + i] += static_cast<float>(out) * syl.amp * env.At(i);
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

// ---- Effects ----

std::vector<engine::ClipRef> Effects() {
    // Each block makes one clip. The track length is set by hand and has to cover the last sound
    // placed in it.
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
        // The three notes follow each other without a gap and end at 0.21, where the held note
        // takes over until the track ends at 0.6.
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
        // The last note sags by a tenth as it fades.
        t.Tone(0.75, 0.7, Hz(64), Hz(64) * 0.9, 0.8f, Wave::Triangle, {.decay = 1.5}, 0.01);
        out.push_back(Finish("LevelFailed", t));
    }
    {
        Track t(0.55);
        // Ten pips, each 0.03 long with a gap of 0.02, switching between 1700 and 2100 Hz; the
        // last ends at 0.48, inside the track.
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
        // Two clicks 0.07 apart stand for the shutter opening and closing.
        t.Burst(0, 0.03, 1.0f, 0.9, 31, {.attack = 0.0005, .release = 0.02, .decay = 80});
        t.Burst(0.07, 0.04, 0.8f, 0.8, 37, {.attack = 0.0005, .release = 0.03, .decay = 60});
        t.Tone(0, 0.04, 120, 80, 0.5f, Wave::Sine, {.attack = 0.001});
        out.push_back(Finish("CameraShutter", t));
    }
    {
        Track t(0.75);
        // The sweep climbs two octaves, 300 to 1200 Hz, and ends just as the final note starts.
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
    // A new seed for each hiss, so two in one word don't share the same noise.
    for (const auto& [start, length] : hisses) voice.Hiss(start, length, 0.25f, seed++);
    for (const Syllable& s : syllables) voice.Say(s);
    return Finish(std::move(name), t);
}

// The speaker's name goes in front of the word, giving keys such as "MaleThankYou" and
// "FemaleThankYou"; a phrase added in the loop is made for both.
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
    // Higher than the numbers before it, starting at 150 Hz against their 120, and a little
    // breathier.
    out.push_back(Speak("Go", kMale, 0.46, {{0.03, 0.42, 1.25, 0.95, kO, kU, 1.0f, 0.1f}}, {{0.0, 0.03}}));
    return out;
}

}  // namespace

const ClipLibrary& ClipLibrary::Shared() {
    // The first call pays for generating every clip, so it is best made before sound is needed.
    // Initialisation of a local static is thread-safe.
    static const ClipLibrary library = Generate();
    return library;
}

ClipLibrary ClipLibrary::Generate() {
    ClipLibrary library;
    // The order matters only if two clips share a name, as Get returns the earlier one.
    for (auto part : {Effects(), Voices(), MusicClips(), RideClips()})
        library.clips_.insert(library.clips_.end(), part.begin(), part.end());
    return library;
}

// Compares names exactly, case included, and walks the list on each call, so a caller that plays a
// clip often does better to keep the result. An unknown name is logged and gives null, which the
// caller has to handle.
engine::ClipRef ClipLibrary::Get(std::string_view name) const {
    for (const engine::ClipRef& clip : clips_)
        if (clip->Name() == name) return clip;
    engine::Log::Error("audio", "no generated clip \"" + std::string(name) + "\"");
    return nullptr;
}

}  // namespace content
