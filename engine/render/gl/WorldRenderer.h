#pragma once

#include <memory>
#include <vector>

#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/gl/FrameData.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Program.h"

namespace engine::gl {

class RenderTargets;
class TextureCache;

// Lit objects: static batches and single renderers, culled by view and draw distance,
// opaque ones sorted by material, transparent ones drawn back to front, each draw lit by
// the sun and the nearest point and spot lights that reach it.
class WorldRenderer {
public:
    // Null (and one log line) when a shader cannot be made.
    static std::unique_ptr<WorldRenderer> Create();

    // Draws what `view` sees into the bound target.
    void Draw(const CameraView& view, const FrameScene& scene, const ShadowInput& shadow,
              const EnvironmentDesc& environment, TextureCache& textures, const RenderTargets& targets,
              RenderStats& stats);
    // Draws the shadow casters inside `lightViewProjection` into the bound shadow map.
    void DrawShadowCasters(const Mat4& lightViewProjection, const FrameScene& scene, std::uint32_t cullingMask,
                           RenderStats& stats);

private:
    struct Item {
        const Material* material = nullptr;
        GLuint vertexArray = 0;
        GLsizei indexCount = 0;
        const Mat4* world = nullptr;  // null: already in world space
        const glm::mat3* normalMatrix = nullptr;
        Vec3 boundsMin{0.0f};
        Vec3 boundsMax{0.0f};
        bool receiveShadows = true;
        float distance = 0.0f;  // squared, from the camera
    };
    WorldRenderer() = default;
    void Collect(const CameraView& view, const FrameScene& scene, RenderStats& stats);
    void DrawItems(const std::vector<Item>& items, const FrameScene& scene, const ShadowInput& shadow,
                   TextureCache& textures, const RenderTargets& targets, RenderStats& stats);
    int PickLights(const Item& item, const FrameScene& scene, int* chosen) const;

    Program lit_;
    Program depth_;
    struct LitUniforms {
        GLint model, normalMatrix, viewProjection, shadowMatrix, shadowNormalOffset, color, emission, texture,
            sunDirection, sunColor, ambientSky, ambientGround, lightCount, lightPosition, lightColor, lightSpot,
            shadowMap, shadowStrength, shadowTexel, cameraPosition, fogColor, fog;
    } u_{};
    GLint depthModel_ = -1, depthViewProjection_ = -1;
    std::vector<Item> opaque_;
    std::vector<Item> transparent_;
    std::vector<int> visibleLights_;
};

}  // namespace engine::gl
