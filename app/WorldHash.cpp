/*
 * Folds the state of the runtime's objects into one 64-bit number and formats it, so that two runs
 * can be compared by a short text.
 */
#include "app/WorldHash.h"

#include <bit>
#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace app {

std::uint64_t HashWorld(const engine::Runtime& runtime) {
    std::uint64_t h = 1469598103934665603ull;
    // Takes eight bytes, lowest first, whatever the value's size, so the result doesn't depend on
    // the machine's byte order.
    auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (i * 8)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (const engine::SceneObject* o : runtime.AllObjects()) {
        for (char c : o->Name()) mix(static_cast<unsigned char>(c));
        mix(o->ActiveInHierarchy());
        const engine::Vec3 p = o->transform.Position();
        const engine::Quat q = o->transform.Rotation();
        // The exact bits are hashed, with no tolerance: even 0.0 and -0.0 give different results.
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(std::bit_cast<std::uint32_t>(f));
    }
    return h;
}

std::string WorldHashText(const engine::Runtime& runtime) {
    // Sixteen digits and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(HashWorld(runtime)));
    return text;
}

}  // namespace app
