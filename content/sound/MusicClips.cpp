#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/sound/Synth.h"

namespace content::synth {
namespace {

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

// A repeating echo: each repeat `seconds` later and `feedback` as loud, mixed in at `wet`.
void Echo(Track& t, double seconds, float feedback, float wet) {
    std::vector<float>& s = t.Data();
    const std::size_t delay = Samples(seconds);
    std::vector<float> echo(s.size(), 0.0f);
    for (std::size_t i = delay; i < s.size(); ++i) echo[i] = s[i - delay] + feedback * echo[i - delay];
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += wet * echo[i];
}

struct Chord {
    int root;                    // MIDI note of the bass
    std::array<int, 4> tones;    // root, third, fifth, octave, around middle C
};

// The ride's music: eight unhurried bars over a pad, a plucked arpeggio with an echo, a
// walking bass, soft drums and, in the second half, a whistled tune. It is meant to be
// heard for minutes under the city, so nothing in it is sharp or loud.
engine::ClipRef RideSong() {
    constexpr double kBpm = 100.0;
    constexpr double kBeat = 60.0 / kBpm;
    constexpr double kBar = 4.0 * kBeat;
    const std::array<Chord, 8> bars{{{48, {60, 64, 67, 72}},
                                     {43, {59, 62, 67, 71}},
                                     {45, {60, 64, 69, 72}},
                                     {41, {60, 65, 69, 72}},
                                     {48, {60, 64, 67, 72}},
                                     {43, {59, 62, 67, 71}},
                                     {41, {60, 65, 69, 72}},
                                     {43, {59, 62, 67, 74}}}};
    const double length = kBar * static_cast<double>(bars.size());
    // Room for the last notes and echoes, folded back onto the start.
    Track pluck(length + 2.0), rest(length + 2.0);

    const int arp[] = {0, 2, 1, 3, 2, 1, 3, 2};
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const Chord& c = bars[b];
        const double t0 = kBar * static_cast<double>(b);
        // The pad: the chord held softly, swelling in and out.
        for (int i = 0; i < 3; ++i) {
            const double f = Hz(c.tones[static_cast<std::size_t>(i)]);
            rest.Tone(t0, kBar + 0.3, f, f, 0.07f, Wave::Sine, {.attack = 0.35, .release = 0.5}, 0.002);
            rest.Tone(t0, kBar + 0.3, f * 1.003, f * 1.003, 0.04f, Wave::Triangle, {.attack = 0.35, .release = 0.5});
        }
        // The arpeggio, an octave up, in eighths.
        for (int e = 0; e < 8; ++e) {
            const double f = Hz(c.tones[static_cast<std::size_t>(arp[e])] + 12);
            pluck.Tone(t0 + e * kBeat / 2.0, 0.45, f, f, e % 2 ? 0.11f : 0.14f, Wave::Triangle,
                       {.attack = 0.003, .release = 0.1, .decay = 7.0});
        }
        // The bass: the root on one, a fifth before three, the root again on three.
        const double root = Hz(c.root), fifth = Hz(c.root + 7);
        const std::array<std::array<double, 3>, 3> bass{{{0.0, 1.4, root}, {1.5, 0.45, fifth}, {2.0, 1.9, root}}};
        for (const auto& [beat, beats, f] : bass) {
            rest.Tone(t0 + beat * kBeat, beats * kBeat, f, f, 0.18f, Wave::Sine,
                      {.attack = 0.01, .release = 0.12, .decay = 1.2});
            // The octave above carries the line on small speakers.
            rest.Tone(t0 + beat * kBeat, beats * kBeat, 2 * f, 2 * f, 0.09f, Wave::Triangle,
                      {.attack = 0.01, .release = 0.12, .decay = 2.0});
        }
        // Drums: a round kick on one and three, a brushed snare on two and four, a shaker in eighths.
        for (int beat = 0; beat < 4; ++beat) {
            const double at = t0 + beat * kBeat;
            const auto seed = static_cast<std::uint32_t>(300 + b * 8 + static_cast<std::size_t>(beat));
            if (beat % 2 == 0)
                rest.Tone(at, 0.16, 120, 48, 0.3f, Wave::Sine, {.attack = 0.002, .release = 0.05, .decay = 14});
            else
                rest.Burst(at, 0.14, 0.10f, 0.6, seed, {.attack = 0.002, .release = 0.1, .decay = 18});
            rest.Burst(at + kBeat / 2.0, 0.05, 0.035f, 0.97, seed + 1000, {.attack = 0.004, .release = 0.04});
        }
    }
    // The tune, over the second half: quarter notes mostly, a long one to end on.
    struct Note {
        double beat, beats;
        int midi;
    };
    const Note tune[] = {{16, 1, 76}, {17, 1, 79}, {18, 1, 81}, {19, 1, 79}, {20, 2, 74}, {22, 1, 76},
                         {23, 1, 74}, {24, 1, 72}, {25, 1, 69}, {26, 1, 72}, {27, 1, 74}, {28, 3, 74},
                         {31, 1, 67}};
    for (const Note& n : tune) {
        const double f = Hz(n.midi);
        rest.Tone(n.beat * kBeat, n.beats * kBeat, f, f, 0.12f, Wave::Sine,
                  {.attack = 0.03, .release = 0.12, .decay = 0.6}, 0.004);
    }
    Echo(pluck, kBeat * 0.75, 0.3f, 0.35f);
    for (std::size_t i = 0; i < rest.Size(); ++i) rest.Data()[i] += pluck.Data()[i];
    rest.FoldLoop(length);
    return Finish("RideMusic", rest, 0.5f);
}

}  // namespace

std::vector<engine::ClipRef> MusicClips() {
    const Loop loops[] = {
        {"StuntMusic", 140, 4, 8, {{57, 60, 64, 69}, {53, 57, 60, 65}, {60, 64, 67, 72}, {55, 59, 62, 67}},
         {0, 2, 1, 3, 0, 2, 1, 3}, Wave::Square, 14, true},
        {"MenuMusic", 90, 2, 4, {{60, 64, 67, 71}, {57, 60, 64, 67}, {62, 65, 69, 72}, {55, 59, 62, 65}},
         {0, 1, 2, 3}, Wave::Sine, 3, false},
    };
    std::vector<engine::ClipRef> out{RideSong()};
    for (const Loop& loop : loops) out.push_back(Music(loop));
    return out;
}

}  // namespace content::synth
