#pragma once

#include "engine/math/Glm.h"
#include "engine/render/gl/Gl.h"

namespace engine {
class Camera;
}

namespace engine::gl {

// The sun's depth map, looked up with comparison and filtered over 3 x 3 texels (PCF).
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Makes the map `size` texels square, keeping it when it already is; false (and one log
    // line) when the driver cannot make it.
    bool Prepare(int size);
    void Release();
    GLuint Framebuffer() const { return framebuffer_; }
    GLuint Texture() const { return texture_; }
    int Size() const { return size_; }

    // The sun's view and projection covering what `camera` sees up to `distance` metres, with
    // room toward the sun for casters outside the view; steady in texel steps as the camera moves.
    static Mat4 Fit(const Camera& camera, Vec3 sunTravel, float distance, int size);
    // Maps clip space to the map's texture space and depth (0..1).
    static Mat4 TextureMatrix(const Mat4& viewProjection);

private:
    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
    int size_ = 0;
    int failedSize_ = 0;
};

}  // namespace engine::gl
