#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/sound/Synth.h"

// The ride's loops: the bicycle under the rider and the city around it. Each one
// repeats without a seam, and each is made to be turned up and down (and, for the
// bicycle and the traffic, sped up and slowed down) while it plays.
namespace content::synth {
namespace {

// Leaky-integrated white noise: the deep, soft rumble of wind and distant traffic.
void BrownNoise(Track& t, float amp, std::uint32_t seed) {
    Noise noise(seed);
    float level = 0.0f;
    for (float& v : t.Data()) {
        level = 0.985f * level + 0.06f * noise.Next();
        v += amp * level;
    }
}

void WhiteNoise(Track& t, float amp, std::uint32_t seed) {
    Noise noise(seed);
    for (float& v : t.Data()) v += amp * noise.Next();
}

// Multiplies the track by `gain(seconds)`.
template <typename Gain>
void Shape(Track& t, Gain gain) {
    std::vector<float>& s = t.Data();
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(gain(static_cast<double>(i) / kRate));
}

void AddInto(Track& to, Track& from) {
    const std::size_t n = std::min(to.Size(), from.Size());
    for (std::size_t i = 0; i < n; ++i) to.Data()[i] += from.Data()[i];
}

// The drive train at 80 crank turns a minute, four turns: a soft hiss of chain over the
// teeth (36 to a turn) that swells with each of the two pedal strokes, a faint tick per
// tooth, and the low swish of the stroke itself.
engine::ClipRef PedalChain() {
    constexpr double kTurn = 60.0 / 80.0;
    constexpr int kTurns = 4, kTeeth = 36;
    const double length = kTurn * kTurns;
    auto stroke = [&](double t) { return 0.3 + 0.7 * std::pow(std::abs(std::sin(kPi * 2.0 * t / kTurn)), 1.5); };

    Track ticks(length + 0.05);
    Noise jitter(71);
    for (int i = 0; i < kTurns * kTeeth; ++i) {
        const double at = (i + 0.25 * jitter.Next()) * kTurn / kTeeth;
        const auto amp = static_cast<float>(stroke(std::max(at, 0.0)) * jitter.Between(0.5, 1.0));
        ticks.Click(std::max(at, 0.0), 0.006, 2100.0 * jitter.Between(0.9, 1.15), 4.0, amp,
                    static_cast<std::uint32_t>(900 + i));
    }
    ticks.FoldLoop(length);

    Track hiss(length + 0.5);
    WhiteNoise(hiss, 1.0f, 72);
    hiss.Apply(Filter::BandPass(2400.0, 0.8));
    // The chain's links pass at the tooth rate; the hiss carries a little of that flutter.
    Shape(hiss, [&](double t) {
        return stroke(std::fmod(t, length)) * (0.8 + 0.2 * std::sin(2.0 * kPi * t * kTeeth / kTurn));
    });
    hiss.CrossfadeLoop(0.5);

    Track swish(length + 0.5);
    WhiteNoise(swish, 1.0f, 73);
    swish.Apply(Filter::BandPass(500.0, 0.7));
    Shape(swish, [&](double t) { return std::pow(stroke(std::fmod(t, length)) - 0.3, 2.0); });
    swish.CrossfadeLoop(0.5);

    Track out(length);
    for (std::size_t i = 0; i < out.Size(); ++i)
        out.Data()[i] = 0.55f * ticks.Data()[i] + 0.9f * hiss.Data()[i] + 0.5f * swish.Data()[i];
    // Nothing sharp: an oiled chain hisses, it does not sizzle.
    out.ApplyPeriodic(Filter::LowPass(5500.0));
    return Finish("PedalChain", out, 0.8f);
}

// A coasting hub's pawls over its ratchet: 40 bright little clicks a second at the speed
// the loop is made for, each a pair of metal rings, a little uneven.
engine::ClipRef Freewheel() {
    constexpr int kClicks = 40;
    constexpr double kLength = 1.0;
    Track t(kLength + 0.05);
    Noise vary(81);
    for (int i = 0; i < kClicks; ++i) {
        // Half a gap in, so that the seam falls between two clicks.
        const double at = (i + 0.5) * kLength / kClicks;
        const auto amp = static_cast<float>(vary.Between(0.6, 1.0));
        t.Click(at, 0.008, 3400.0, 14.0, amp, static_cast<std::uint32_t>(1200 + i));
        t.Click(at, 0.006, 5700.0, 10.0, 0.5f * amp, static_cast<std::uint32_t>(1300 + i));
    }
    t.FoldLoop(kLength);
    return Finish("Freewheel", t, 0.8f);
}

// Tyres on asphalt: a soft, dark roar with the faint beat of the wheel going round.
engine::ClipRef TyreRoll() {
    constexpr double kLength = 3.0;
    Track t(kLength + 0.5);
    WhiteNoise(t, 1.0f, 91);
    t.Apply(Filter::LowPass(900.0));
    t.Apply(Filter::HighPass(90.0));
    Track rumble(kLength + 0.5);
    BrownNoise(rumble, 1.0f, 92);
    rumble.Apply(Filter::LowPass(260.0));
    AddInto(t, rumble);
    Shape(t, [](double s) { return 0.85 + 0.15 * std::sin(2.0 * kPi * 3.0 * s); });
    t.CrossfadeLoop(0.5);
    return Finish("TyreRoll", t, 0.8f);
}

// Air past the ears at speed: low, rushing, in slow gusts.
engine::ClipRef Wind() {
    constexpr double kLength = 6.0;
    Track t(kLength + 1.0);
    WhiteNoise(t, 1.0f, 101);
    t.Apply(Filter::LowPass(420.0, 0.6));
    t.Apply(Filter::HighPass(60.0));
    Shape(t, [](double s) {
        return 0.7 + 0.2 * std::sin(2.0 * kPi * s / 3.0) + 0.1 * std::sin(2.0 * kPi * s / 1.5 + 1.0);
    });
    t.CrossfadeLoop(1.0);
    return Finish("Wind", t, 0.8f);
}

// The city beyond the street: a deep wash of far traffic that swells and ebbs, with a
// little hiss of far tyres over it.
engine::ClipRef CityHum() {
    constexpr double kLength = 8.0;
    Track t(kLength + 1.0);
    BrownNoise(t, 1.0f, 111);
    t.Apply(Filter::LowPass(380.0));
    t.Apply(Filter::HighPass(35.0));
    Track band(kLength + 1.0);
    WhiteNoise(band, 1.0f, 112);
    band.Apply(Filter::BandPass(240.0, 0.9));
    Shape(band, [](double s) {
        return 0.6 + 0.4 * std::sin(2.0 * kPi * s / 8.0) * std::sin(2.0 * kPi * s / 4.0 + 0.5);
    });
    Track far(kLength + 1.0);
    WhiteNoise(far, 0.12f, 113);
    far.Apply(Filter::BandPass(1400.0, 0.7));
    AddInto(t, band);
    AddInto(t, far);
    t.CrossfadeLoop(1.0);
    return Finish("CityHum", t, 0.8f);
}

// Morning birds in the street trees: sparrows' quick chirps, a whistled three-note song,
// and a pigeon cooing further off.
engine::ClipRef Birds() {
    constexpr double kLength = 12.0;
    Track t(kLength + 1.5);
    Noise pick(121);
    for (int group = 0; group < 11; ++group) {
        double at = pick.Between(0.0, kLength);
        const int chirps = static_cast<int>(pick.Between(3.0, 6.99));
        const bool down = pick.Next() > 0.0;
        const auto level = static_cast<float>(pick.Between(0.4, 0.9));
        for (int c = 0; c < chirps; ++c) {
            const double f0 = down ? pick.Between(4600, 5400) : pick.Between(3300, 3800);
            const double f1 = down ? f0 * 0.72 : f0 * 1.3;
            t.Tone(at, pick.Between(0.035, 0.06), f0, f1, level, Wave::Sine, {.attack = 0.006, .release = 0.02});
            at += pick.Between(0.075, 0.11);
        }
    }
    for (int phrase = 0; phrase < 4; ++phrase) {
        double at = pick.Between(0.0, kLength);
        const double base = pick.Between(2500, 2900);
        const std::array<double, 3> steps{1.0, 1.26, 1.12};
        for (double k : steps) {
            t.Tone(at, 0.16, base * k, base * k * 1.04, 0.45f, Wave::Sine, {.attack = 0.02, .release = 0.05}, 0.015);
            at += 0.2;
        }
    }
    for (int coo = 0; coo < 2; ++coo) {
        double at = pick.Between(0.0, kLength);
        const std::array<std::array<double, 2>, 3> notes{{{0.22, 0.25}, {0.42, 0.35}, {0.2, 0.2}}};
        for (const auto& [seconds, level] : notes) {
            t.Tone(at, seconds, 470, 430, static_cast<float>(level), Wave::Triangle, {.attack = 0.04, .release = 0.08});
            at += seconds + 0.08;
        }
    }
    t.FoldLoop(kLength);
    return Finish("Birds", t, 0.8f);
}

// A summer night: three crickets at their own pitch, pace and distance, and a far-off
// trill under them.
engine::ClipRef Crickets() {
    constexpr double kLength = 6.0;
    Track t(kLength + 0.5);
    struct Cricket {
        double hz, period, offset;  // period divides the loop, so each one keeps its pace at the seam
        int pulses;
        float level;
    };
    const Cricket crickets[] = {{4650, 0.5, 0.05, 3, 0.8f}, {5050, 0.6, 0.27, 4, 0.5f}, {4250, 0.4, 0.13, 3, 0.35f}};
    for (const Cricket& c : crickets) {
        const int chirps = static_cast<int>(std::lround(kLength / c.period));
        for (int i = 0; i < chirps; ++i)
            for (int p = 0; p < c.pulses; ++p)
                t.Tone(c.offset + i * c.period + p * 0.04, 0.016, c.hz, c.hz * 0.99, c.level, Wave::Sine,
                       {.attack = 0.003, .release = 0.007});
    }
    t.FoldLoop(kLength);
    // 45 pulses a second and a slow swell, both whole in the loop.
    std::vector<float>& s = t.Data();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double at = static_cast<double>(i) / kRate;
        const double pulse = 0.5 + 0.5 * std::sin(2.0 * kPi * 45.0 * at);
        // Faint, and gone for part of the loop: a steady high tone would only ring in the ears.
        const double swell = std::max(0.0, std::sin(2.0 * kPi * at / kLength));
        s[i] += static_cast<float>(0.07 * pulse * pulse * swell * std::sin(2.0 * kPi * 2900.0 * at));
    }
    return Finish("Crickets", t, 0.8f);
}

// Cars going by: an engine's firing note (42 a second, with its overtones, each firing a
// little unlike the last) and the roar of their tyres.
engine::ClipRef TrafficEngine() {
    constexpr double kLength = 2.0;
    constexpr double kFiring = 42.0;  // whole cycles in the loop, so the note needs no crossfade
    Track engine(kLength);
    const SineTable& sine = Sine();
    std::vector<float>& e = engine.Data();
    Noise rough(131);
    const int cycles = static_cast<int>(kLength * kFiring);
    std::vector<float> firing(static_cast<std::size_t>(cycles));
    for (float& f : firing) f = static_cast<float>(rough.Between(0.75, 1.0));
    std::array<Phase, 12> phase{};
    for (std::size_t k = 0; k < phase.size(); ++k) phase[k] = static_cast<Phase>(rough.Between(0.0, 1.0) * kCycle);
    for (std::size_t i = 0; i < e.size(); ++i) {
        const double cycle = static_cast<double>(i) / kRate * kFiring;
        float v = 0.0f;
        for (std::size_t k = 0; k < phase.size(); ++k) {
            const auto n = static_cast<double>(k + 1);
            const auto at = static_cast<Phase>(std::fmod(cycle * n, 1.0) * kCycle);
            v += static_cast<float>(std::pow(n, -0.6)) * sine(phase[k] + at);
        }
        // From one firing's strength to the next's, smoothly: a step would click.
        const auto c = static_cast<std::size_t>(cycle);
        const auto k = static_cast<float>(cycle - static_cast<double>(c));
        e[i] = v * (firing[c % firing.size()] * (1.0f - k) + firing[(c + 1) % firing.size()] * k);
    }
    // The growl of the middle overtones, not the drone of the lowest: that only booms.
    engine.ApplyPeriodic(Filter::LowPass(700.0));
    engine.ApplyPeriodic(Filter::HighPass(110.0));

    Track tyres(kLength + 0.5);
    WhiteNoise(tyres, 1.0f, 132);
    tyres.Apply(Filter::BandPass(850.0, 0.6));
    tyres.CrossfadeLoop(0.5);
    engine.Normalize(0.8f);
    tyres.Normalize(1.0f);
    AddInto(engine, tyres);
    return Finish("TrafficEngine", engine, 0.8f);
}

// Rain on the street: a steady hiss and drops striking near by.
engine::ClipRef Rain() {
    constexpr double kLength = 4.0;
    Track hiss(kLength + 0.5);
    WhiteNoise(hiss, 1.0f, 141);
    hiss.Apply(Filter::HighPass(450.0));
    hiss.Apply(Filter::LowPass(6500.0));
    hiss.CrossfadeLoop(0.5);
    Track drops(kLength + 0.05);
    Noise pick(142);
    for (int i = 0; i < 180; ++i)
        drops.Click(pick.Between(0.0, kLength), pick.Between(0.003, 0.008), pick.Between(1800, 5500),
                    pick.Between(3.0, 8.0), static_cast<float>(pick.Between(0.4, 1.0)),
                    static_cast<std::uint32_t>(1500 + i));
    drops.FoldLoop(kLength);
    hiss.Normalize(0.5f);
    drops.Normalize(0.6f);
    AddInto(hiss, drops);
    return Finish("Rain", hiss, 0.8f);
}

}  // namespace

std::vector<engine::ClipRef> RideClips() {
    return {PedalChain(), Freewheel(), TyreRoll(), Wind(), CityHum(), Birds(), Crickets(), TrafficEngine(), Rain()};
}

}  // namespace content::synth
