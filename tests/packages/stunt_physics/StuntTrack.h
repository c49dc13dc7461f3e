#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "packages/stunt_physics/StuntCarController.h"
#include "tests/support/RuntimeFixture.h"

namespace stunttest {

using engine::Vec3;

// The test track, along +Z: a run-up from z = -40, a kicker ramp from z = 55 rising 3.5 m to its
// lip at z = 80, a 20 m gap over a pit, a landing slope from 2.5 m at z = 100 down to the deck at
// z = 125, and a long deck beyond. The pit's floor is 30 m down.
namespace track {
inline constexpr float kRampStart = 55.0f;
inline constexpr float kLip = 80.0f;
inline constexpr float kLipHeight = 3.5f;
inline constexpr float kLandingStart = 100.0f;
inline constexpr float kLandingHeight = 2.5f;
inline constexpr float kLandingEnd = 125.0f;
inline constexpr float kPitFloor = -30.0f;
}  // namespace track

// A solid slab whose top face runs from (z0, y0) to (z1, y1), `width` wide, one metre thick.
// It is a triangle mesh: a wheel's ray against a box collider comes back off at the box's
// rounded edges and far from the centre of a huge one, and a fast car feels that as a kick.
// With a material it is also drawn.
inline engine::SceneObject& Slab(const std::string& name, float z0, float y0, float z1, float y1, float width,
                                 const engine::MaterialRef& look = {}) {
    const float run = z1 - z0;
    const float rise = y1 - y0;
    const float length = std::sqrt(run * run + rise * rise);
    const float pitch = std::atan2(rise, run);
    const Vec3 topCentre(0.0f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f);
    const Vec3 normal(0.0f, std::cos(pitch), -std::sin(pitch));
    engine::SceneObject& slab = engine::SceneObject::Create(name);
    slab.transform.SetPosition(topCentre - normal * 0.5f);
    // A turn about +X by a negative angle lifts +Z.
    slab.transform.SetRotation(engine::EulerDegrees(-glm::degrees(pitch), 0.0f, 0.0f));
    const engine::MeshRef mesh = engine::Mesh::Box({width, 1.0f, length});
    slab.AddComponent<engine::MeshCollider>(engine::MeshColliderDesc{.mesh = mesh});
    if (look) {
        slab.AddComponent<engine::MeshFilter>(mesh);
        slab.AddComponent<engine::Renderer>(engine::RendererDesc{.material = look, .castShadows = false});
    }
    return slab;
}

inline void BuildFlatGround(const engine::MaterialRef& look = {}) {
    Slab("Ground", -1000.0f, 0.0f, 1000.0f, 0.0f, 2000.0f, look);
}

// With materials, the road and the ramps are drawn in one and the pit's floor in the other.
inline void BuildJumpTrack(const engine::MaterialRef& road = {}, const engine::MaterialRef& pit = {}) {
    using namespace track;
    Slab("RunUp", -40.0f, 0.0f, kRampStart, 0.0f, 20.0f, road);
    Slab("Ramp", kRampStart, 0.0f, kLip, kLipHeight, 8.0f, road);
    Slab("Landing", kLandingStart, kLandingHeight, kLandingEnd, 0.0f, 14.0f, road);
    Slab("Deck", kLandingEnd, 0.0f, 600.0f, 0.0f, 20.0f, road);
    Slab("PitFloor", -50.0f, kPitFloor, 650.0f, kPitFloor, 80.0f, pit);
}

// What a jump over the track looked like.
struct JumpResult {
    float longestFlight = 0.0f;   // seconds with no wheel down
    float worstTiltInAir = 0.0f;  // degrees
    float worstTiltAfter = 0.0f;  // degrees, over the last second
    int groundedAtEnd = 0;
    Vec3 end{0.0f};
    float speedAtLip = 0.0f;  // metres per second
};

// A headless runtime with one of the tracks and helpers to place and drive a car on it.
class StuntFixture : public testsupport::RuntimeFixture {
protected:
    // A car standing at rest at `at` (its origin) facing +Z, with a body box like the templates'.
    packages::stunt_physics::StuntCarController& AddCar(Vec3 at, packages::stunt_physics::StuntCarDesc desc = {}) {
        engine::SceneObject& object = engine::SceneObject::Create("Car");
        object.transform.SetPosition(at + Vec3(0.0f, desc.wheelRadius + desc.suspensionRestLength - desc.wheelTop, 0.0f));
        const float clearance = desc.wheelTop - desc.suspensionRestLength - desc.wheelRadius * 0.2f;
        object.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
            .size = {2.0f * desc.halfTrack + 0.1f, 1.25f - clearance, desc.frontAxle + desc.rearAxle + 2.0f * desc.wheelRadius},
            .center = {0.0f, (1.25f + clearance) * 0.5f, 0.0f}});
        car = &packages::stunt_physics::StuntCarController::AddTo(object, desc);
        return *car;
    }

    void Drive(float seconds, float throttle, float steer = 0.0f, float brake = 0.0f) {
        car->throttleInput = throttle;
        car->steerInput = steer;
        car->brakeInput = brake;
        RunSeconds(seconds);
    }

    // Full throttle, straight ahead, for `seconds`: from the run-up over the ramp and the gap.
    JumpResult JumpOver(float seconds) {
        JumpResult r;
        car->throttleInput = 1.0f;
        car->steerInput = 0.0f;
        car->brakeInput = 0.0f;
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const Vec3 p = Position();
            if (r.speedAtLip == 0.0f && p.z >= track::kLip) r.speedAtLip = car->ForwardSpeed();
            r.longestFlight = std::max(r.longestFlight, car->AirborneSeconds());
            if (car->AirborneSeconds() > 0.0f) r.worstTiltInAir = std::max(r.worstTiltInAir, car->TiltDegrees());
            if (i >= frames - 60) r.worstTiltAfter = std::max(r.worstTiltAfter, car->TiltDegrees());
        }
        r.groundedAtEnd = car->GroundedWheels();
        r.end = Position();
        return r;
    }

    Vec3 Position() const { return car->Object().transform.Position(); }
    float Yaw() const {
        const Vec3 f = car->Object().transform.Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    packages::stunt_physics::StuntCarController* car = nullptr;
};

}  // namespace stunttest
