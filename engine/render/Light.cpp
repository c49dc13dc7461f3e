/*
 * Checks a light's numbers and keeps the light listed for the renderer. The constructor and later
 * callers pass through the same setters, which leave the old value in place when the new one is
 * bad.
 */
#include "engine/render/Light.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/ComponentRegistry.h"

namespace engine {

// The members already hold their defaults when the setters run, so a refused range of -5 leaves
// 10. Type, colour and shadows are taken unchecked.
Light::Light(LightDesc desc) : type(desc.type), color(desc.color), shadows(desc.shadows) {
    SetIntensity(desc.intensity);
    SetRange(desc.range);
    SetSpotAngle(desc.spotAngle);
    ComponentRegistry<Light>::Add(*this);
}

// The registry holds a plain pointer, which would dangle if the light stayed listed.
Light::~Light() { ComponentRegistry<Light>::Remove(*this); }

void Light::SetIntensity(float intensity) {
    // NaN fails every comparison, so the sign test alone would let it through.
    if (!std::isfinite(intensity) || intensity < 0.0f) {
        Log::Error("render", "light intensity " + std::to_string(intensity) + " is not 0 or more; it stays " +
                                 std::to_string(intensity_));
        return;
    }
    intensity_ = intensity;
}

void Light::SetRange(float metres) {
    if (!std::isfinite(metres) || metres <= 0.0f) {
        Log::Error("render", "light range " + std::to_string(metres) + " is not more than 0; it stays " +
                                 std::to_string(range_));
        return;
    }
    range_ = metres;
}

void Light::SetSpotAngle(float degrees) {
    if (!std::isfinite(degrees) || degrees <= 0.0f || degrees > 179.0f) {
        Log::Error("render", "spot angle " + std::to_string(degrees) + " is not in (0, 179] degrees; it stays " +
                                 std::to_string(spotAngle_));
        return;
    }
    spotAngle_ = degrees;
}

}  // namespace engine
