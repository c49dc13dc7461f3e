#pragma once

#include <memory>
#include <vector>

#include "engine/render/RenderStats.h"
#include "engine/render/gl/FrameData.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Program.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
}  // namespace engine

namespace engine::gl {

class RenderTargets;
class TextureCache;

// Lines as strips that face the camera, and particles as camera-facing soft dots, both
// unlit and blended over the scene; one draw call each per camera.
class EffectsRenderer {
public:
    // Null (and one log line) when its shader cannot be made.
    static std::unique_ptr<EffectsRenderer> Create();
    ~EffectsRenderer();

    void Draw(const CameraView& view, const std::vector<LineRenderer*>& lines,
              const std::vector<ParticleSystem*>& particles, TextureCache& textures, const RenderTargets& targets,
              RenderStats& stats);

private:
    struct Vertex {
        Vec3 position;
        Vec4 color;
        Vec2 uv;
    };
    EffectsRenderer() = default;
    void BuildLine(const CameraView& view, const LineRenderer& line);
    void BuildParticles(const CameraView& view, const ParticleSystem& system);
    void Submit(GLuint texture, GLuint sampler, RenderStats& stats);

    Program program_;
    GLint viewProjection_ = -1;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace engine::gl
