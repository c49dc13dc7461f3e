/*
 * Turns world points into pixels and pixels back into world points or rays, and builds the view
 * and projection matrices for drawing. The setters refuse values that would break this arithmetic
 * and keep the last good ones, so the conversions divide without checking again. Both directions
 * work in camera-local space, with viewport coordinates from 0 to 1 as the step between local
 * units and pixels. Constructors and destructors maintain a per-runtime list in creation order,
 * which the main-camera lookup and the drawing order read. That registry also holds the screen
 * size used by cameras without a usable target texture.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;
const Vec2 kReferenceScreen(1280.0f, 720.0f);  // the pointer's reference pixels

// The current runtime's cameras in creation order, and its screen size.
class CameraRegistry : public RuntimeSystem {
public:
    static CameraRegistry& Current() { return Runtime::Current().System<CameraRegistry>(); }
    // Null when no runtime is current, so the destructor and the static queries can run outside
    // one.
    static CameraRegistry* Find() {
        Runtime* rt = Runtime::CurrentOrNull();
        return rt ? rt->FindSystem<CameraRegistry>() : nullptr;
    }

    std::vector<Ref<Camera>> cameras;
    Vec2 screenSize = kReferenceScreen;
};

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::Create(std::string name, int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("render", "render texture \"" + name + "\" has size " + std::to_string(width) + " x " +
                                 std::to_string(height) + "; both must be more than 0");
        return nullptr;
    }
    return std::make_shared<RenderTexture>(RenderTexture{std::move(name), width, height});
}

Camera::Camera(CameraDesc desc)
    : orthographic(desc.orthographic),
      depth(desc.depth),
      backgroundColor(desc.backgroundColor),
      cullingMask(desc.cullingMask),
      targetTexture(std::move(desc.targetTexture)),
      clearFlags(desc.clearFlags) {
    // The setters run after the members have their header defaults, so a refused value leaves the
    // default in place.
    SetFieldOfView(desc.fieldOfView);
    SetClipPlanes(desc.nearClip, desc.farClip);
    SetOrthographicSize(desc.orthographicSize);
    // A NaN depth compares false with everything, which would break the ordering that the sort in
    // AllCameras needs.
    if (!Finite(depth)) {
        Log::Error("render", "camera depth is not a number; it is 0");
        depth = 0.0f;
    }
    CameraRegistry::Current().cameras.emplace_back(*this);
}

Camera::~Camera() {
    // Uses Find because a camera may be destroyed when no runtime is current. The sweep also drops
    // references that have already gone empty.
    if (CameraRegistry* registry = CameraRegistry::Find())
        std::erase_if(registry->cameras, [&](const Ref<Camera>& r) { return r.Get() == this || r.IsEmpty(); });
}

void Camera::SetFieldOfView(float degrees) {
    // The finite test is needed because NaN fails every comparison and would slip through the
    // range checks. At 180 degrees the half angle is 90, where the tangent has no usable value.
    if (!Finite(degrees) || degrees <= 0.0f || degrees >= 180.0f) {
        Log::Error("render", "camera field of view " + std::to_string(degrees) +
                                 " is not between 0 and 180 degrees; it stays " + std::to_string(fieldOfView_));
        return;
    }
    fieldOfView_ = degrees;
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    if (!Finite(nearClip) || !Finite(farClip) || nearClip <= 0.0f || farClip <= nearClip) {
        Log::Error("render", "camera clip planes " + std::to_string(nearClip) + " .. " + std::to_string(farClip) +
                                 " are not 0 < near < far; they stay " + std::to_string(near_) + " .. " +
                                 std::to_string(far_));
        return;
    }
    near_ = nearClip;
    far_ = farClip;
}

void Camera::SetOrthographicSize(float halfHeight) {
    if (!Finite(halfHeight) || halfHeight <= 0.0f) {
        Log::Error("render", "camera orthographic size " + std::to_string(halfHeight) +
                                 " is not more than 0; it stays " + std::to_string(orthographicSize_));
        return;
    }
    orthographicSize_ = halfHeight;
}

// A texture's sizes are plain public fields, so they are checked here again; a size of 0 falls
// back to the screen and keeps Aspect from dividing by zero.
Vec2 Camera::PixelSize() const {
    if (targetTexture && targetTexture->width > 0 && targetTexture->height > 0)
        return Vec2(static_cast<float>(targetTexture->width), static_cast<float>(targetTexture->height));
    return ScreenSize();
}

float Camera::Aspect() const {
    const Vec2 size = PixelSize();
    return size.x / size.y;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = ObjectTransform();
    // Built from position and rotation alone, so the object's scale does not affect the view.
    const Mat4 world = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // Our cameras look along +Z; OpenGL's view space looks along -Z.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        // With a half height of 5 on a 1280 x 720 target, w is about 8.89.
        const float h = orthographicSize_, w = h * aspect;
        return glm::ortho(-w, w, -h, h, near_, far_);
    }
    return glm::perspective(fieldOfView_ * kDegToRad, aspect, near_, far_);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform& t = ObjectTransform();
    const Vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    const float aspect = Aspect();
    float halfHeight = orthographicSize_;
    if (!orthographic) {
        // A point in the camera's own plane has no projection; keep it finite and far out.
        const float z = std::abs(local.z) < 1e-6f ? std::copysign(1e-6f, local.z) : local.z;
        // The half height of the view at the point's own depth: at 60 degrees and z = 10 it is
        // about 5.77, so local.y = 5.77 lands on viewport y = 1. Behind the camera it is negative,
        // which mirrors x and y; callers should check the sign of z.
        halfHeight = z * std::tan(fieldOfView_ * 0.5f * kDegToRad);
    }
    return Vec3(0.5f + 0.5f * local.x / (halfHeight * aspect), 0.5f + 0.5f * local.y / halfHeight, local.z);
}

// The inverse of WorldToViewportPoint, before the camera's rotation and position are applied.
// Viewport 0..1 becomes -1..1 and is scaled by the half extents at that distance, so (0.5, 0.5)
// gives (0, 0, distance).
Vec3 Camera::LocalFromViewport(Vec2 viewport, float distance) const {
    const float halfHeight =
        orthographic ? orthographicSize_ : distance * std::tan(fieldOfView_ * 0.5f * kDegToRad);
    const float halfWidth = halfHeight * Aspect();
    return Vec3((viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight, distance);
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const Transform& t = ObjectTransform();
    const Vec3 origin = t.Position() + t.Rotation() * LocalFromViewport(viewport, near_);
    // Orthographic rays are all parallel. Perspective rays fan out from the camera's position, and
    // since near is more than 0 the origin never coincides with it, leaving a vector that can be
    // normalized.
    const Vec3 direction = orthographic ? t.Forward() : glm::normalize(origin - t.Position());
    return Ray{origin, glm::normalize(direction)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Vec2 size = PixelSize();
    return Vec3(v.x * size.x, v.y * size.y, v.z);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec2 size = PixelSize();
    const Transform& t = ObjectTransform();
    // In perspective the half extents shrink with screen.z, so a z of 0 returns the camera's
    // position whatever the pixel.
    return t.Position() + t.Rotation() * LocalFromViewport(Vec2(screen.x / size.x, screen.y / size.y), screen.z);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Vec2 size = PixelSize();
    return ViewportPointToRay(screen / size);
}

Camera* Camera::Main() {
    CameraRegistry* registry = CameraRegistry::Find();
    if (!registry) return nullptr;
    Camera* first = nullptr;
    for (const Ref<Camera>& r : registry->cameras) {
        Camera* c = r.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        // A tagged camera ends the search at once; an untagged one is only remembered, since a
        // tagged one may come later in the list.
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    if (CameraRegistry* registry = CameraRegistry::Find())
        for (const Ref<Camera>& r : registry->cameras)
            if (Camera* c = r.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
    // The sort must be stable: cameras of equal depth keep the registry's creation order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Vec2 Camera::ScreenSize() {
    CameraRegistry* registry = CameraRegistry::Find();
    return registry ? registry->screenSize : kReferenceScreen;
}

void Camera::SetScreenSize(Vec2 pixels) {
    // PixelSize hands this size to code that divides by it, so zero or NaN must not be stored.
    if (!Finite(pixels.x) || !Finite(pixels.y) || pixels.x <= 0.0f || pixels.y <= 0.0f) {
        Log::Error("render", "screen size " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y) +
                                 " is not more than 0; it stays as it was");
        return;
    }
    CameraRegistry::Current().screenSize = pixels;
}

}  // namespace engine
