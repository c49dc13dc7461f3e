#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Glm.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class SceneObject;
}

namespace packages::bike_physics {

class BicycleController;

// Where the camera sits behind and above its target, metres.
struct CameraView {
    float distance = 5.5f;    // behind the target, above 0
    float height = 2.4f;      // above the target's origin
    float lookHeight = 1.1f;  // the point looked at, above the target's origin
};

struct BicycleCameraDesc {
    // Preset views, cycled by NextView(); at least one.
    std::vector<CameraView> views{CameraView{}, CameraView{.distance = 8.5f, .height = 3.6f, .lookHeight = 1.0f},
                                  CameraView{.distance = 3.2f, .height = 1.7f, .lookHeight = 1.2f}};
    float positionDamping = 0.25f;  // seconds of game time to close most of the gap, above 0
    float lookDamping = 0.12f;      // seconds of game time for the aim to follow, above 0
    float headingDamping = 0.35f;   // seconds of game time for the heading behind the target, above 0
    std::string shiftKey = "left shift";  // boost key besides the axes

    // Keeping out of things: the camera's centre stays this far from solid colliders on
    // `obstacleLayers` (and at least as far as its near plane's corners reach), pulling in
    // along the line from above its target when something stands behind.
    float clearance = 0.4f;                                 // metres, above 0
    float pivotHeight = 2.6f;                               // metres above the target's origin, above its roof
    engine::LayerMask obstacleLayers = engine::kAllLayers;
    float pullInDamping = 0.08f;   // seconds of game time to close most of the way in, above 0
    float pullOutDamping = 0.6f;   // seconds of game time to ease out again, above 0
};

// The player's chase camera and input: it follows its target smoothly from behind and
// fills the target's bicycle controller from the engine's axes ("Horizontal" steers,
// "Vertical" pedals forward and brakes or reverses backward, "Jump" is the handbrake,
// the shift key boosts). The input amounts are its own fields, so the game can zero them.
class BicycleCamera : public engine::Behaviour {
public:
    BicycleCamera() : BicycleCamera(BicycleCameraDesc{}) {}
    // Bad fields write one log line each and keep their defaults.
    explicit BicycleCamera(BicycleCameraDesc desc);
    ~BicycleCamera() override;

    // The last one created.
    static engine::Ref<BicycleCamera> instance;

    // Input amounts handed to the target's controller before each physics step.
    float forwardInput = 0.0f;   // 0 to 1
    float backwardInput = 0.0f;  // 0 to 1
    float steerInput = 0.0f;     // -1 to 1
    bool shiftInput = false;
    bool handbrakeInput = false;
    // While true the amounts are read from the axes once per frame; while false they
    // stay as the game set them.
    bool readInput = true;

    // Another driver's amounts (on-screen controls of another package), 0 to 1 and -1 to 1.
    struct ExtraInput {
        float forward = 0.0f;
        float backward = 0.0f;
        float steer = 0.0f;
    };
    // Read with the axes; of each amount the larger magnitude wins, so the axes keep working.
    std::function<ExtraInput()> extraInput;

    // Follows `target` from now on and drives the bicycle controller on it or below it, if any.
    void SetTarget(engine::SceneObject& target);
    // Stops following and driving.
    void ClearTarget();
    engine::SceneObject* Target() const { return target_.Get(); }

    // Sets all input amounts to 0 (they are read again next frame while readInput).
    void ZeroInputs();

    int View() const { return view_; }
    int ViewCount() const { return static_cast<int>(desc_.views.size()); }
    // Switches to preset `index`; out of range writes one log line and keeps the view.
    void SetView(int index);
    void NextView();
    // Puts the camera at its resting place behind the target at once (pulled in at once
    // when something stands there).
    void SnapToTarget();
    // Metres the camera's centre keeps from solid colliders: the description's clearance, or
    // more when the near plane's corners of a camera on the same object reach further.
    float ClearanceRadius() const;

    void LateUpdate() override;

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    friend class BicycleController;
    // Refreshes the amounts (once per frame) and writes them into `controller`.
    void Drive(BicycleController& controller);
    void ReadAxes();
    void ReleaseInputs();
    engine::Vec3 RestPosition(const engine::SceneObject& target, float heading) const;
    // What the camera aims at: over the target, moving ahead of it the further in it is pulled.
    engine::Vec3 LookPoint(const engine::SceneObject& target) const;
    // Where the camera may stand on the way from above `target` to `wanted`; `dt` 0 pulls in
    // and out at once.
    engine::Vec3 KeepClear(const engine::SceneObject& target, engine::Vec3 wanted, float dt);

    BicycleCameraDesc desc_;
    engine::Ref<engine::SceneObject> target_;
    engine::Ref<BicycleController> controller_;
    int view_ = 0;
    std::uint64_t readFrame_ = 0;
    bool snapped_ = false;
    float heading_ = 0.0f;  // degrees, the yaw the camera sits behind
    engine::Vec3 velocity_{0.0f};
    engine::Vec3 free_{0.0f};  // where it would be with nothing in the way
    float arm_ = -1.0f;        // share of the way from the pivot out to free_ it may go; below 0 before the first look
    engine::Vec3 lookPoint_{0.0f};
};

}  // namespace packages::bike_physics
