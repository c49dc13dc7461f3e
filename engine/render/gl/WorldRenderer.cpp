#include "engine/render/gl/WorldRenderer.h"

#include <algorithm>
#include <array>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/Frustum.h"
#include "engine/render/gl/MeshCache.h"
#include "engine/render/gl/RenderTargets.h"
#include "engine/render/gl/Shaders.h"
#include "engine/render/gl/StaticBatcher.h"
#include "engine/render/gl/TextureCache.h"

namespace engine::gl {
namespace {

constexpr int kMaxLights = shaders::kMaxLights;
const Mat4 kIdentity(1.0f);
const glm::mat3 kIdentityNormals(1.0f);

bool IsTransparent(const Material* m) { return m && m->color.a < 0.999f; }

bool BoxMeetsSphere(Vec3 boxMin, Vec3 boxMax, Vec3 centre, float radius) {
    return DistanceSquared(centre, boxMin, boxMax) <= radius * radius;
}

}  // namespace

std::unique_ptr<WorldRenderer> WorldRenderer::Create() {
    Program lit = Program::Build("lit", shaders::kLitVertex, shaders::kLitFragment);
    Program depth = Program::Build("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment);
    if (!lit.Valid() || !depth.Valid()) return nullptr;
    std::unique_ptr<WorldRenderer> w(new WorldRenderer());
    w->lit_ = std::move(lit);
    w->depth_ = std::move(depth);
    const Program& p = w->lit_;
    w->u_ = LitUniforms{p.Uniform("uModel"), p.Uniform("uNormalMatrix"), p.Uniform("uViewProjection"),
                        p.Uniform("uShadowMatrix"), p.Uniform("uShadowNormalOffset"), p.Uniform("uColor"),
                        p.Uniform("uEmission"), p.Uniform("uTexture"), p.Uniform("uSunDirection"),
                        p.Uniform("uSunColor"), p.Uniform("uAmbientSky"), p.Uniform("uAmbientGround"),
                        p.Uniform("uLightCount"), p.Uniform("uLightPosition"), p.Uniform("uLightColor"),
                        p.Uniform("uLightSpot"), p.Uniform("uShadowMap"), p.Uniform("uShadowStrength"),
                        p.Uniform("uShadowTexel"), p.Uniform("uCameraPosition"), p.Uniform("uFogColor"),
                        p.Uniform("uFog")};
    p.Use();
    glUniform1i(w->u_.texture, 0);
    glUniform1i(w->u_.shadowMap, 1);
    w->depthModel_ = w->depth_.Uniform("uModel");
    w->depthViewProjection_ = w->depth_.Uniform("uViewProjection");
    return w;
}

void WorldRenderer::Collect(const CameraView& view, const FrameScene& scene, RenderStats& stats) {
    opaque_.clear();
    transparent_.clear();
    visibleLights_.clear();
    const Frustum frustum(view.viewProjection);
    const float reach = view.drawDistance * view.drawDistance;
    const auto consider = [&](const Item& item, int layer) {
        if ((view.cullingMask & (1u << static_cast<unsigned>(layer))) == 0) return;
        if (!frustum.Intersects(item.boundsMin, item.boundsMax) ||
            DistanceSquared(view.position, item.boundsMin, item.boundsMax) > reach) {
            ++stats.culledObjects;
            return;
        }
        (IsTransparent(item.material) ? transparent_ : opaque_).push_back(item);
    };
    if (scene.statics) {
        scene.statics->ForEachBatch([&](const StaticBatcher::Batch& b) {
            const Vec3 centre = (b.boundsMin + b.boundsMax) * 0.5f;
            consider(Item{b.material, b.vertexArray, b.indexCount, nullptr, nullptr, b.boundsMin, b.boundsMax,
                          b.receiveShadows, glm::dot(centre - view.position, centre - view.position)},
                     b.layer);
        });
    }
    for (const DynamicDraw& d : scene.dynamics) {
        const Vec3 centre = (d.boundsMin + d.boundsMax) * 0.5f;
        consider(Item{d.material, d.mesh->vertexArray, d.mesh->indexCount, &d.world, &d.normalMatrix, d.boundsMin,
                      d.boundsMax, d.receiveShadows, glm::dot(centre - view.position, centre - view.position)},
                 d.layer);
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        return a.material != b.material ? a.material < b.material : a.vertexArray < b.vertexArray;
    });
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    for (std::size_t i = 0; i < scene.lights.size(); ++i) {
        const LocalLight& l = scene.lights[i];
        const float beyond = glm::length(l.position - view.position) - l.range;
        if (frustum.Intersects(l.position, l.range) && beyond < view.drawDistance) visibleLights_.push_back(static_cast<int>(i));
    }
}

int WorldRenderer::PickLights(const Item& item, const FrameScene& scene, int* chosen) const {
    // The lights that reach the item's box; the nearest of them (of the first 64) when there are too many.
    std::array<std::pair<float, int>, 64> candidates{};
    int count = 0;
    const Vec3 centre = (item.boundsMin + item.boundsMax) * 0.5f;
    for (int index : visibleLights_) {
        const LocalLight& l = scene.lights[static_cast<std::size_t>(index)];
        if (!BoxMeetsSphere(item.boundsMin, item.boundsMax, l.position, l.range)) continue;
        const float d = glm::dot(l.position - centre, l.position - centre) / (l.range * l.range);
        if (count < static_cast<int>(candidates.size())) candidates[static_cast<std::size_t>(count++)] = {d, index};
    }
    if (count > kMaxLights) {
        std::partial_sort(candidates.begin(), candidates.begin() + kMaxLights, candidates.begin() + count);
        count = kMaxLights;
    }
    for (int i = 0; i < count; ++i) chosen[i] = candidates[static_cast<std::size_t>(i)].second;
    return count;
}

void WorldRenderer::DrawItems(const std::vector<Item>& items, const FrameScene& scene, const ShadowInput& shadow,
                              TextureCache& textures, const RenderTargets& targets, RenderStats& stats) {
    static const Material kPlain{};
    const Material* lastMaterial = &kPlain;
    bool firstMaterial = true;
    float lastShadow = -1.0f;
    const Mat4* lastWorld = nullptr;
    bool firstWorld = true;
    std::array<int, kMaxLights> lastLights{};
    int lastLightCount = -1;
    for (const Item& item : items) {
        if (firstMaterial || item.material != lastMaterial) {
            const Material& m = item.material ? *item.material : kPlain;
            glUniform4fv(u_.color, 1, glm::value_ptr(m.color));
            glUniform3fv(u_.emission, 1, glm::value_ptr(Vec3(m.emission)));
            const GLuint texture = textures.Find(m.texture, targets);
            glBindTexture(GL_TEXTURE_2D, texture);
            glBindSampler(0, textures.MaterialSampler(texture));
            lastMaterial = item.material;
            firstMaterial = false;
        }
        if (firstWorld || item.world != lastWorld) {
            glUniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(item.world ? *item.world : kIdentity));
            glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE,
                               glm::value_ptr(item.normalMatrix ? *item.normalMatrix : kIdentityNormals));
            lastWorld = item.world;
            firstWorld = false;
        }
        const float strength = shadow.enabled && item.receiveShadows ? 1.0f : 0.0f;
        if (strength != lastShadow) {
            glUniform1f(u_.shadowStrength, strength);
            lastShadow = strength;
        }
        std::array<int, kMaxLights> lights{};
        const int lightCount = PickLights(item, scene, lights.data());
        if (lightCount != lastLightCount || !std::equal(lights.begin(), lights.begin() + lightCount, lastLights.begin())) {
            std::array<Vec4, kMaxLights> position{}, color{}, spot{};
            for (int i = 0; i < lightCount; ++i) {
                const LocalLight& l = scene.lights[static_cast<std::size_t>(lights[static_cast<std::size_t>(i)])];
                const auto k = static_cast<std::size_t>(i);
                position[k] = Vec4(l.position, 1.0f / (l.range * l.range));
                color[k] = Vec4(l.color, l.spot ? 1.0f : 0.0f);
                spot[k] = Vec4(l.direction, l.cosHalfAngle);
            }
            glUniform1i(u_.lightCount, lightCount);
            if (lightCount > 0) {
                glUniform4fv(u_.lightPosition, lightCount, glm::value_ptr(position[0]));
                glUniform4fv(u_.lightColor, lightCount, glm::value_ptr(color[0]));
                glUniform4fv(u_.lightSpot, lightCount, glm::value_ptr(spot[0]));
            }
            lastLights = lights;
            lastLightCount = lightCount;
        }
        glBindVertexArray(item.vertexArray);
        glDrawElements(GL_TRIANGLES, item.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.visibleObjects;
        stats.triangles += item.indexCount / 3;
    }
}

void WorldRenderer::Draw(const CameraView& view, const FrameScene& scene, const ShadowInput& shadow,
                         const EnvironmentDesc& environment, TextureCache& textures, const RenderTargets& targets,
                         RenderStats& stats) {
    Collect(view, scene, stats);
    if (opaque_.empty() && transparent_.empty()) return;
    lit_.Use();
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(u_.sunDirection, 1, glm::value_ptr(scene.sun.towards));
    glUniform3fv(u_.sunColor, 1, glm::value_ptr(scene.sun.present ? scene.sun.color : Vec3(0.0f)));
    glUniform3fv(u_.ambientSky, 1, glm::value_ptr(Vec3(environment.ambientSky)));
    glUniform3fv(u_.ambientGround, 1, glm::value_ptr(Vec3(environment.ambientGround)));
    glUniform3fv(u_.cameraPosition, 1, glm::value_ptr(view.position));
    glUniform3fv(u_.fogColor, 1, glm::value_ptr(Vec3(environment.fogColor)));
    const float fogSpan = std::max(environment.fogEnd - environment.fogStart, 1e-3f);
    glUniform3f(u_.fog, environment.fogStart, 1.0f / fogSpan, environment.fog ? 1.0f : 0.0f);
    glUniformMatrix4fv(u_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadow.textureMatrix));
    glUniform1f(u_.shadowNormalOffset, shadow.enabled ? shadow.normalOffset : 0.0f);
    const float texel = 1.0f / static_cast<float>(std::max(shadow.size, 1));
    glUniform2f(u_.shadowTexel, texel, texel);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow.enabled ? shadow.texture : 0);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes wind counter-clockwise about their outward normals in a right-handed frame;
    // the view's flip of z turns that clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawItems(opaque_, scene, shadow, textures, targets, stats);
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawItems(transparent_, scene, shadow, textures, targets, stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

void WorldRenderer::DrawShadowCasters(const Mat4& lightViewProjection, const FrameScene& scene,
                                      std::uint32_t cullingMask, RenderStats& stats) {
    const Frustum frustum(lightViewProjection);
    depth_.Use();
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(kIdentity));
    const auto visible = [&](int layer, Vec3 boxMin, Vec3 boxMax) {
        return (cullingMask & (1u << static_cast<unsigned>(layer))) != 0 && frustum.Intersects(boxMin, boxMax);
    };
    const auto draw = [&](GLuint vertexArray, GLsizei count) {
        glBindVertexArray(vertexArray);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += count / 3;
    };
    if (scene.statics) {
        scene.statics->ForEachBatch([&](const StaticBatcher::Batch& b) {
            if (b.castShadows && !IsTransparent(b.material) && visible(b.layer, b.boundsMin, b.boundsMax))
                draw(b.vertexArray, b.indexCount);
        });
    }
    for (const DynamicDraw& d : scene.dynamics) {
        if (!d.castShadows || IsTransparent(d.material) || !visible(d.layer, d.boundsMin, d.boundsMax)) continue;
        glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(d.world));
        draw(d.mesh->vertexArray, d.mesh->indexCount);
    }
    glBindVertexArray(0);
}

}  // namespace engine::gl
