#include "packages/bike_physics/BicycleCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "packages/bike_physics/BicycleController.h"

namespace packages::bike_physics {

using engine::Log;
using engine::Vec3;

engine::Ref<BicycleCamera> BicycleCamera::instance;

namespace {

bool PositiveFinite(float v) { return std::isfinite(v) && v > 0.0f; }

BicycleCameraDesc Checked(BicycleCameraDesc d) {
    const BicycleCameraDesc defaults;
    auto reject = [](const std::string& what) {
        Log::Error("bike_physics", "BicycleCameraDesc." + what + "; the default is used");
    };
    if (d.views.empty()) {
        reject("views is empty");
        d.views = defaults.views;
    }
    for (std::size_t i = 0; i < d.views.size(); ++i) {
        CameraView& v = d.views[i];
        if (!PositiveFinite(v.distance) || !std::isfinite(v.height) || !std::isfinite(v.lookHeight)) {
            reject("views[" + std::to_string(i) + "] has a distance not above 0 or a height that is not finite");
            v = CameraView{};
        }
    }
    if (!PositiveFinite(d.positionDamping)) {
        reject("positionDamping is not above 0");
        d.positionDamping = defaults.positionDamping;
    }
    if (!PositiveFinite(d.lookDamping)) {
        reject("lookDamping is not above 0");
        d.lookDamping = defaults.lookDamping;
    }
    if (!PositiveFinite(d.headingDamping)) {
        reject("headingDamping is not above 0");
        d.headingDamping = defaults.headingDamping;
    }
    if (!PositiveFinite(d.clearance)) {
        reject("clearance is not above 0");
        d.clearance = defaults.clearance;
    }
    if (!std::isfinite(d.pivotHeight)) {
        reject("pivotHeight is not finite");
        d.pivotHeight = defaults.pivotHeight;
    }
    if (!PositiveFinite(d.pullInDamping)) {
        reject("pullInDamping is not above 0");
        d.pullInDamping = defaults.pullInDamping;
    }
    if (!PositiveFinite(d.pullOutDamping)) {
        reject("pullOutDamping is not above 0");
        d.pullOutDamping = defaults.pullOutDamping;
    }
    return d;
}

// Degrees of yaw of a direction, 0 along +Z and 90 along +X.
float Yaw(Vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

float Approach(float dt, float tau) { return 1.0f - std::exp(-dt / tau); }

// The camera starts easing in this much before its clearance is reached, metres.
constexpr float kEaseMargin = 0.6f;
// The thinnest the camera gets where its full clearance does not fit: rising over the rider
// past something beside it, or pressed against something above it. Metres.
constexpr float kThinClearance = 0.2f;
// How far behind the target's origin the pivot sits, metres, so that a camera pulled all the
// way in looks down at the rider at a slant rather than straight down.
constexpr float kPivotBack = 0.5f;
// A camera pulled all the way in looks this far ahead of the target, metres, over the rider's
// head at the road instead of down at the cab's roof; less the further out it is.
constexpr float kPulledInLookAhead = 3.5f;

}  // namespace

BicycleCamera::BicycleCamera(BicycleCameraDesc desc) : desc_(Checked(std::move(desc))) {}

BicycleCamera::~BicycleCamera() = default;

void BicycleCamera::OnCreate() { instance = this; }

void BicycleCamera::OnDisable() { ReleaseInputs(); }

void BicycleCamera::ReleaseInputs() {
    // Whatever the player was holding must not stay held on the bicycle.
    if (BicycleController* c = controller_.Get()) {
        c->forwardInput = c->backwardInput = c->steerInput = 0.0f;
        c->handbrake = false;
        c->driverShift_ = false;
    }
}

void BicycleCamera::SetTarget(engine::SceneObject& target) {
    if (BicycleController* old = controller_.Get(); old && old->Driver() == this) old->SetDriver(nullptr);
    target_ = &target;
    controller_ = target.GetComponentInChildren<BicycleController>(true);
    if (BicycleController* c = controller_.Get()) c->SetDriver(this);
    snapped_ = false;
    arm_ = -1.0f;
}

void BicycleCamera::ClearTarget() {
    ReleaseInputs();
    if (BicycleController* c = controller_.Get(); c && c->Driver() == this) c->SetDriver(nullptr);
    target_.Reset();
    controller_.Reset();
}

void BicycleCamera::ZeroInputs() {
    forwardInput = backwardInput = steerInput = 0.0f;
    shiftInput = handbrakeInput = false;
}

void BicycleCamera::SetView(int index) {
    if (index < 0 || index >= ViewCount()) {
        Log::Error("bike_physics", "BicycleCamera has no view " + std::to_string(index) + "; the view stays " +
                                       std::to_string(view_));
        return;
    }
    view_ = index;
}

void BicycleCamera::NextView() { view_ = (view_ + 1) % ViewCount(); }

void BicycleCamera::ReadAxes() {
    const engine::Input& input = engine::Runtime::Current().input;
    const float vertical = input.GetAxis("Vertical");
    forwardInput = vertical > 0.0f ? vertical : 0.0f;
    backwardInput = vertical < 0.0f ? -vertical : 0.0f;
    steerInput = input.GetAxis("Horizontal");
    handbrakeInput = input.GetAxis("Jump") > 0.5f;
    shiftInput = input.GetKey(desc_.shiftKey);
    if (extraInput) {
        const ExtraInput extra = extraInput();
        forwardInput = std::max(forwardInput, std::clamp(extra.forward, 0.0f, 1.0f));
        backwardInput = std::max(backwardInput, std::clamp(extra.backward, 0.0f, 1.0f));
        if (std::abs(extra.steer) > std::abs(steerInput)) steerInput = std::clamp(extra.steer, -1.0f, 1.0f);
    }
}

void BicycleCamera::Drive(BicycleController& controller) {
    const std::uint64_t frame = engine::Time::FrameCount();
    if (readInput && frame != readFrame_) {
        ReadAxes();
        readFrame_ = frame;
    }
    controller.forwardInput = forwardInput;
    controller.backwardInput = backwardInput;
    controller.steerInput = steerInput;
    controller.handbrake = handbrakeInput;
    controller.driverShift_ = shiftInput;
}

Vec3 BicycleCamera::RestPosition(const engine::SceneObject& target, float heading) const {
    const CameraView& view = desc_.views[static_cast<std::size_t>(view_)];
    const float yaw = glm::radians(heading);
    const Vec3 behind(-std::sin(yaw), 0.0f, -std::cos(yaw));
    return target.transform.Position() + behind * view.distance + Vec3(0.0f, view.height, 0.0f);
}

Vec3 BicycleCamera::LookPoint(const engine::SceneObject& target) const {
    const CameraView& view = desc_.views[static_cast<std::size_t>(view_)];
    const float yaw = glm::radians(heading_);
    const Vec3 ahead(std::sin(yaw), 0.0f, std::cos(yaw));
    const float pulledIn = 1.0f - engine::Clamp01(arm_);
    return target.transform.Position() + Vec3(0.0f, view.lookHeight, 0.0f) + ahead * (kPulledInLookAhead * pulledIn);
}

void BicycleCamera::SnapToTarget() {
    engine::SceneObject* target = target_.Get();
    if (!target) return;
    heading_ = Yaw(target->transform.Forward());
    velocity_ = Vec3(0.0f);
    free_ = RestPosition(*target, heading_);
    engine::Transform& t = ObjectTransform();
    t.SetPosition(KeepClear(*target, free_, 0.0f));
    lookPoint_ = LookPoint(*target);
    if (glm::length(lookPoint_ - t.Position()) > 1e-4f) t.SetRotation(engine::LookRotation(lookPoint_ - t.Position()));
    snapped_ = true;
}

float BicycleCamera::ClearanceRadius() const {
    float radius = desc_.clearance;
    if (const auto* camera = GetComponent<engine::Camera>(); camera && !camera->orthographic) {
        // The near plane's corner, so that no corner of the picture dips into a wall.
        const float n = camera->NearClip();
        const float h = n * std::tan(glm::radians(camera->FieldOfView() * 0.5f));
        const float w = h * std::max(camera->Aspect(), 1.0f);
        radius = std::max(radius, std::sqrt(n * n + h * h + w * w) * 1.05f);
    }
    return radius;
}

Vec3 BicycleCamera::KeepClear(const engine::SceneObject& target, Vec3 wanted, float dt) {
    engine::PhysicsWorld& world = engine::PhysicsWorld::Current();
    const float radius = ClearanceRadius();
    const CameraView& view = desc_.views[static_cast<std::size_t>(view_)];
    const float yaw = glm::radians(heading_);
    const Vec3 behind(-std::sin(yaw), 0.0f, -std::cos(yaw));
    // From inside the vehicle up over its roof, then out to where the camera wants to be: the
    // vehicle itself is left out, and a camera pulled in ends above it, never in it.
    const Vec3 look = target.transform.Position() + Vec3(0.0f, view.lookHeight, 0.0f);
    Vec3 pivot = target.transform.Position() + Vec3(0.0f, desc_.pivotHeight, 0.0f) + behind * kPivotBack;
    const auto cast = [&](Vec3 from, Vec3 to, float r) {
        const Vec3 along = to - from;
        const float length = glm::length(along);
        if (length < 1e-4f) return length;
        const auto hit = world.SphereCast(from, r, along, length, desc_.obstacleLayers, engine::TriggerQuery::Ignore,
                                          &target);
        return hit ? hit->distance : length;
    };
    const float thin = std::min(radius, kThinClearance);
    // Up by a ray, which passes what it starts in (a customer in the seat, a car pressed against
    // the side) and stops only under something overhead.
    const Vec3 up = pivot - look;
    const float rise = glm::length(up);
    if (rise > 1e-4f) {
        const auto ceiling = world.Raycast(look, up, rise + thin, desc_.obstacleLayers, engine::TriggerQuery::Ignore,
                                           &target);
        if (ceiling) pivot = look + up * (std::max(ceiling->distance - thin, 0.0f) / rise);
    }

    const Vec3 out = wanted - pivot;
    const float full = glm::length(out);
    if (full < 1e-4f) return pivot;
    // The share of the way out it may go: what it may touch, and what a wider look finds coming,
    // so that it eases in before anything is touched.
    float hard = cast(pivot, wanted, radius) / full;
    if (hard <= 0.0f) hard = cast(pivot, wanted, thin) / full;  // already touching something up there
    const float soft = std::min(cast(pivot, wanted, radius + kEaseMargin) / full, hard);
    if (arm_ < 0.0f || dt <= 0.0f) {
        arm_ = soft;
    } else {
        const float tau = soft < arm_ ? desc_.pullInDamping : desc_.pullOutDamping;
        arm_ += (soft - arm_) * Approach(dt, tau);
    }
    // Whatever the easing, never into anything.
    arm_ = std::min(arm_, hard);
    return pivot + out * arm_;
}

void BicycleCamera::LateUpdate() {
    engine::SceneObject* target = target_.Get();
    if (!target) return;
    if (!snapped_) {
        SnapToTarget();
        return;
    }
    const float dt = engine::Time::DeltaTime();
    if (dt <= 0.0f) return;  // paused: the view holds still
    const Vec3 forward = target->transform.Forward();
    // Seen straight from above or below the heading is undefined; keep the last one.
    if (forward.x * forward.x + forward.z * forward.z > 1e-4f)
        heading_ += engine::DeltaAngle(heading_, Yaw(forward)) * Approach(dt, desc_.headingDamping);

    engine::Transform& t = ObjectTransform();
    free_ = engine::SmoothDamp(free_, RestPosition(*target, heading_), velocity_, desc_.positionDamping, dt);
    const Vec3 position = KeepClear(*target, free_, dt);
    t.SetPosition(position);
    lookPoint_ += (LookPoint(*target) - lookPoint_) * Approach(dt, desc_.lookDamping);
    if (glm::length(lookPoint_ - position) > 1e-4f) t.SetRotation(engine::LookRotation(lookPoint_ - position));
}

}  // namespace packages::bike_physics
