#include "packages/bike_physics/BicycleCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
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
    return d;
}

// Degrees of yaw of a direction, 0 along +Z and 90 along +X.
float Yaw(Vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

float Approach(float dt, float tau) { return 1.0f - std::exp(-dt / tau); }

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

void BicycleCamera::SnapToTarget() {
    engine::SceneObject* target = target_.Get();
    if (!target) return;
    const CameraView& view = desc_.views[static_cast<std::size_t>(view_)];
    heading_ = Yaw(target->transform.Forward());
    velocity_ = Vec3(0.0f);
    lookPoint_ = target->transform.Position() + Vec3(0.0f, view.lookHeight, 0.0f);
    engine::Transform& t = ObjectTransform();
    t.SetPosition(RestPosition(*target, heading_));
    t.SetRotation(engine::LookRotation(lookPoint_ - t.Position()));
    snapped_ = true;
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
    const CameraView& view = desc_.views[static_cast<std::size_t>(view_)];
    const Vec3 forward = target->transform.Forward();
    // Seen straight from above or below the heading is undefined; keep the last one.
    if (forward.x * forward.x + forward.z * forward.z > 1e-4f)
        heading_ += engine::DeltaAngle(heading_, Yaw(forward)) * Approach(dt, desc_.headingDamping);

    engine::Transform& t = ObjectTransform();
    const Vec3 position = engine::SmoothDamp(t.Position(), RestPosition(*target, heading_), velocity_,
                                             desc_.positionDamping, dt);
    t.SetPosition(position);
    const Vec3 look = target->transform.Position() + Vec3(0.0f, view.lookHeight, 0.0f);
    lookPoint_ += (look - lookPoint_) * Approach(dt, desc_.lookDamping);
    if (glm::length(lookPoint_ - position) > 1e-4f) t.SetRotation(engine::LookRotation(lookPoint_ - position));
}

}  // namespace packages::bike_physics
