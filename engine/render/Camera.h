#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"
#include "engine/math/Ray.h"

namespace engine {

// An off-screen image a camera can draw into (a minimap, a mirror); the renderer gives it pixels.
struct RenderTexture {
    std::string name{};
    int width = 0;   // pixels
    int height = 0;  // pixels

    // A texture of that size; null (and one log line) when a size is not more than 0.
    static std::shared_ptr<RenderTexture> Create(std::string name, int width, int height);
};

using RenderTextureRef = std::shared_ptr<RenderTexture>;

// What a camera starts from: the environment's sky, its background colour, what the cameras
// before it drew (keeping their colour, clearing depth), or everything they left.
enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

struct CameraDesc {
    float fieldOfView = 60.0f;  // vertical, degrees, more than 0 and less than 180
    float nearClip = 0.3f;      // metres, more than 0
    float farClip = 1000.0f;    // metres, more than nearClip
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in metres, more than 0
    float depth = 0.0f;             // cameras draw in rising depth
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t cullingMask = 0xffffffffu;  // layers it draws
    RenderTextureRef targetTexture{};         // none draws to the screen
    CameraClear clearFlags = CameraClear::Sky;
};

// A view into the world, looking along its object's +Z with +Y up. Screen points are pixels
// of its target (the screen, or its target texture) with the origin bottom-left, as the
// pointer reports them; a screen point's z is metres in front of the camera.
class Camera : public Behaviour {
public:
    Camera() : Camera(CameraDesc{}) {}
    // Bad fields write one log line each and keep the defaults.
    explicit Camera(CameraDesc desc);
    ~Camera() override;

    float FieldOfView() const { return fieldOfView_; }
    // Degrees, more than 0 and less than 180; else one log line and no change.
    void SetFieldOfView(float degrees);
    float NearClip() const { return near_; }
    float FarClip() const { return far_; }
    // Metres, 0 < near < far; else one log line and no change.
    void SetClipPlanes(float nearClip, float farClip);
    bool orthographic = false;
    float OrthographicSize() const { return orthographicSize_; }
    // Half the view's height in metres, more than 0; else one log line and no change.
    void SetOrthographicSize(float halfHeight);
    float depth = 0.0f;
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t cullingMask = 0xffffffffu;
    RenderTextureRef targetTexture{};
    CameraClear clearFlags = CameraClear::Sky;

    // Pixel size of what it draws into: its target texture, else the screen.
    Vec2 PixelSize() const;
    // Width over height of that.
    float Aspect() const;

    // World to view space in the OpenGL convention (the camera looks down -Z there).
    Mat4 ViewMatrix() const;
    // View to clip space in the OpenGL convention (depth -1..1).
    Mat4 ProjectionMatrix() const;

    // Pixel position of a world point, with z its distance in front of the camera (negative behind).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The world point at pixel (x, y) that lies z metres in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // The ray from the near plane through a pixel, direction unit length.
    Ray ScreenPointToRay(Vec2 screen) const;
    // As the screen forms, with (0, 0) bottom-left and (1, 1) top-right of the view.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Ray ViewportPointToRay(Vec2 viewport) const;

    // The first active and enabled camera tagged "MainCamera", else the first active and
    // enabled one, in creation order; null when there is none.
    static Camera* Main();
    // Active and enabled cameras in drawing order: rising depth, then creation order.
    static std::vector<Camera*> AllCameras();

    // The screen's size in pixels, shared by the cameras of the current runtime: the
    // pointer's reference 1280 x 720 until the platform sets the real one.
    static Vec2 ScreenSize();
    // A size not more than 0 on either axis writes one log line and changes nothing.
    static void SetScreenSize(Vec2 pixels);

private:
    Vec3 LocalFromViewport(Vec2 viewport, float distance) const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float orthographicSize_ = 5.0f;
};

}  // namespace engine
