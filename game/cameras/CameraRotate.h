#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
}

namespace game {

// The vehicle screen's showroom camera: it circles its target slowly, turns with a drag
// of the pointer, and glides to preset viewpoints (yaw, pitch, distance) for the
// customisation tabs. It is placed after every other update of the frame.
class CameraRotate : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> targetObject;  // the point circled; made when empty
    engine::Vec3 targetOffset{0.0f};                // subtracted from the orbit position, metres
    float averageDistance = 5.0f;                   // metres
    float maxDistance = 20.0f;
    float minDistance = 0.6f;
    float xSpeed = 200.0f;   // yaw per unit of the horizontal pointer axis, over 50
    float ySpeed = 200.0f;   // pitch per unit of the vertical pointer axis, over 50
    int yMinLimit = -80;     // degrees
    int yMaxLimit = 80;      // degrees
    int zoomSpeed = 40;
    float panSpeed = 0.3f;
    float zoomDampening = 5.0f;  // smoothing: this x 0.02 of the way each frame
    float rotateOnOff = 1.0f;
    float xDeg = 0.0f;  // orbit yaw, degrees
    float yDeg = 0.0f;  // orbit pitch, degrees
    float currentDistance = 0.0f;
    float desiredDistance = 0.0f;
    engine::Quat currentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quat desiredRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 position{0.0f};

    static engine::Ref<CameraRotate> instance;
    bool isDragging = false;
    bool isrimSelect = false;  // the rims are shown: the idle circling stops, the camera holds its view

    // Frames a preset glide takes, whatever the frame rate.
    static constexpr int kGlideFrames = 20;

    // The whole taxi: yaw -45, pitch 20, 4 m; the circling resumes.
    void SetMianPos();
    // The paint: yaw 240, pitch 20, 3.4 m.
    void SetBodyPaintPos();
    // The rims: yaw 35, pitch 10, 3.4 m; the circling stops.
    void SetRimPos();
    // The number plate: yaw 90 with pitch 12 at 2.7 m for vehicle 11, pitch 18 at 2.4 m for the others.
    void SetPlatePaintPos();
    // The drag area's begin and end of a drag.
    void OnBeginDrag();
    void OnEndrag();
    // A drag in progress; the turn is read from the pointer axes instead.
    void OnDrag();
    // Takes the camera's rotation, makes a target when there is none and glides to the main view.
    void Init();

    // `angle` wrapped once by 360 when beyond -360 or 360, then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);

    void Start() override;
    void LateUpdate() override;

protected:
    void OnEnable() override;

private:
    engine::Routine Glide(float x, float y, float distance);
};

}  // namespace game
