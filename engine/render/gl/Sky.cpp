/*
 * Paints the sky as a single full-screen triangle coloured by a shader. Create builds the program
 * and looks up its uniforms once, and Draw feeds them per call. Draw ignores depth and overwrites
 * the whole viewport, so it has to come before the geometry of the same view.
 */
#include "engine/render/gl/Sky.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/Shaders.h"

namespace engine::gl {

std::unique_ptr<Sky> Sky::Create() {
    Program program = Program::Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
    if (!program.Valid()) return nullptr;
    std::unique_ptr<Sky> sky(new Sky());
    sky->program_ = std::move(program);
    const Program& p = sky->program_;
    sky->inverseViewProjection_ = p.Uniform("uInverseViewProjection");
    sky->zenith_ = p.Uniform("uZenith");
    sky->horizon_ = p.Uniform("uHorizon");
    sky->ground_ = p.Uniform("uGround");
    sky->sunDirection_ = p.Uniform("uSunDirection");
    sky->sunColor_ = p.Uniform("uSunColor");
    sky->stars_ = p.Uniform("uStars");
    // Stays without attributes, because the vertex shader makes its corners from gl_VertexID.
    glGenVertexArrays(1, &sky->vertexArray_);
    return sky;
}

Sky::~Sky() {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

void Sky::Draw(const Mat4& viewProjection, const EnvironmentDesc& environment, Vec3 sunTowards, Vec3 sunColor) {
    const bool day = environment.sky == SkyKind::Day;
    program_.Use();
    // The shader goes from clip space back to the world, hence the inverse; viewProjection must be
    // invertible.
    const Mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(inverseViewProjection_, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(zenith_, 1, glm::value_ptr(Vec3(environment.zenithColor)));
    glUniform3fv(horizon_, 1, glm::value_ptr(Vec3(environment.horizonColor)));
    glUniform3fv(ground_, 1, glm::value_ptr(Vec3(environment.groundColor)));
    glUniform3fv(sunDirection_, 1, glm::value_ptr(sunTowards));
    // The night has no sun disc; its moonlight only lights surfaces.
    const Vec3 glow = day ? sunColor : Vec3(0.0f);
    glUniform3fv(sunColor_, 1, glm::value_ptr(glow));
    glUniform1f(stars_, day ? 0.0f : environment.starBrightness);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth writes come back on because the mask also blocks depth clears. Depth test, culling and
    // blending stay off, so whatever draws next sets its own.
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl
