/*
 * Checks the random source: that a seed fixes its sequence, and that the ranges, unit values and
 * sphere points drawn from it keep their bounds and spread evenly. The statistical tests use fixed
 * seeds too, so they give the same result on each run, and their tolerances are wide next to the
 * expected scatter. The shared global source is tested last, by reseeding it.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace engine {
namespace {

// Takes the source by reference, so each call moves it on; a second call continues the sequence
// unless it is seeded again.
std::vector<std::uint32_t> Draw(Random& random, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(random.NextU32());
    return out;
}

TEST(RandomTest, SameSeedGivesSameSequence) {
    Random a(1234);
    Random b(1234);
    EXPECT_EQ(Draw(a, 1000), Draw(b, 1000));
    a.Seed(99);
    const auto first = Draw(a, 100);
    a.Seed(99);
    EXPECT_EQ(first, Draw(a, 100));
}

TEST(RandomTest, DifferentSeedsDiffer) {
    // The large seeds catch a seed cut to 32 bits: 0x100000000 would then equal 0, and ~0 would
    // equal 0xFFFFFFFF.
    const std::vector<std::uint64_t> seeds = {0, 1, 2, 0xFFFFFFFFull, 0x100000000ull, ~0ull};
    std::set<std::vector<std::uint32_t>> sequences;
    for (const std::uint64_t seed : seeds) {
        Random random(seed);
        sequences.insert(Draw(random, 8));
    }
    // The set drops equal sequences, so a smaller size means that two seeds collided.
    EXPECT_EQ(seeds.size(), sequences.size());
}

// Saved runs and replays depend on this exact sequence on every platform.
TEST(RandomTest, SequenceIsPinned) {
    Random one(1);
    EXPECT_EQ((std::vector<std::uint32_t>{0x650941ba, 0x54d30301, 0x25d2f321, 0x3fabdca9, 0x2ab8e0a6}), Draw(one, 5));
    Random zero(0);
    EXPECT_EQ((std::vector<std::uint32_t>{0xdec9045d, 0x9a089d75, 0xab77d362, 0xc3e16405, 0x5c95a8da}), Draw(zero, 5));
    // A source made without a seed must behave as one seeded with 1.
    Random defaulted;
    Random seededOne(1);
    EXPECT_EQ(Draw(seededOne, 5), Draw(defaulted, 5));
}

TEST(RandomTest, IntRangeIncludesMinAndExcludesMax) {
    Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int v = random.Range(240, 500);
        ASSERT_GE(v, 240);
        ASSERT_LT(v, 500);
        seen.insert(v);
    }
    // With 20000 draws each of the 260 values is expected about 77 times, so a missing one points
    // to a fault and not to chance.
    EXPECT_EQ(260u, seen.size());  // every value from 240 to 499 came out
    EXPECT_EQ(240, *seen.begin());
    EXPECT_EQ(499, *seen.rbegin());
}

TEST(RandomTest, IntRangeWithNoRoomReturnsMin) {
    struct Case {
        int min;
        int max;
    };
    Random random(3);
    // Equal and reversed bounds both give min, even at the extremes of int, where max - min would
    // overflow.
    for (const Case c : {Case{5, 5}, Case{5, 3}, Case{-1, -10}, Case{INT_MAX, INT_MIN}}) {
        EXPECT_EQ(c.min, random.Range(c.min, c.max));
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(5, random.Range(5, 6));
}

TEST(RandomTest, IntRangeHandlesTheWidestSpan) {
    Random random(11);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The span is 2^32 - 1, too large for an int, so it has to be computed in a wider or
        // unsigned type.
        const int v = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, IntRangeHasNoModuloBias) {
    // With a span of about 2/3 of 2^32, reducing by modulo would make the lower half come out
    // twice as often as the upper half (2/3 of draws instead of 1/2).
    constexpr int kMin = -1431655765;
    // The range is split at zero: 1431655765 values lie below it and 1431655766 do not, so an even
    // draw is negative half the time.
    constexpr int kMax = 1431655766;
    Random random(5);
    int lower = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) lower += random.Range(kMin, kMax) < 0 ? 1 : 0;
    EXPECT_NEAR(0.5, static_cast<double>(lower) / kDraws, 0.02);
}

TEST(RandomTest, FloatRangeStaysInsideItsBounds) {
    struct Case {
        float a;
        float b;
    };
    Random random(13);
    // The third case has its bounds reversed, which the float version accepts. In the last, hi -
    // lo would be 6e38, beyond the largest float.
    for (const Case c : {Case{-2.5f, 7.25f}, Case{0.1f, 0.3f}, Case{7, -2}, Case{-3e38f, 3e38f}}) {
        const float lo = std::min(c.a, c.b);
        const float hi = std::max(c.a, c.b);
        // Each starts at the opposite end, so the first draw replaces it.
        float seenLo = hi;
        float seenHi = lo;
        for (int i = 0; i < 5000; ++i) {
            const float v = random.Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // Spread across the whole range, not bunched at one end (halves keep the span finite).
        const float onePercent = 0.02f * (hi / 2 - lo / 2);
        EXPECT_LT(seenLo, lo + onePercent);
        EXPECT_GT(seenHi, hi - onePercent);
    }
    EXPECT_FLOAT_EQ(3.0f, random.Range(3.0f, 3.0f));
}

TEST(RandomTest, ValueIsBetweenZeroAndOneWithEvenMean) {
    Random random(17);
    double sum = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(0.5, sum / kDraws, 0.01);
}

TEST(RandomTest, InsideUnitSphereFillsTheVolumeEvenly) {
    Random random(19);
    constexpr int kDraws = 20000;
    int innerHalf = 0;
    Vec3 sum(0);
    for (int i = 0; i < kDraws; ++i) {
        const Vec3 p = random.InsideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.0f);
        // Points drawn by an even radius would fall in this inner ball half the time; an even
        // volume gives 0.5^3 = 0.125.
        innerHalf += glm::length(p) < 0.5f ? 1 : 0;
        sum += p;
    }
    // Half the radius holds an eighth of the volume.
    EXPECT_NEAR(0.125, static_cast<double>(innerHalf) / kDraws, 0.01);
    // Points spread evenly in all directions cancel out, so their mean lies near the centre.
    EXPECT_LT(glm::length(sum / static_cast<float>(kDraws)), 0.02f);
}

TEST(RandomTest, GlobalIsOneSharedSource) {
    Random& global = Random::Global();
    EXPECT_EQ(&global, &Random::Global());
    // Seeds through one reference and draws through another call below, which shows that both
    // reach the same state.
    global.Seed(42);
    Random local(42);
    EXPECT_EQ(Draw(local, 10), Draw(Random::Global(), 10));
}

}  // namespace
}  // namespace engine
