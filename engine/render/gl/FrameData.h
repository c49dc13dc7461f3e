#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Glm.h"
#include "engine/render/Material.h"

namespace engine::gl {

struct GpuMesh;
class StaticBatcher;

// The first active directional light, which lights everything and may cast shadows.
struct SunLight {
    bool present = false;
    Vec3 towards{0.0f, 1.0f, 0.0f};  // unit vector toward the sun
    Vec3 color{0.0f};                // colour times intensity
    bool shadows = false;
};

struct LocalLight {
    Vec3 position{0.0f};
    float range = 10.0f;  // metres
    Vec3 color{1.0f};     // colour times intensity
    bool spot = false;
    Vec3 direction{0.0f, 0.0f, 1.0f};  // spot lights: the way it shines
    float cosHalfAngle = 0.0f;
};

// A renderer drawn on its own this frame, placed once for every camera.
struct DynamicDraw {
    const GpuMesh* mesh = nullptr;
    const GpuMesh* coarse = nullptr;  // the mesh's coarser copy, drawn where it is small; may be null
    Mat4 world{1.0f};
    glm::mat3 normalMatrix{1.0f};
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    const Material* material = nullptr;
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
};

// Everything the cameras of one frame draw from.
struct FrameScene {
    SunLight sun;
    std::vector<LocalLight> lights;
    std::vector<DynamicDraw> dynamics;
    const StaticBatcher* statics = nullptr;
};

// One camera's view as the passes need it.
struct CameraView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    bool orthographic = false;
    std::uint32_t cullingMask = 0xffffffffu;
    float drawDistance = 1000.0f;  // metres
    // Metres beyond which an object one metre across is left out; a smaller or larger one in proportion.
    float detailDistance = 1.0e9f;
};

// The sun's shadow for the current camera, when there is one.
struct ShadowInput {
    bool enabled = false;
    Mat4 textureMatrix{1.0f};  // world to shadow-map texture space
    unsigned int texture = 0;
    int size = 1;
    float normalOffset = 0.05f;  // metres
};

}  // namespace engine::gl
