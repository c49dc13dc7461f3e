#pragma once

#include <memory>

#include "engine/math/Glm.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Program.h"

namespace engine::gl {

// The day's gradient with the sun's glow, or the night's dark gradient with stars, drawn
// behind everything a camera sees.
class Sky {
public:
    // Null (and one log line) when its shader cannot be made.
    static std::unique_ptr<Sky> Create();
    ~Sky();

    // Fills the bound target's viewport; `sunTowards` points at the sun, `sunColor` is 0 without one.
    void Draw(const Mat4& viewProjection, const EnvironmentDesc& environment, Vec3 sunTowards, Vec3 sunColor);

private:
    Sky() = default;
    Program program_;
    GLuint vertexArray_ = 0;
    GLint inverseViewProjection_ = -1, zenith_ = -1, horizon_ = -1, ground_ = -1, sunDirection_ = -1, sunColor_ = -1,
          stars_ = -1;
};

}  // namespace engine::gl
