/*
 * Owns the depth texture that the sun's view is drawn into, and works out the matrices for drawing
 * and reading it. Prepare makes the texture and its framebuffer, Fit gives the matrix for drawing
 * casters, and TextureMatrix turns that same matrix into the one for lookups. Fit must be given
 * the size the map really has, because it snaps the view to that map's texels.
 */
#include "engine/render/gl/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace engine::gl {

ShadowMap::~ShadowMap() { Release(); }

// Leaves failedSize_ alone, so a refused size stays refused after a release.
void ShadowMap::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    size_ = 0;
}

bool ShadowMap::Prepare(int size) {
    if (size_ == size && framebuffer_) return true;
    if (failedSize_ == size) return false;
    Release();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of a depth comparison, as the sampler2DShadow in the lit
    // shader requires. With LEQUAL a point is lit when its depth is no greater than the stored
    // one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so colour drawing and reading are both switched
    // off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("render", "a shadow map of " + std::to_string(size) + " texels cannot be made (status " +
                                 std::to_string(status) + "); shadows are off");
        Release();
        failedSize_ = size;
        return false;
    }
    size_ = size;
    return true;
}

Mat4 ShadowMap::Fit(const Camera& camera, Vec3 sunTravel, float distance, int size) {
    const Transform& t = camera.ObjectTransform();
    const float nearClip = camera.NearClip();
    // Stays at least 0.1 beyond the near plane, so a tiny shadow distance still leaves some depth
    // to cover.
    const float farClip = std::max(nearClip + 0.1f, std::min(distance, camera.FarClip()));
    const float aspect = camera.Aspect();
    const auto halfExtent = [&](float d) {
        const float h = camera.orthographic ? camera.OrthographicSize()
                                            : d * std::tan(glm::radians(camera.FieldOfView()) * 0.5f);
        return Vec2(h * aspect, h);
    };
    // A sphere round the part of the view that gets shadows: stable as the camera turns.
    const Vec3 centre = t.Position() + t.Forward() * ((nearClip + farClip) * 0.5f);
    float radius = 0.0f;
    for (float d : {nearClip, farClip}) {
        const Vec2 e = halfExtent(d);
        // The view is symmetrical about its axis, so one corner of each plane stands for all four.
        const Vec3 corner = t.Position() + t.Forward() * d + t.Right() * e.x + t.Up() * e.y;
        radius = std::max(radius, glm::length(corner - centre));
    }
    radius = std::max(radius, 1.0f);
    const Vec3 direction = glm::normalize(sunTravel);
    // lookAt breaks down when up is parallel to the view direction, as with the sun straight
    // overhead, so z takes over there.
    const Vec3 up = std::abs(direction.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const Mat4 view = glm::lookAt(Vec3(0.0f), direction, up);
    Vec3 c = Vec3(view * Vec4(centre, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(std::max(size, 1));
    // Moving in whole texels stops shadow edges from crawling as the camera moves. With radius
    // 51.2 and size 2048 a texel is 0.05, so 1.234 snaps to 1.2.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    constexpr float kTowardSun = 150.0f;  // metres of casters beyond the view, toward the sun
    // The view looks down negative z, so distances are -z. For c.z = -20 and radius 50 the range
    // is -180 to 70; a negative near plane is valid in an orthographic projection.
    const Mat4 projection = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                       -c.z - radius - kTowardSun, -c.z + radius);
    return projection * view;
}

Mat4 ShadowMap::TextureMatrix(const Mat4& viewProjection) {
    // Scales first, then shifts: -1 becomes 0 and 1 becomes 1 on each axis, depth included.
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    return bias * viewProjection;
}

}  // namespace engine::gl
