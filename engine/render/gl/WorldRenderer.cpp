/*
 * Draws the lit world and its shadow casters with OpenGL. Draw has Collect cull the frame into
 * opaque and transparent items, uploads their instance data, then passes each list to DrawItems,
 * which binds textures and picks lights item by item. DrawShadowCasters sends the moving casters
 * through the same grouping but draws them with the depth program. Both passes clear and refill
 * members_ and instanceData_ and upload to the one instance buffer, so an item's instance index
 * holds only until the next pass begins. The caller binds the target before either pass.
 */
#include "engine/render/gl/WorldRenderer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>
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
// Stands in for a missing material. It has static storage, so items may keep a view of its texture
// name.
const Material kPlain{};

const Material& MaterialOf(const DynamicDraw& d) { return d.material ? *d.material : kPlain; }

bool BoxMeetsSphere(Vec3 boxMin, Vec3 boxMax, Vec3 centre, float radius) {
    return DistanceSquared(centre, boxMin, boxMax) <= radius * radius;
}

// Squared, so it serves for ordering items but not as a length.
float CentreDistance(Vec3 position, Vec3 boxMin, Vec3 boxMax) {
    const Vec3 centre = (boxMin + boxMax) * 0.5f;
    return glm::dot(centre - position, centre - position);
}

InstanceData InstanceOf(const DynamicDraw& d) {
    const Material& m = MaterialOf(d);
    return InstanceData{d.world, d.normalMatrix, m.color, Vec3(m.emission)};
}

}  // namespace

std::unique_ptr<WorldRenderer> WorldRenderer::Create() {
    Program lit = Program::Build("lit", shaders::kLitVertex, shaders::kLitFragment);
    Program depth = Program::Build("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment);
    // Checked before the object exists, so a renderer that was handed out has both programs.
    if (!lit.Valid() || !depth.Valid()) return nullptr;
    std::unique_ptr<WorldRenderer> w(new WorldRenderer());
    w->lit_ = std::move(lit);
    w->depth_ = std::move(depth);
    const Program& p = w->lit_;
    // Filled by position: the names must follow the field order of LitUniforms. Every field is a
    // GLint, so a swapped pair would still compile and send values to the wrong uniform.
    w->u_ = LitUniforms{p.Uniform("uViewProjection"), p.Uniform("uShadowMatrix"), p.Uniform("uShadowNormalOffset"),
                        p.Uniform("uTexture"), p.Uniform("uSunDirection"), p.Uniform("uSunColor"),
                        p.Uniform("uAmbientSky"), p.Uniform("uAmbientGround"), p.Uniform("uLightCount"),
                        p.Uniform("uLightPosition"), p.Uniform("uLightColor"), p.Uniform("uLightSpot"),
                        p.Uniform("uShadowMap"), p.Uniform("uShadowStrength"), p.Uniform("uShadowTexel"),
                        p.Uniform("uCameraPosition"), p.Uniform("uFogColor"), p.Uniform("uFog")};
    // glUniform1i writes to the program in use, so Use must come first. The program keeps these
    // values: unit 0 for the item's texture and unit 1 for the shadow map, as Draw and DrawItems
    // bind them.
    p.Use();
    glUniform1i(w->u_.texture, 0);
    glUniform1i(w->u_.shadowMap, 1);
    w->depthViewProjection_ = w->depth_.Uniform("uViewProjection");
    return w;
}

// Distances scale with the box's diagonal, so large things stay visible from farther away. A
// diagonal of 2 with a detailDistance of 50 gives a reach of 100: the draw is left out beyond 100
// and takes its coarse mesh beyond 10. Without a coarse mesh the full one serves all the way to
// the reach.
const GpuMesh* WorldRenderer::MeshFor(const DynamicDraw& d, const CameraView& view) {
    const float distance = DistanceSquared(view.position, d.boundsMin, d.boundsMax);
    const float reach = glm::length(d.boundsMax - d.boundsMin) * view.detailDistance;
    if (distance > reach * reach) return nullptr;
    const float fine = reach * kCoarseShare;
    return d.coarse && distance > fine * fine ? d.coarse : d.mesh;
}

template <typename F>
void WorldRenderer::GroupMembers(F&& run) {
    // Holds what one instanced call must share. Colour and emission are absent because each
    // instance carries its own. The mesh leads the key, which lets the shadow pass join
    // neighbouring runs of one mesh. Textures compare by name, so different materials with the
    // same texture can share a run.
    const auto key = [](const Member& m) {
        const DynamicDraw& d = *m.draw;
        return std::make_tuple(m.mesh, std::string_view(MaterialOf(d).texture), d.receiveShadows, m.cell.x, m.cell.y,
                               m.cell.z);
    };
    std::sort(members_.begin(), members_.end(), [&](const Member& a, const Member& b) { return key(a) < key(b); });
    for (std::size_t begin = 0; begin < members_.size();) {
        std::size_t end = begin + 1;
        while (end < members_.size() && key(members_[end]) == key(members_[begin])) ++end;
        // An index into instanceData_, not members_. Collect has already stored the transparent
        // instances there, so with three of those the first run starts at 3.
        const std::size_t first = instanceData_.size();
        // Starts inside out, so the first member's box replaces both corners.
        Vec3 boxMin(std::numeric_limits<float>::max()), boxMax(-std::numeric_limits<float>::max());
        for (std::size_t i = begin; i < end; ++i) {
            const DynamicDraw& d = *members_[i].draw;
            instanceData_.push_back(InstanceOf(d));
            boxMin = glm::min(boxMin, d.boundsMin);
            boxMax = glm::max(boxMax, d.boundsMax);
        }
        // The first member speaks for its whole run, so the callback may rely only on what the key
        // compares; colours, for instance, can differ between members.
        run(*members_[begin].draw, *members_[begin].mesh, first, static_cast<GLsizei>(end - begin), boxMin, boxMax);
        begin = end;
    }
}

// Fills the item lists in three steps: lights first, because the cells depend on whether any are
// visible; then batches and dynamic draws; then grouping and sorting, once every member is known.
void WorldRenderer::Collect(const CameraView& view, const FrameScene& scene, RenderStats& stats) {
    opaque_.clear();
    transparent_.clear();
    visibleLights_.clear();
    members_.clear();
    instanceData_.clear();
    const Frustum frustum(view.viewProjection);
    const float reach = view.drawDistance * view.drawDistance;
    for (std::size_t i = 0; i < scene.lights.size(); ++i) {
        const LocalLight& l = scene.lights[i];
        // Distance from the camera to the nearest edge of the light's sphere, negative when the
        // camera is inside. With a draw distance of 100, a light 110 away with a range of 20 still
        // counts, since its edge is at 90.
        const float beyond = glm::length(l.position - view.position) - l.range;
        if (frustum.Intersects(l.position, l.range) && beyond < view.drawDistance) visibleLights_.push_back(static_cast<int>(i));
    }
    const auto seen = [&](int layer, Vec3 boxMin, Vec3 boxMax) {
        // Objects on a masked layer are skipped without counting as culled. The layer must lie in
        // 0 to 31, the width of the shifted value.
        if ((view.cullingMask & (1u << static_cast<unsigned>(layer))) == 0) return false;
        if (frustum.Intersects(boxMin, boxMax) && DistanceSquared(view.position, boxMin, boxMax) <= reach) return true;
        ++stats.culledObjects;
        return false;
    };
    if (scene.statics) {
        scene.statics->ForEachBatch([&](const StaticBatcher::Batch& b) {
            if (!seen(b.layer, b.boundsMin, b.boundsMax)) return;
            (b.transparent ? transparent_ : opaque_)
                .push_back(Item{b.vertexArray, b.indexCount, b.texture, 0, 0, b.boundsMin, b.boundsMax, b.receiveShadows,
                                CentreDistance(view.position, b.boundsMin, b.boundsMax)});
        });
    }
    // Only where local lights shine do instances need cells, to pick the lights near each.
    const bool lit = !visibleLights_.empty();
    for (const DynamicDraw& d : scene.dynamics) {
        if (!seen(d.layer, d.boundsMin, d.boundsMax)) continue;
        const GpuMesh* mesh = MeshFor(d, view);
        // In view, but too small at this distance; it counts as culled like the rest.
        if (!mesh) {
            ++stats.culledObjects;
            continue;
        }
        const Material& m = MaterialOf(d);
        // Each transparent draw becomes an item of its own, so that it can be sorted by its own
        // distance; an instanced run would have just one place in the order.
        if (m.Transparent()) {
            transparent_.push_back(Item{mesh->vertexArray, mesh->indexCount, m.texture, instanceData_.size(), 1,
                                        d.boundsMin, d.boundsMax, d.receiveShadows,
                                        CentreDistance(view.position, d.boundsMin, d.boundsMax)});
            // Must follow the item above, which took the size before this push as its instance
            // index.
            instanceData_.push_back(InstanceOf(d));
            continue;
        }
        const Vec3 centre = (d.boundsMin + d.boundsMax) * 0.5f;
        // Rounding down keeps cells equal in size across zero: with cells of 16, a centre at -3
        // falls in cell -1 and one at 3 in cell 0, where truncation would put both in 0. Without
        // visible lights all share one cell, which keeps the runs long.
        members_.push_back(Member{&d, mesh, lit ? glm::ivec3(glm::floor(centre / kLitCellSize)) : glm::ivec3(0)});
    }
    GroupMembers([&](const DynamicDraw& d, const GpuMesh& mesh, std::size_t first, GLsizei count, Vec3 boxMin,
                     Vec3 boxMax) {
        opaque_.push_back(Item{mesh.vertexArray, mesh.indexCount, MaterialOf(d).texture, first, count, boxMin, boxMax,
                               d.receiveShadows, CentreDistance(view.position, boxMin, boxMax)});
    });
    // Near ones first, so that what they hide is never shaded; then the farthest glass first.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

// Writes the chosen indices into scene.lights to `chosen`, which needs room for kMaxLights, and
// returns how many there are. The order matters to DrawItems, which compares it with the previous
// item's.
int WorldRenderer::PickLights(const Item& item, const FrameScene& scene, int* chosen) const {
    // The lights that reach the item's box; the nearest of them (of the first 64) when there are too many.
    std::array<std::pair<float, int>, 64> candidates{};
    int count = 0;
    const Vec3 centre = (item.boundsMin + item.boundsMax) * 0.5f;
    for (int index : visibleLights_) {
        const LocalLight& l = scene.lights[static_cast<std::size_t>(index)];
        if (!BoxMeetsSphere(item.boundsMin, item.boundsMax, l.position, l.range)) continue;
        // Distance relative to range, squared, so a wide light can beat a closer, smaller one: 5
        // away with range 10 scores 0.25, while 2 away with range 3 scores about 0.44. The lower
        // score wins.
        const float d = glm::dot(l.position - centre, l.position - centre) / (l.range * l.range);
        if (count < static_cast<int>(candidates.size())) candidates[static_cast<std::size_t>(count++)] = {d, index};
    }
    // Sorting is needed only when some must be dropped; otherwise the lights keep the order of
    // visibleLights_. Equal scores fall back to the lower index, so the choice does not flicker
    // between ties.
    if (count > kMaxLights) {
        std::partial_sort(candidates.begin(), candidates.begin() + kMaxLights, candidates.begin() + count);
        count = kMaxLights;
    }
    for (int i = 0; i < count; ++i) chosen[i] = candidates[static_cast<std::size_t>(i)].second;
    return count;
}

// Draws the items in the order given and skips state that the previous item already set. What was
// last set is remembered only within one call, so the opaque and transparent passes each start
// afresh.
void WorldRenderer::DrawItems(const std::vector<Item>& items, const FrameScene& scene, const ShadowInput& shadow,
                              TextureCache& textures, const RenderTargets& targets, RenderStats& stats) {
    std::string_view lastTexture;
    // An empty texture name is valid and equals the initial lastTexture, so a flag is needed to
    // make the first item bind. The shadow strength and light count start at -1, which no item can
    // have.
    bool firstTexture = true;
    float lastShadow = -1.0f;
    std::array<int, kMaxLights> lastLights{};
    int lastLightCount = -1;
    for (const Item& item : items) {
        if (firstTexture || item.texture != lastTexture) {
            const GLuint texture = textures.Find(item.texture, targets);
            glBindTexture(GL_TEXTURE_2D, texture);
            // A bound sampler object overrides the texture's own filtering and wrapping, so it has
            // to change together with the texture.
            glBindSampler(0, textures.MaterialSampler(texture));
            lastTexture = item.texture;
            firstTexture = false;
        }
        const float strength = shadow.enabled && item.receiveShadows ? 1.0f : 0.0f;
        if (strength != lastShadow) {
            glUniform1f(u_.shadowStrength, strength);
            lastShadow = strength;
        }
        std::array<int, kMaxLights> lights{};
        const int lightCount = PickLights(item, scene, lights.data());
        // Compares just the slots in use, in order. The same lights in another order are uploaded
        // again, which costs time but changes nothing.
        if (lightCount != lastLightCount || !std::equal(lights.begin(), lights.begin() + lightCount, lastLights.begin())) {
            std::array<Vec4, kMaxLights> position{}, color{}, spot{};
            for (int i = 0; i < lightCount; ++i) {
                const LocalLight& l = scene.lights[static_cast<std::size_t>(lights[static_cast<std::size_t>(i)])];
                const auto k = static_cast<std::size_t>(i);
                // The fourth components carry extra values: the inverse squared range (0.01 for a
                // range of 10), a flag for spots, and the cosine of the spot's half angle.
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
        if (item.instances > 0) {
            // Comes after the vertex array is bound, in both passes: GL keeps attribute pointers
            // in the bound vertex array.
            instances_.Point(item.firstInstance);
            glDrawElementsInstanced(GL_TRIANGLES, item.indexCount, GL_UNSIGNED_INT, nullptr, item.instances);
        } else {
            glDrawElements(GL_TRIANGLES, item.indexCount, GL_UNSIGNED_INT, nullptr);
        }
        // A static batch has 0 instances but counts as one object. An item of 300 indices with 4
        // instances adds 4 objects and 400 triangles.
        const int copies = std::max<int>(item.instances, 1);
        ++stats.drawCalls;
        stats.visibleObjects += copies;
        stats.triangles += static_cast<std::int64_t>(item.indexCount / 3) * copies;
    }
}

void WorldRenderer::Draw(const CameraView& view, const FrameScene& scene, const ShadowInput& shadow,
                         const EnvironmentDesc& environment, TextureCache& textures, const RenderTargets& targets,
                         RenderStats& stats) {
    Collect(view, scene, stats);
    // Leaves before any GL state is touched; the culled counts are already in the stats.
    if (opaque_.empty() && transparent_.empty()) return;
    // One upload serves both lists, since opaque and transparent items index the same array.
    instances_.Upload(instanceData_);
    lit_.Use();
    InstanceBuffer::SetWorldSpaceDefaults();
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(u_.sunDirection, 1, glm::value_ptr(scene.sun.towards));
    glUniform3fv(u_.sunColor, 1, glm::value_ptr(scene.sun.present ? scene.sun.color : Vec3(0.0f)));
    glUniform3fv(u_.ambientSky, 1, glm::value_ptr(Vec3(environment.ambientSky)));
    glUniform3fv(u_.ambientGround, 1, glm::value_ptr(Vec3(environment.ambientGround)));
    glUniform3fv(u_.cameraPosition, 1, glm::value_ptr(view.position));
    glUniform3fv(u_.fogColor, 1, glm::value_ptr(Vec3(environment.fogColor)));
    // The floor avoids dividing by zero when fog starts and ends at the same distance. A start of
    // 20 and an end of 120 give a span of 100 and send 0.01.
    const float fogSpan = std::max(environment.fogEnd - environment.fogStart, 1e-3f);
    glUniform3f(u_.fog, environment.fogStart, 1.0f / fogSpan, environment.fog ? 1.0f : 0.0f);
    glUniformMatrix4fv(u_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadow.textureMatrix));
    glUniform1f(u_.shadowNormalOffset, shadow.enabled ? shadow.normalOffset : 0.0f);
    const float texel = 1.0f / static_cast<float>(std::max(shadow.size, 1));
    glUniform2f(u_.shadowTexel, texel, texel);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow.enabled ? shadow.texture : 0);
    // DrawItems binds its textures to the active unit, so unit 0 must be selected again or they
    // would replace the shadow map.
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
        // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 stores 0.75, where the
        // colour factors would store 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are still tested against the opaque depth but write none, so they
        // cannot hide one another.
        glDepthMask(GL_FALSE);
        DrawItems(transparent_, scene, shadow, textures, targets, stats);
        // The depth mask also governs glClear, so leaving it off would stop a later depth clear
        // from working.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    // A sampler left on unit 0 would override the settings of whatever texture is bound there
    // next.
    glBindSampler(0, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Culls by the light's volume, but measures distance and chooses the mesh from the camera, so a
// caster's shadow comes from the same mesh that Draw would use for that view.
void WorldRenderer::DrawShadowCasters(const Mat4& lightViewProjection, const FrameScene& scene, const CameraView& view,
                                      float casterReach, RenderStats& stats) {
    const Frustum frustum(lightViewProjection);
    const auto visible = [&](int layer, Vec3 boxMin, Vec3 boxMax) {
        return (view.cullingMask & (1u << static_cast<unsigned>(layer))) != 0 && frustum.Intersects(boxMin, boxMax);
    };
    members_.clear();
    instanceData_.clear();
    // The light's volume runs far toward the sun for the tall scenery; the moving things in it
    // are low and throw short shadows, so only those near the camera can darken what it sees
    // in shadow, and only the ones big enough to see.
    const float reach = casterReach * casterReach;
    for (const DynamicDraw& d : scene.dynamics) {
        if (!d.castShadows || MaterialOf(d).Transparent() || !visible(d.layer, d.boundsMin, d.boundsMax)) continue;
        if (DistanceSquared(view.position, d.boundsMin, d.boundsMax) > reach) continue;
        // Depth needs no local lights, so all members share one cell and are not split by place.
        if (const GpuMesh* mesh = MeshFor(d, view)) members_.push_back(Member{&d, mesh, glm::ivec3(0)});
    }
    struct Run {
        const GpuMesh* mesh;
        std::size_t first;
        GLsizei count;
    };
    std::vector<Run> runs;
    // Joining works because the runs come sorted by mesh and their instances lie end to end: runs
    // of 3 and 5, starting at 0 and 3, become one of 8 starting at 0.
    GroupMembers([&](const DynamicDraw&, const GpuMesh& mesh, std::size_t first, GLsizei count, Vec3, Vec3) {
        // Texture and shadow flags do not matter to depth: neighbouring runs of one mesh join.
        if (!runs.empty() && runs.back().mesh == &mesh) runs.back().count += count;
        else runs.push_back(Run{&mesh, first, count});
    });
    instances_.Upload(instanceData_);
    depth_.Use();
    InstanceBuffer::SetWorldSpaceDefaults();
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    // Shadow draws add to the draw calls and triangles but not to the visible objects.
    const auto count = [&](GLsizei indices, int copies) {
        ++stats.drawCalls;
        stats.triangles += static_cast<std::int64_t>(indices / 3) * copies;
    };
    if (scene.statics) {
        scene.statics->ForEachBatch([&](const StaticBatcher::Batch& b) {
            if (b.casterIndexCount == 0 || b.transparent || !visible(b.layer, b.boundsMin, b.boundsMax)) return;
            glBindVertexArray(b.vertexArray);
            // Reads from the start of the index buffer, so a batch's casters must come first in
            // it.
            glDrawElements(GL_TRIANGLES, b.casterIndexCount, GL_UNSIGNED_INT, nullptr);
            count(b.casterIndexCount, 1);
        });
    }
    for (const Run& run : runs) {
        glBindVertexArray(run.mesh->vertexArray);
        instances_.Point(run.first);
        glDrawElementsInstanced(GL_TRIANGLES, run.mesh->indexCount, GL_UNSIGNED_INT, nullptr, run.count);
        count(run.mesh->indexCount, run.count);
    }
    glBindVertexArray(0);
}

}  // namespace engine::gl
