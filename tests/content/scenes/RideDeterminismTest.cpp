/*
 * Plays one scripted ride twice with the same seed, each in a runtime of its own, and compares
 * hashes of the final worlds. The hash takes exact float bits, so the smallest drift in a pose, or
 * a change in object order, shows as a difference.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/support/RuntimeFixture.h"

namespace {

// FNV-1a over every object's name, active flag and world pose, in scene order.
std::uint64_t HashWorld(const engine::Runtime& runtime) {
    std::uint64_t h = 1469598103934665603ull;
    // Takes eight bytes of the value, lowest first, so the result does not depend on the machine's
    // byte order.
    auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (i * 8)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (const engine::SceneObject* o : runtime.AllObjects()) {
        // The cast keeps a character above 127 from being sign-extended where char is signed.
        for (char c : o->Name()) mix(static_cast<unsigned char>(c));
        mix(o->ActiveInHierarchy());
        const engine::Vec3 p = o->transform.Position();
        const engine::Quat q = o->transform.Rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(std::bit_cast<std::uint32_t>(f));
    }
    return h;
}

// A scripted ride in the day city: pedal, steer, brake; the world's hash at the end.
std::uint64_t RideOnce(std::uint64_t seed, const std::filesystem::path& folder) {
    engine::Runtime runtime(engine::RuntimeOptions{.seed = seed, .dataFolder = folder});
    content::RegisterAll(runtime);
    runtime.Prefs().SetInt("Mode", 1);  // career: customers spawn around the taxi
    runtime.scenes.LoadNow("CityDay");
    // A fixed step in place of measured time; the 600 frames below make ten seconds of ride.
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i) runtime.Frame(dt);
    runtime.input.SetVirtualAxis("Vertical", 1.0f);
    for (int i = 0; i < 240; ++i) runtime.Frame(dt);
    runtime.input.SetVirtualAxis("Horizontal", 0.6f);
    for (int i = 0; i < 120; ++i) runtime.Frame(dt);
    runtime.input.SetVirtualAxis("Vertical", -1.0f);
    runtime.input.ClearVirtualAxis("Horizontal");
    for (int i = 0; i < 120; ++i) runtime.Frame(dt);
    return HashWorld(runtime);
}

TEST(RideDeterminismTest, TheSameSeedRidesTheSameRide) {
    engine::Log::SetEcho(false);
    // Each ride has a folder to itself, so preferences stored by the first cannot steer the
    // second.
    const auto a = testsupport::MakeTempFolder("pedicab-determinism");
    const auto b = testsupport::MakeTempFolder("pedicab-determinism");
    const std::uint64_t first = RideOnce(7, a);
    const std::uint64_t second = RideOnce(7, b);
    EXPECT_EQ(first, second);
    // Both runtimes were local to RideOnce and are gone by now.
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

}  // namespace
