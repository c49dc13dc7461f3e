#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/gl/FrameData.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Instances.h"
#include "engine/render/gl/Program.h"

namespace engine::gl {

class RenderTargets;
class TextureCache;

// Lit objects: static batches and single renderers, culled by view, draw distance and (the
// small ones) by their size on screen. Opaque renderers that share a mesh and a texture are
// drawn as instances of one call, each with its own placement and colours; opaque draws go
// front to back, transparent ones back to front, each lit by the sun and the nearest point
// and spot lights that reach it.
class WorldRenderer {
public:
    // Where an object is nearer than this share of the distance at which it would be left out,
    // it is drawn with its full mesh; beyond, with the coarser copy when it has one.
    static constexpr float kCoarseShare = 0.1f;
    // Metres: where local lights shine, instances are drawn by cells of this size, so that
    // each cell gets the lights near it.
    static constexpr float kLitCellSize = 16.0f;

    // Null (and one log line) when a shader cannot be made.
    static std::unique_ptr<WorldRenderer> Create();

    // Draws what `view` sees into the bound target.
    void Draw(const CameraView& view, const FrameScene& scene, const ShadowInput& shadow,
              const EnvironmentDesc& environment, TextureCache& textures, const RenderTargets& targets,
              RenderStats& stats);
    // Draws the shadow casters inside `lightViewProjection` that `view` needs into the bound
    // shadow map: the static ones, and the moving ones within `casterReach` metres of it.
    void DrawShadowCasters(const Mat4& lightViewProjection, const FrameScene& scene, const CameraView& view,
                           float casterReach, RenderStats& stats);

private:
    struct Item {
        GLuint vertexArray = 0;
        GLsizei indexCount = 0;
        std::string_view texture;  // empty for none
        std::size_t firstInstance = 0;
        GLsizei instances = 0;  // 0: a static batch, in world space with its colours in its vertices
        Vec3 boundsMin{0.0f};
        Vec3 boundsMax{0.0f};
        bool receiveShadows = true;
        float distance = 0.0f;  // squared, from the camera
    };
    // A dynamic draw waiting to join the instances of its mesh.
    struct Member {
        const DynamicDraw* draw = nullptr;
        const GpuMesh* mesh = nullptr;  // the full mesh or its coarser copy
        glm::ivec3 cell{0};
    };
    WorldRenderer() = default;
    void Collect(const CameraView& view, const FrameScene& scene, RenderStats& stats);
    // The mesh `d` is drawn with in `view`; null when it is too small there to be drawn at all.
    static const GpuMesh* MeshFor(const DynamicDraw& d, const CameraView& view);
    // Sorts members_ into runs of one mesh, texture, shadow flag and cell, appends their
    // instances and calls `run` with each run's first member index and count.
    template <typename F>
    void GroupMembers(F&& run);
    void DrawItems(const std::vector<Item>& items, const FrameScene& scene, const ShadowInput& shadow,
                   TextureCache& textures, const RenderTargets& targets, RenderStats& stats);
    int PickLights(const Item& item, const FrameScene& scene, int* chosen) const;

    Program lit_;
    Program depth_;
    struct LitUniforms {
        GLint viewProjection, shadowMatrix, shadowNormalOffset, texture, sunDirection, sunColor, ambientSky,
            ambientGround, lightCount, lightPosition, lightColor, lightSpot, shadowMap, shadowStrength, shadowTexel,
            cameraPosition, fogColor, fog;
    } u_{};
    GLint depthViewProjection_ = -1;
    std::vector<Item> opaque_;
    std::vector<Item> transparent_;
    std::vector<Member> members_;
    std::vector<InstanceData> instanceData_;
    InstanceBuffer instances_;
    std::vector<int> visibleLights_;
};

}  // namespace engine::gl
