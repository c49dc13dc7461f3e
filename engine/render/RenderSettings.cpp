/*
 * Keeps the current runtime's sky, ambient light and fog settings. Set repairs a description field
 * by field and then stores it in EnvironmentState, and Get returns a reference to that stored
 * copy. Without a runtime, Get still answers with a clear day, while Set needs a current runtime.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

struct EnvironmentState : RuntimeSystem {
    EnvironmentDesc desc = EnvironmentDesc::Day();
};

bool Finite(Vec4 c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

// One channel that is not finite replaces the whole colour. The test comes before the clamp
// because NaN compares false with both limits and could slip through. Finite channels are clamped
// silently: 1.5 becomes 1 and -0.2 becomes 0.
void CheckColor(Vec4& color, Vec4 fallback, const char* what) {
    if (!Finite(color)) {
        Log::Error("render", std::string("environment ") + what + " is not a number; it is the day's");
        color = fallback;
        return;
    }
    color = glm::clamp(color, Vec4(0.0f), Vec4(1.0f));
}

}  // namespace

EnvironmentDesc EnvironmentDesc::Day() { return EnvironmentDesc{}; }

// Fields not named here keep the struct's defaults, so switching fog on at night gives a range of
// 60 to 400 m.
EnvironmentDesc EnvironmentDesc::Night() {
    return EnvironmentDesc{
        .sky = SkyKind::Night,
        .zenithColor = Vec4(0.01f, 0.015f, 0.05f, 1.0f),
        .horizonColor = Vec4(0.05f, 0.07f, 0.15f, 1.0f),
        .groundColor = Vec4(0.03f, 0.03f, 0.04f, 1.0f),
        .ambientSky = Vec4(0.10f, 0.12f, 0.20f, 1.0f),
        .ambientGround = Vec4(0.05f, 0.05f, 0.07f, 1.0f),
        .starBrightness = 1.0f,
        .fog = false,
        .fogColor = Vec4(0.05f, 0.07f, 0.15f, 1.0f),
    };
}

const EnvironmentDesc& RenderSettings::Get() {
    // Static because Get returns a reference, which must outlive the call.
    static const EnvironmentDesc day = EnvironmentDesc::Day();
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->System<EnvironmentState>().desc : day;
}

void RenderSettings::Set(EnvironmentDesc desc) {
    const EnvironmentDesc day = EnvironmentDesc::Day();
    CheckColor(desc.zenithColor, day.zenithColor, "zenith colour");
    CheckColor(desc.horizonColor, day.horizonColor, "horizon colour");
    CheckColor(desc.groundColor, day.groundColor, "ground colour");
    CheckColor(desc.ambientSky, day.ambientSky, "ambient sky light");
    CheckColor(desc.ambientGround, day.ambientGround, "ambient ground light");
    CheckColor(desc.fogColor, day.fogColor, "fog colour");
    if (!std::isfinite(desc.starBrightness) || desc.starBrightness < 0.0f || desc.starBrightness > 1.0f) {
        Log::Error("render", "star brightness " + std::to_string(desc.starBrightness) + " is not 0..1; it is 1");
        desc.starBrightness = 1.0f;
    }
    // Start and end are replaced as a pair, since mending one could leave them out of order: 500
    // .. 300 becomes 60 .. 400, whereas a start of 500 with the day's end would still be invalid.
    if (!std::isfinite(desc.fogStart) || !std::isfinite(desc.fogEnd) || desc.fogStart < 0.0f ||
        desc.fogEnd <= desc.fogStart) {
        Log::Error("render", "fog range " + std::to_string(desc.fogStart) + " .. " + std::to_string(desc.fogEnd) +
                                 " m is not 0 <= start < end; it is " + std::to_string(day.fogStart) + " .. " +
                                 std::to_string(day.fogEnd));
        desc.fogStart = day.fogStart;
        desc.fogEnd = day.fogEnd;
    }
    Runtime::Current().System<EnvironmentState>().desc = desc;
}

}  // namespace engine
