#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

struct LightDesc {
    LightType type = LightType::Point;
    Vec4 color{1.0f};          // red, green, blue, alpha, each 0..1
    float intensity = 1.0f;    // 0 or more
    float range = 10.0f;       // metres, more than 0 (point and spot)
    float spotAngle = 30.0f;   // full cone angle in degrees, more than 0 and at most 179 (spot)
    bool shadows = false;
};

// A light the renderer applies: a directional one shines along its object's +Z, a spot
// one along +Z within its cone, a point one all round, both fading out at their range.
class Light : public Behaviour {
public:
    Light() : Light(LightDesc{}) {}
    // Bad fields write one log line each and keep the defaults.
    explicit Light(LightDesc desc);
    ~Light() override;

    LightType type = LightType::Point;
    Vec4 color{1.0f};
    bool shadows = false;

    float Intensity() const { return intensity_; }
    // 0 or more; else one log line and no change.
    void SetIntensity(float intensity);
    float Range() const { return range_; }
    // Metres, more than 0; else one log line and no change.
    void SetRange(float metres);
    float SpotAngle() const { return spotAngle_; }
    // Degrees, more than 0 and at most 179; else one log line and no change.
    void SetSpotAngle(float degrees);

private:
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
};

}  // namespace engine
