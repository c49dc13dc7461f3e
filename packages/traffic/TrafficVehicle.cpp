#include "packages/traffic/TrafficVehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "packages/spline_mover/SplineMove.h"
#include "packages/traffic/Node.h"
#include "packages/traffic/TrafficJunction.h"
#include "packages/traffic/TrafficRegistry.h"

namespace packages::traffic {

using engine::Vec3;

namespace {

constexpr float kInfinite = std::numeric_limits<float>::infinity();
constexpr int kSignalLookNodes = 4;
constexpr float kCarHitRadius = 2.0f;  // metres between centres at which a car has run into a bicycle
// Metres a car may have gone since the frame's pose snapshot: several steps of a fast car.
constexpr float kSnapshotSlack = 6.0f;
// The AI plans its stops with its brake deceleration but may brake this much harder, so a
// stop it planned always holds and a stop line it can no longer make at this is run.
constexpr float kHardBraking = 1.5f;

Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

Vec3 FlatForward(const engine::Transform& t) {
    const Vec3 f = Flat(t.Forward());
    const float len = glm::length(f);
    return len > 1e-5f ? f / len : Vec3(0.0f, 0.0f, 1.0f);
}

Vec3 Turn(Vec3 forward, float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0.0f, 1.0f, 0.0f)) * forward;
}

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Highest speed from which `decel` stops within `metres`, arriving at `endSpeed`.
float StoppingSpeed(float metres, float decel, float endSpeed = 0.0f) {
    return std::sqrt(std::max(0.0f, endSpeed * endSpeed + 2.0f * decel * metres));
}

}  // namespace

const std::vector<TrafficVehicle*>& TrafficVehicle::Live() { return TrafficRegistry::Current().vehicles; }

engine::Ref<engine::SceneObject> TrafficVehicle::NextAfter(const engine::SceneObject& node) {
    const Node* n = node.GetComponent<Node>();
    if (!n) return {};
    engine::SceneObject* next = n->nextNode.Get();
    if (!next) return {};
    if (next->GetComponent<Node>()) return engine::Ref<engine::SceneObject>(next);
    if (const auto* junction = next->GetComponent<TrafficJunction>()) {
        const Vec3 here = node.transform.Position();
        return junction->PickExit(here, next->transform.Position() - here);
    }
    return engine::Ref<engine::SceneObject>(next);
}

void TrafficVehicle::Move(float accel, float footbrake, float handbrake, float steering) {
    accel_ = Clamp01(accel);
    footbrake_ = Clamp01(footbrake);
    handbrake_ = Clamp01(handbrake);
    steering_ = std::isfinite(steering) ? std::clamp(steering, -1.0f, 1.0f) : 0.0f;
    inputFrame_ = engine::Time::FrameCount();
    hasInput_ = true;
}

void TrafficVehicle::SetTargetNode(engine::Ref<engine::SceneObject> node) {
    targetNode = node;
    committed_ = false;
}

void TrafficVehicle::OnEnable() {
    TrafficRegistry::Current().Add(*this);
    committed_ = false;
    body_ = GetComponent<engine::Rigidbody>();
}

void TrafficVehicle::OnDisable() {
    if (TrafficRegistry* registry = TrafficRegistry::Find()) registry->Remove(*this);
}

void TrafficVehicle::Start() {
    body_ = GetComponent<engine::Rigidbody>();
    if (!holdMover) holdMover = Object().GetComponentInChildren<spline_mover::SplineMove>(true);
    if (targetNode || status != VehicleStatus::AI) return;
    // Placed by hand with no node: join the nearest node ahead, else the nearest one.
    const Vec3 here = ObjectTransform().Position();
    const Vec3 forward = FlatForward(ObjectTransform());
    float best = kInfinite;
    for (Node* node : engine::Runtime::Current().FindObjectsOfType<Node>()) {
        const Vec3 to = node->ObjectTransform().Position() - here;
        const float score = glm::length(to) + (glm::dot(Flat(to), forward) < 0.0f ? 1000.0f : 0.0f);
        if (score < best) {
            best = score;
            targetNode = &node->Object();
        }
    }
}

bool TrafficVehicle::Held() const {
    const spline_mover::SplineMove* mover = holdMover.Get();
    return mover && (!mover->Enabled() || mover->IsPaused());
}

void TrafficVehicle::CheckCarHit() {
    // Two kinematic bodies report no contact: a car this close and this fast has run into us.
    const engine::Transform& own = ObjectTransform();
    const Vec3 position = own.Position();
    const Vec3 ownVelocity = FlatForward(own) * speed_;
    TrafficRegistry& registry = TrafficRegistry::Current();
    const TrafficRegistry::Poses& poses = registry.FramePoses();
    // The snapshot finds the candidates; their live poses decide, as they may have moved since.
    bool hit = false;
    poses.vehicleGrid.ForEachNear(position, kCarHitRadius + kSnapshotSlack, [&](std::size_t i) {
        if (hit || i >= registry.vehicles.size()) return;
        const TrafficVehicle* other = registry.vehicles[i];
        if (other == this || other->bicycle) return;
        const engine::Transform& ot = other->ObjectTransform();
        const Vec3 d = Flat(ot.Position() - position);
        if (glm::dot(d, d) >= kCarHitRadius * kCarHitRadius) return;
        hit = glm::length(FlatForward(ot) * other->speed_ - ownVelocity) > knockOffSpeed;
    });
    if (hit) KnockOff();
}

void TrafficVehicle::FixedUpdate() {
    const float dt = engine::Time::DeltaTime();
    if (dt <= 0.0f) return;
    if (bicycle && !knockedOff_) CheckCarHit();
    switch (status) {
        case VehicleStatus::AI:
            if (knockedOff_ || Held()) {
                speed_ = 0.0f;
                return;
            }
            DriveAI(dt);
            return;
        case VehicleStatus::Player:
        case VehicleStatus::ChasePlayer:
        case VehicleStatus::EmptyOn:
            DriveInputs(dt);
            return;
        case VehicleStatus::EmptyOff:
            speed_ = 0.0f;
            return;
    }
}

void TrafficVehicle::DriveAI(float dt) {
    if (!targetNode) {
        speed_ = engine::MoveTowards(speed_, 0.0f, brakeDeceleration * dt);
        if (speed_ == 0.0f) return;
    } else {
        // A short chain of nodes close together may be passed within one step.
        for (int guard = 0; guard < 4 && AdvanceTarget(); ++guard) {
        }
        if (!Object().ActiveInHierarchy()) return;  // left at the end of its path
    }
    const engine::Transform& t = ObjectTransform();
    const Vec3 position = t.Position();
    Vec3 forward = FlatForward(t);
    Vec3 aim = position + forward;
    if (engine::SceneObject* target = targetNode.Get()) {
        aim = target->transform.Position();
        if (laneOffset != 0.0f) {
            const Node* node = target->GetComponent<Node>();
            const float half = node ? 0.5f * node->widthDistance : 0.0f;
            Vec3 along = Flat(aim - position);
            if (const engine::SceneObject* next = node ? node->nextNode.Get() : nullptr)
                along = Flat(next->transform.Position() - aim);
            if (glm::length(along) > 1e-4f) {
                const Vec3 right = glm::normalize(glm::cross(Vec3(0.0f, 1.0f, 0.0f), along));
                aim += right * std::clamp(laneOffset, -half, half);
            }
        }
    }
    const Vec3 toAim = Flat(aim - position);
    const float aimDistance = glm::length(toAim);
    const float wanted = aimDistance > 1e-3f ? engine::SignedAngle(forward, toAim, Vec3(0.0f, 1.0f, 0.0f)) : 0.0f;
    float target = std::min(desiredSpeed, AllowedSpeed(position, forward));
    if (std::abs(wanted) > 45.0f) target = std::min(target, std::max(2.0f, 0.4f * desiredSpeed));  // a sharp turn
    target = std::max(0.0f, target);
    if (target < speed_) speed_ = std::max(target, speed_ - kHardBraking * brakeDeceleration * dt);
    else speed_ = std::min(target, speed_ + acceleration * dt);
    if (speed_ <= 0.0f) return;  // standing, it does not turn on the spot

    const float rate = glm::degrees(speed_ / std::max(turningRadius, 0.1f));
    forward = Turn(forward, std::clamp(wanted, -rate * dt, rate * dt));
    Vec3 next = position + forward * speed_ * dt;
    if (aimDistance > 1e-3f) next.y += (aim.y - position.y) * std::min(1.0f, speed_ * dt / aimDistance);
    Place(next, engine::LookRotation(forward));
}

bool TrafficVehicle::AdvanceTarget() {
    engine::SceneObject* target = targetNode.Get();
    if (!target) return false;
    const engine::Transform& t = ObjectTransform();
    const Vec3 to = Flat(target->transform.Position() - t.Position());
    const float distance = glm::length(to);
    const bool passed = distance < 3.0f * arriveDistance && glm::dot(to, FlatForward(t)) < 0.0f;
    if (distance >= arriveDistance && !passed) return false;
    if (const Node* node = target->GetComponent<Node>()) {
        // Never across a closed stop line, unless it was already too close to stop when it closed.
        if (node->trafficMode != TrafficMode::Go && !committed_) return false;
    }
    engine::Ref<engine::SceneObject> next = NextAfter(*target);
    if (next && next.Get() != target) {
        SetTargetNode(next);
        return true;
    }
    if (loopPath) {
        // Back to the start of the chain: follow previousNode links as far as they go.
        engine::SceneObject* first = target;
        for (int guard = 0; guard < 100000; ++guard) {
            const Node* node = first->GetComponent<Node>();
            engine::SceneObject* previous = node && !node->firistNode ? node->previousNode.Get() : nullptr;
            if (!previous || previous == target) break;
            first = previous;
        }
        if (first != target) {
            SetTargetNode(engine::Ref<engine::SceneObject>(first));
            return true;
        }
    }
    // The end of its path: off until the manager places it again.
    speed_ = 0.0f;
    targetNode.Reset();
    Object().SetActive(false);
    return false;
}

float TrafficVehicle::SignalLimit(Vec3 position) {
    engine::SceneObject* node = targetNode.Get();
    Vec3 from = position;
    float along = 0.0f;
    for (int i = 0; node && i < kSignalLookNodes && along <= lookAhead; ++i) {
        const Vec3 at = node->transform.Position();
        along += glm::length(Flat(at - from));
        from = at;
        const Node* n = node->GetComponent<Node>();
        if (!n) break;
        const bool ownTarget = i == 0;
        const float room = along - stopDistance;
        if (n->trafficMode == TrafficMode::Stop && !(ownTarget && committed_))
            return StoppingSpeed(room, brakeDeceleration);
        if (n->trafficMode == TrafficMode::Wait && !(ownTarget && committed_)) {
            // Half a metre of slack: a car already braking for this line ends up a little over it.
            const float needed = speed_ * speed_ / (2.0f * kHardBraking * brakeDeceleration);
            if (room + 0.5f >= needed) return StoppingSpeed(room, brakeDeceleration);
            // Too close to stop: go on through, and keep going whatever it shows next.
            if (ownTarget) committed_ = true;
        }
        engine::SceneObject* next = n->nextNode.Get();
        node = next && next->GetComponent<Node>() ? next : nullptr;
    }
    return kInfinite;
}

float TrafficVehicle::AllowedSpeed(Vec3 position, Vec3 forward) {
    float allowed = SignalLimit(position);
    TrafficRegistry& registry = TrafficRegistry::Current();
    const TrafficRegistry::Poses& poses = registry.FramePoses();
    const float reach2 = lookAhead * lookAhead;
    const float lane2 = laneHalfWidth * laneHalfWidth;
    poses.vehicleGrid.ForEachNear(position, lookAhead, [&](std::size_t i) {
        if (i >= registry.vehicles.size()) return;
        const TrafficVehicle* other = registry.vehicles[i];
        if (other == this) return;
        const Vec3 d = Flat(poses.vehiclePositions[i] - position);
        const float dist2 = glm::dot(d, d);
        if (dist2 > reach2) return;
        const float ahead = glm::dot(d, forward);
        if (ahead <= 0.0f || dist2 - ahead * ahead > lane2) return;
        // Room for the one ahead stopping hard as well: it may brake as hard as we can.
        const float theirs = std::max(0.0f, glm::dot(poses.vehicleForwards[i], forward) * other->speed_);
        allowed = std::min(allowed,
                           StoppingSpeed(ahead - followDistance, brakeDeceleration, theirs / std::sqrt(kHardBraking)));
    });
    const float people2 = (laneHalfWidth + 0.5f) * (laneHalfWidth + 0.5f);
    const engine::Transform& own = ObjectTransform();
    poses.obstacleGrid.ForEachNear(position, lookAhead, [&](std::size_t i) {
        const Vec3 d = Flat(poses.obstaclePositions[i] - position);
        const float dist2 = glm::dot(d, d);
        if (dist2 > reach2) return;
        const float ahead = glm::dot(d, forward);
        if (ahead <= 0.0f || dist2 - ahead * ahead > people2) return;
        const engine::SceneObject* o = poses.obstacles[i];
        if (o == &Object() || o->transform.IsChildOf(own)) return;
        allowed = std::min(allowed, StoppingSpeed(ahead - obstacleDistance, brakeDeceleration));
    });
    return allowed;
}

void TrafficVehicle::DriveInputs(float dt) {
    const bool fresh = hasInput_ && engine::Time::FrameCount() - inputFrame_ <= 1 && !knockedOff_;
    const float accel = fresh ? accel_ : 0.0f;
    const float footbrake = fresh ? footbrake_ : 0.0f;
    const float handbrake = fresh ? handbrake_ : 0.0f;
    const float steering = fresh ? steering_ : 0.0f;
    if (accel > 0.0f) {
        // Pressing on while rolling back brakes first.
        const float rate = speed_ < 0.0f ? footbrakeDeceleration : motorAcceleration;
        speed_ += accel * rate * dt;
    }
    if (footbrake > 0.0f) {
        if (speed_ > 0.05f) speed_ = std::max(0.0f, speed_ - footbrake * footbrakeDeceleration * dt);
        else speed_ -= footbrake * motorAcceleration * dt;  // standing: the foot brake reverses
    }
    if (handbrake > 0.0f) speed_ = engine::MoveTowards(speed_, 0.0f, handbrake * handbrakeDeceleration * dt);
    if (accel == 0.0f && footbrake == 0.0f) speed_ = engine::MoveTowards(speed_, 0.0f, rollingDeceleration * dt);
    speed_ = std::clamp(speed_, -maxReverseSpeed, maxSpeed);
    if (speed_ == 0.0f) return;

    const engine::Transform& t = ObjectTransform();
    const float yawRate = glm::degrees(speed_ / std::max(turningRadius, 0.1f)) * steering;
    const Vec3 forward = Turn(FlatForward(t), yawRate * dt);
    Place(t.Position() + forward * speed_ * dt, engine::LookRotation(forward));
}

void TrafficVehicle::Place(Vec3 position, engine::Quat rotation) {
    engine::Rigidbody* body = body_.Get();
    if (body && body->InSimulation()) {
        body->MovePosition(position);
        body->MoveRotation(rotation);
        return;
    }
    ObjectTransform().SetPosition(position);
    ObjectTransform().SetRotation(rotation);
}

void TrafficVehicle::OnContactBegin(const engine::Contact& contact) {
    if (!bicycle || knockedOff_) return;
    const engine::SceneObject* other = contact.object.Get();
    if (!other) return;
    const TrafficVehicle* vehicle = other->GetComponentInParent<TrafficVehicle>();
    const bool fromCar = contact.tag == "Vehicle" || (vehicle && !vehicle->bicycle);
    if (contact.tag != TrafficRegistry::kPlayerTag && !fromCar) return;
    if (glm::length(contact.relativeVelocity) > knockOffSpeed) KnockOff();
}

void TrafficVehicle::KnockOff() {
    knockedOff_ = true;
    speed_ = 0.0f;
    // The rider's fall (game code, in its frame call) plays the cry unless the status is
    // EmptyOn; a fallen rider should cry, so the bicycle becomes EmptyOff: empty and standing.
    if (onKnockedOff) onKnockedOff();
    status = VehicleStatus::EmptyOff;
}

}  // namespace packages::traffic
