#pragma once

#include <cstdint>

#include "engine/math/Glm.h"

namespace engine {

// A seeded random source whose sequence is the same on every platform and standard library:
// xoshiro128** seeded through splitmix64, with its own mapping to ranges.
class Random {
public:
    // A source started from seed.
    explicit Random(std::uint64_t seed = 1);

    // Restarts the sequence from seed; the same seed always gives the same sequence.
    void Seed(std::uint64_t seed);
    // The next 32 raw bits.
    std::uint32_t NextU32();
    // A whole number from minInclusive to maxExclusive - 1, every value equally likely; min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // A number between the two bounds, both of which can come out; the bounds may be in either order.
    float Range(float minInclusive, float maxInclusive);
    // A number from 0 to 1, both included, on an even grid of 2^24 values.
    float Value();
    // A point inside the unit sphere or on its surface, evenly spread through its volume.
    Vec3 InsideUnitSphere();

    // The runtime's shared source (seeded with 1 until someone seeds it).
    static Random& Global();

private:
    std::uint32_t state_[4];
};

}  // namespace engine
