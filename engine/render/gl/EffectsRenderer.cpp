/*
 * Turns lines and particles into world-space triangles on the CPU and draws them blended over the
 * scene. For each camera, Draw sets the GL state, lets BuildLine append the visible lines to the
 * shared `vertices_` and has Submit upload and draw them, then does the same with BuildParticles.
 * Submit empties the list, which keeps the two batches apart. Geometry is rebuilt for each view
 * because it faces that camera.
 */
#include "engine/render/gl/EffectsRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/gl/RenderTargets.h"
#include "engine/render/gl/Shaders.h"
#include "engine/render/gl/TextureCache.h"

namespace engine::gl {
namespace {

// The camera sees a layer when its bit is set: layer 3 tests mask bit 8. The layer must be from 0
// to 31 for the shift to be valid.
bool Drawn(const CameraView& view, const Component& c) {
    return (view.cullingMask & (1u << static_cast<unsigned>(c.Object().Layer()))) != 0;
}

}  // namespace

std::unique_ptr<EffectsRenderer> EffectsRenderer::Create() {
    Program program = Program::Build("unlit", shaders::kUnlitVertex, shaders::kUnlitFragment);
    if (!program.Valid()) return nullptr;
    std::unique_ptr<EffectsRenderer> e(new EffectsRenderer());
    e->program_ = std::move(program);
    e->viewProjection_ = e->program_.Uniform("uViewProjection");
    // glUniform1i acts on the program in use, so Use has to come first. Unit 0 matches the texture
    // unit and sampler slot that Draw and Submit bind.
    e->program_.Use();
    glUniform1i(e->program_.Uniform("uTexture"), 0);
    glGenVertexArrays(1, &e->vertexArray_);
    glGenBuffers(1, &e->vertexBuffer_);
    glBindVertexArray(e->vertexArray_);
    // The buffer must be bound before the attribute calls, because each glVertexAttribPointer
    // records the current array buffer in the vertex array. Locations 0, 1 and 2 have to agree
    // with the inputs of the unlit vertex shader.
    glBindBuffer(GL_ARRAY_BUFFER, e->vertexBuffer_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    return e;
}

// The GL context that made these objects must still be current here.
EffectsRenderer::~EffectsRenderer() {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
}

void EffectsRenderer::BuildLine(const CameraView& view, const LineRenderer& line) {
    const std::vector<Vec3> points = line.WorldPositions();
    if (points.size() < 2) return;
    // Distance travelled up to each point, so width and colour change evenly along the length and
    // not per point: points at 0, 1 and 4 metres get t = 0, 0.25 and 1.
    std::vector<float> along(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    const float total = along.back();
    std::vector<Vertex> strip;
    strip.reserve(points.size() * 2);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Inner points take the direction between both neighbours, which makes adjoining segments
        // share one pair of edge vertices and leaves no gap at a bend. End points use their single
        // neighbour.
        const Vec3 before = points[i > 0 ? i - 1 : i], after = points[i + 1 < points.size() ? i + 1 : i];
        Vec3 tangent = after - before;
        // Coincident points have no direction and normalizing zero would give NaN, so the view
        // direction stands in.
        if (glm::dot(tangent, tangent) < 1e-12f) tangent = view.forward;
        const Vec3 toCamera = view.orthographic ? -view.forward : view.position - points[i];
        Vec3 side = glm::cross(glm::normalize(tangent), toCamera);
        // Looking straight down the line makes the cross product vanish; the camera's right still
        // gives the ribbon a width.
        if (glm::dot(side, side) < 1e-12f) side = view.right;
        side = glm::normalize(side);
        const float t = total > 0.0f ? along[i] / total : 0.0f;
        const float half = 0.5f * (line.StartWidth() + (line.EndWidth() - line.StartWidth()) * t);
        const Vec4 color = glm::mix(line.startColor, line.endColor, t);
        strip.push_back(Vertex{points[i] - side * half, color, Vec2(t, 0.0f)});
        strip.push_back(Vertex{points[i] + side * half, color, Vec2(t, 1.0f)});
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vertex& a = strip[i * 2];
        const Vertex& b = strip[i * 2 + 1];
        const Vertex& c = strip[i * 2 + 2];
        const Vertex& d = strip[i * 2 + 3];
        // Two separate triangles per segment, not a GL strip, let all lines share one draw call
        // without being joined to each other. Their winding does not matter because Draw turns
        // culling off.
        vertices_.insert(vertices_.end(), {a, b, d, a, d, c});
    }
}

void EffectsRenderer::BuildParticles(const CameraView& view, const ParticleSystem& system) {
    for (const Particle& p : system.Particles()) {
        const Vec3 centre = system.WorldPosition(p);
        const Vec3 right = view.right * (p.size * 0.5f), up = view.up * (p.size * 0.5f);
        Vec4 color = p.color;
        // Fading over the last quarter of a life keeps particles from popping out.
        const float left = p.lifetime > 0.0f ? (p.lifetime - p.age) / p.lifetime : 0.0f;
        // With a lifetime of 2 and an age of 1.75, `left` is 0.125 and alpha is halved. A lifetime
        // of 0 gives a fully transparent particle.
        color.a *= std::clamp(left * 4.0f, 0.0f, 1.0f);
        const Vertex a{centre - right - up, color, Vec2(0, 0)};
        const Vertex b{centre + right - up, color, Vec2(1, 0)};
        const Vertex c{centre + right + up, color, Vec2(1, 1)};
        const Vertex d{centre - right + up, color, Vec2(0, 1)};
        vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    }
}

// Relies on Draw having bound the program, the vertex array and texture unit 0. An empty batch
// costs no draw call; ten particles count as one call and 20 triangles.
void EffectsRenderer::Submit(GLuint texture, GLuint sampler, RenderStats& stats) {
    if (vertices_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Respecifying the whole buffer lets the driver supply fresh storage instead of waiting for
    // the previous batch to finish drawing.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, sampler);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<std::int64_t>(vertices_.size() / 3);
    // Without this the particle batch would draw the lines again; clearing keeps the capacity for
    // later batches.
    vertices_.clear();
}

void EffectsRenderer::Draw(const CameraView& view, const std::vector<LineRenderer*>& lines,
                           const std::vector<ParticleSystem*>& particles, TextureCache& textures,
                           const RenderTargets& targets, RenderStats& stats) {
    if (lines.empty() && particles.empty()) return;
    program_.Use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glBindVertexArray(vertexArray_);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Effects are hidden by nearer solid surfaces but write no depth, so overlapping transparent
    // ones do not cut each other out.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE for the source so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1
    // * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    vertices_.clear();
    for (const LineRenderer* line : lines)
        if (Drawn(view, *line)) BuildLine(view, *line);
    Submit(textures.White(), textures.ClampSampler(), stats);
    for (const ParticleSystem* system : particles)
        if (Drawn(view, *system)) BuildParticles(view, *system);
    Submit(textures.Find("circle", targets), textures.ClampSampler(), stats);
    // A bound sampler overrides the parameters of whichever texture is on unit 0, so it must not
    // leak into later passes. Depth writes must come back on too, or a later depth clear would do
    // nothing.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl
