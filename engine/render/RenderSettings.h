#pragma once

#include "engine/math/Glm.h"

namespace engine {

enum class SkyKind { Day, Night };

// The world's surroundings as the renderer draws them: the sky behind everything, the
// light that reaches every surface, and the fog that fades distant things.
struct EnvironmentDesc {
    SkyKind sky = SkyKind::Day;
    Vec4 zenithColor{0.22f, 0.45f, 0.85f, 1.0f};   // the sky straight up
    Vec4 horizonColor{0.70f, 0.82f, 0.95f, 1.0f};  // the sky at eye level
    Vec4 groundColor{0.35f, 0.34f, 0.32f, 1.0f};   // below the horizon
    Vec4 ambientSky{0.45f, 0.50f, 0.58f, 1.0f};    // light from above on every surface
    Vec4 ambientGround{0.25f, 0.23f, 0.20f, 1.0f}; // light from below
    float starBrightness = 1.0f;                   // night sky only, 0..1
    bool fog = false;
    Vec4 fogColor{0.70f, 0.82f, 0.95f, 1.0f};
    float fogStart = 60.0f;   // metres, 0 or more, where fog begins
    float fogEnd = 400.0f;    // metres, more than fogStart, where it hides everything

    // A clear day, and a dark night with stars and street-lamp-friendly ambient light.
    static EnvironmentDesc Day();
    static EnvironmentDesc Night();
};

// The current runtime's environment; a clear day until set.
class RenderSettings {
public:
    static const EnvironmentDesc& Get();
    // Takes the environment with its colours clamped to 0..1; a field that is not a number, or a
    // fog range that is not 0 <= start < end, writes one log line and takes the day's value.
    static void Set(EnvironmentDesc desc);
};

}  // namespace engine
