#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

using navdetail::Describe;

constexpr int kMaxCorners = 256;
// Closer than this to the stopping point counts as there, metres.
constexpr float kArriveEpsilon = 1e-3f;
// A destination this close to the last one keeps the current path, metres.
constexpr float kSameDestination = 1e-3f;
// The object moved by more than this since the agent placed it: someone else moved it, metres.
constexpr float kMovedElsewhere = 1e-3f;



// `value` when it is finite and at least `min` (above it when `strict`), else `fallback` and an error line.
float Checked(const char* field, float value, float fallback, bool strict) {
    const bool ok = std::isfinite(value) && (strict ? value > 0.0f : value >= 0.0f);
    if (ok) return value;
    Log::Error("nav", std::string("agent: ") + field + " must be " + (strict ? "above 0" : "0 or more") + " (got " +
                          std::to_string(value) + "); using " + std::to_string(fallback));
    return fallback;
}

}  // namespace

struct NavMeshAgent::State {
    dtPathCorridor corridor;
    dtQueryFilter filter;
    float cornerVerts[kMaxCorners * 3];
    unsigned char cornerFlags[kMaxCorners];
    dtPolyRef cornerPolys[kMaxCorners];
    bool replan = false;
    bool planFailReported = false;
};

NavMeshAgent::NavMeshAgent(NavAgentDesc desc) : state_(std::make_unique<State>()) {
    const NavAgentDesc defaults;
    speed_ = Checked("speed", desc.speed, defaults.speed, false);
    acceleration_ = Checked("acceleration", desc.acceleration, defaults.acceleration, true);
    angularSpeed_ = Checked("angularSpeed", desc.angularSpeed, defaults.angularSpeed, false);
    stoppingDistance_ = Checked("stoppingDistance", desc.stoppingDistance, defaults.stoppingDistance, false);
    areaMask_ = desc.areaMask;
    updateRotation_ = desc.updateRotation;
    state_->corridor.init(navdetail::kMaxPathPolys);
    state_->filter = NavMesh::Impl::Filter(areaMask_);
}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::SetSpeed(float v) { speed_ = Checked("speed", v, speed_, false); }
void NavMeshAgent::SetAcceleration(float v) { acceleration_ = Checked("acceleration", v, acceleration_, true); }
void NavMeshAgent::SetAngularSpeed(float v) { angularSpeed_ = Checked("angularSpeed", v, angularSpeed_, false); }
void NavMeshAgent::SetStoppingDistance(float v) {
    stoppingDistance_ = Checked("stoppingDistance", v, stoppingDistance_, false);
}

void NavMeshAgent::SetAreaMask(int mask) {
    if (mask == areaMask_) return;
    areaMask_ = mask;
    state_->filter = NavMesh::Impl::Filter(mask);
    // The agent keeps the polygon it stands on; only the way ahead changes.
    if (hasDestination_) state_->replan = true;
}

bool NavMeshAgent::HasArrived() const {
    return path_.IsComplete() && remaining_ <= stoppingDistance_ + kArriveEpsilon && currentSpeed_ == 0.0f;
}

void NavMeshAgent::OnEnable() {
    cornersFresh_ = false;
    placed_ = false;
    placeTried_ = false;
}

void NavMeshAgent::OnDisable() {
    cornersFresh_ = false;
    placed_ = false;
    placeTried_ = false;
    hasDestination_ = false;
    state_->replan = false;
    path_.Clear();
    remaining_ = 0.0f;
    currentSpeed_ = 0.0f;
    velocity_ = desiredVelocity_ = Vec3(0.0f);
}

bool NavMeshAgent::Place(Vec3 position) {
    cornersFresh_ = false;
    NavMesh::Impl& m = NavMesh::Current().Internals();
    placed_ = false;
    placeTried_ = true;
    meshVersion_ = m.version;
    lastPosition_ = position;
    path_.Clear();
    remaining_ = 0.0f;
    float nearest[3];
    const dtPolyRef ref = m.Nearest(position, state_->filter, nearest);
    if (!ref) {
        currentSpeed_ = 0.0f;
        path_.status = NavPathStatus::OffMesh;
        if (!offMeshReported_)
            Log::Error("nav", "agent \"" + Object().Path() + "\" at " + Describe(position) +
                                  " is not on the navigation mesh; it stays put");
        offMeshReported_ = true;
        return false;
    }
    state_->corridor.reset(ref, nearest);
    const Vec3 onMesh(nearest[0], nearest[1], nearest[2]);
    ObjectTransform().SetPosition(onMesh);
    lastPosition_ = onMesh;
    placed_ = true;
    placeTried_ = false;
    offMeshReported_ = false;
    if (hasDestination_) state_->replan = true;
    return true;
}

bool NavMeshAgent::SyncWithMesh() {
    NavMesh::Impl& m = NavMesh::Current().Internals();
    m.Sync();
    const Vec3 here = ObjectTransform().Position();
    const bool meshChanged = m.version != meshVersion_;
    // Across the ground only: a body settling under gravity has not been moved elsewhere, and
    // the agent keeps it at the mesh's height without looking for its polygon again.
    const bool movedElsewhere =
        glm::length(Vec3(here.x - lastPosition_.x, 0.0f, here.z - lastPosition_.z)) > kMovedElsewhere;
    // Polygon handles die with the tiles they lived in; outside moves need a new polygon too.
    if (placed_ ? (meshChanged || movedElsewhere) : (!placeTried_ || meshChanged || movedElsewhere)) Place(here);
    else if (placed_ && std::abs(here.y - lastPosition_.y) > kMovedElsewhere)
        ObjectTransform().SetPosition(Vec3(here.x, lastPosition_.y, here.z));
    return placed_;
}

bool NavMeshAgent::Plan() {
    cornersFresh_ = false;
    State& s = *state_;
    s.replan = false;
    if (!placed_ || !hasDestination_) return false;
    NavMesh::Impl& m = NavMesh::Current().Internals();
    dtPathCorridor& corridor = s.corridor;
    const dtPolyRef startRef = corridor.getFirstPoly();
    float start[3];
    dtVcopy(start, corridor.getPos());
    corridor.reset(startRef, start);
    path_.Clear();
    remaining_ = 0.0f;

    const auto fail = [&](NavPathStatus status, const std::string& why) {
        path_.status = status;
        if (!s.planFailReported) Log::Error("nav", "agent \"" + Object().Path() + "\": " + why);
        s.planFailReported = true;
        return false;
    };
    float end[3];
    const dtPolyRef endRef = m.Nearest(destination_, s.filter, end);
    if (!endRef)
        return fail(NavPathStatus::OffMesh, "destination " + Describe(destination_) + " is off the navigation mesh");
    int count = 0;
    const dtStatus found =
        m.query->findPath(startRef, endRef, start, end, &s.filter, m.polys.data(), &count, navdetail::kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0 || m.polys[static_cast<std::size_t>(count) - 1] != endRef)
        return fail(NavPathStatus::Unreachable, "no path to " + Describe(destination_));
    corridor.setCorridor(end, m.polys.data(), count);
    s.planFailReported = false;
    path_.status = NavPathStatus::Complete;
    RefreshCorners();
    return true;
}

void NavMeshAgent::RefreshCorners() {
    State& s = *state_;
    NavMesh::Impl& m = NavMesh::Current().Internals();
    const int n = s.corridor.findCorners(s.cornerVerts, s.cornerFlags, s.cornerPolys, kMaxCorners, m.query.get(),
                                         &s.filter);
    const float* p = s.corridor.getPos();
    path_.corners.clear();
    path_.corners.emplace_back(p[0], p[1], p[2]);
    for (int i = 0; i < n; ++i) {
        const float* c = &s.cornerVerts[i * 3];
        path_.corners.emplace_back(c[0], c[1], c[2]);
    }
    remaining_ = path_.Length();
    cornersFresh_ = true;
}

bool NavMeshAgent::SetDestination(Vec3 point) {
    if (!IsFinite(point)) {
        Log::Error("nav", "agent \"" + Object().Path() + "\": destination is not a finite point");
        return false;
    }
    const bool changed = !hasDestination_ || glm::distance(point, destination_) > kSameDestination;
    destination_ = point;
    hasDestination_ = true;
    if (changed) {
        state_->replan = true;
        state_->planFailReported = false;
    }
    // An agent that is not running plans when it is enabled and active again.
    if (!IsActiveAndEnabled()) return false;
    if (!SyncWithMesh()) return false;
    if (state_->replan) Plan();
    return HasPath();
}

void NavMeshAgent::ResetPath() {
    cornersFresh_ = false;
    hasDestination_ = false;
    state_->replan = false;
    path_.Clear();
    remaining_ = 0.0f;
    if (placed_) state_->corridor.reset(state_->corridor.getFirstPoly(), state_->corridor.getPos());
}

bool NavMeshAgent::Warp(Vec3 position) {
    if (!IsFinite(position)) {
        Log::Error("nav", "agent \"" + Object().Path() + "\": warp target is not a finite point");
        return false;
    }
    NavMesh::Impl& m = NavMesh::Current().Internals();
    m.Sync();
    float nearest[3];
    if (!m.Nearest(position, state_->filter, nearest)) {
        Log::Error("nav", "agent \"" + Object().Path() + "\": warp target " + Describe(position) +
                              " is off the navigation mesh; the agent stays put");
        return false;
    }
    velocity_ = desiredVelocity_ = Vec3(0.0f);
    currentSpeed_ = 0.0f;
    if (!Place(position)) return false;
    if (state_->replan) Plan();
    return true;
}

void NavMeshAgent::Update() {
    if (!SyncWithMesh()) {
        velocity_ = desiredVelocity_ = Vec3(0.0f);
        currentSpeed_ = 0.0f;
        return;
    }
    if (state_->replan) Plan();
    Move(Time::DeltaTime());
    // The agent, not the body, moves a dynamic body on it: left alone, the fall speed of every
    // frame's steps adds up and drops it through the ground the moment the agent stops, and a
    // walking speed would move it a second time in the physics steps.
    if (Rigidbody* body = GetComponent<Rigidbody>(); body && !body->IsKinematic()) body->SetVelocity(Vec3(0.0f));
}

void NavMeshAgent::Move(float dt) {
    velocity_ = desiredVelocity_ = Vec3(0.0f);
    if (dt <= 0.0f) return;
    if (!path_.IsComplete()) {
        currentSpeed_ = 0.0f;
        return;
    }
    State& s = *state_;
    NavMesh::Impl& m = NavMesh::Current().Internals();
    // The last frame left them fresh unless the corridor changed since.
    if (!cornersFresh_) RefreshCorners();
    const float left = remaining_ - stoppingDistance_;
    if (left <= kArriveEpsilon || path_.corners.size() < 2) {
        currentSpeed_ = 0.0f;
        return;
    }
    const Vec3 from = path_.corners[0];
    const Vec3 ahead = path_.corners[1] - from;
    if (glm::length(ahead) < 1e-6f) return;
    const Vec3 toward = glm::normalize(ahead);

    // Brake so as to stop at the stopping point: v = sqrt(2 a d).
    const float wanted = stopped_ ? 0.0f : std::min(speed_, std::sqrt(2.0f * acceleration_ * left));
    desiredVelocity_ = toward * wanted;
    currentSpeed_ = MoveTowards(currentSpeed_, wanted, acceleration_ * dt);
    float step = std::min(currentSpeed_ * dt, left);
    if (step <= 0.0f) return;

    // Along the corners, so that a long step turns where the path turns.
    Vec3 target = from;
    for (std::size_t i = 1; i < path_.corners.size(); ++i) {
        const float d = glm::distance(target, path_.corners[i]);
        if (d >= step) {
            target += (path_.corners[i] - target) * (step / d);
            break;
        }
        step -= d;
        target = path_.corners[i];
    }
    s.corridor.movePosition(&target.x, m.query.get(), &s.filter);
    const float* p = s.corridor.getPos();
    const Vec3 now(p[0], p[1], p[2]);
    velocity_ = (now - from) / dt;
    ObjectTransform().SetPosition(now);
    lastPosition_ = now;

    if (updateRotation_) {
        Vec3 heading(velocity_.x, 0.0f, velocity_.z);
        if (glm::length(heading) < 1e-4f) heading = Vec3(toward.x, 0.0f, toward.z);
        Face(heading, dt);
    }
    RefreshCorners();
    // Arrived: it stands still from here on.
    if (remaining_ - stoppingDistance_ <= kArriveEpsilon) {
        currentSpeed_ = 0.0f;
        velocity_ = Vec3(0.0f);
    }
}

void NavMeshAgent::Face(Vec3 heading, float dt) {
    if (glm::length(heading) < 1e-6f) return;
    Transform& t = ObjectTransform();
    t.SetRotation(RotateTowards(t.Rotation(), LookRotation(glm::normalize(heading)), angularSpeed_ * dt));
}

}  // namespace engine
