/*
 * Holds the settings of box, sphere, capsule and mesh colliders, checks them, and adds or removes
 * each collider in the physics world as it is enabled or disabled. Constructors can't log yet, so
 * they gather faults as text that OnCreate reports. Setters for centre, material and dimensions
 * refuse bad values with a log line and keep the old ones. Accepted changes end in ShapeChanged,
 * which passes them to the world or registers a collider that had no record. A non-null record_
 * marks a collider the world knows.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

namespace {

// The finite test is needed because infinity would pass v > 0; NaN fails both.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }
bool Positive(Vec3 v) { return Positive(v.x) && Positive(v.y) && Positive(v.z); }

std::string Text(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

std::string MaterialProblem(const PhysicsMaterial& m) {
    if (!(std::isfinite(m.friction) && m.friction >= 0.0f))
        return "friction " + std::to_string(m.friction) + " is below 0";
    // Written as a negated range so that NaN, which fails every comparison, is reported too.
    if (!(m.restitution >= 0.0f && m.restitution <= 1.0f))
        return "restitution " + std::to_string(m.restitution) + " is outside 0 to 1";
    return {};
}

}  // namespace

// ---- Collider ----

Collider::Collider(bool isTrigger, Vec3 center, PhysicsMaterial material)
    : isTrigger_(isTrigger), center_(center), material_(material) {
    // Field problems are logged once the object is known (OnCreate), with its path.
    if (!IsFinite(center_)) {
        problem_ = "centre " + Text(center_) + " is not finite; using (0, 0, 0)";
        center_ = Vec3(0.0f);
    }
    // Runs after the centre check, so two faults share one log line, joined by "; ".
    if (std::string p = MaterialProblem(material_); !p.empty()) {
        problem_ += (problem_.empty() ? "" : "; ") + p + "; using the default material";
        material_ = PhysicsMaterial{};
    }
}

Collider::~Collider() {
    if (record_ && world_) world_->impl_->RemoveCollider(*this);
}

void Collider::SetValidity(bool valid, std::string problem) {
    valid_ = valid;
    if (!valid) problem_ += (problem_.empty() ? "" : "; ") + problem + "; it takes no part in physics";
}

void Collider::OnCreate() {
    if (!problem_.empty() && !problemLogged_) {
        Log::Error("physics", std::string(KindName()) + " on \"" + Object().Path() + "\": " + problem_);
        problemLogged_ = true;
    }
}

void Collider::OnEnable() {
    // A collider with an invalid shape stays out here; a later valid setter brings it in through
    // ShapeChanged.
    if (valid_) Register();
}

void Collider::OnDisable() { Unregister(); }

void Collider::OnDestroy() { Unregister(); }

void Collider::Register() {
    if (record_) return;
    // Remembered so that removal goes to the world that took the collider, whatever Current
    // returns by then.
    world_ = &PhysicsWorld::Current();
    world_->impl_->AddCollider(*this);
}

void Collider::Unregister() {
    if (record_ && world_) world_->impl_->RemoveCollider(*this);
}

void Collider::ReportBuildProblem(const std::string& problem) {
    // Keeps repeated failed builds to one log line; ShapeChanged clears the flag so that a new
    // shape can report again.
    if (buildProblemLogged_) return;
    buildProblemLogged_ = true;
    Log::Error("physics", std::string(KindName()) + " on \"" + Object().Path() + "\": " + problem +
                              "; it takes no part in physics");
}

bool Collider::InSimulation() const {
    // Structural changes wait in the world's queues, so they are applied first; otherwise
    // placement could describe the state before the last change.
    if (record_ && world_->impl_->Dirty()) world_->impl_->Flush();
    return record_ && record_->placement != physics_detail::Placement::None;
}

void Collider::ShapeChanged() {
    buildProblemLogged_ = false;
    // Three cases: a registered collider is handed to the world as changed; an unregistered one
    // that is valid, active and enabled registers now; any other waits for OnEnable.
    if (record_)
        world_->impl_->ColliderChanged(*this);
    else if (valid_ && IsActiveAndEnabled())
        Register();
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
    if (!IsFinite(center)) {
        Log::Error("physics", std::string(KindName()) + " on \"" + Object().Path() + "\": centre " + Text(center) +
                                  " is not finite; it stays as it was");
        return;
    }
    center_ = center;
    ShapeChanged();
}

void Collider::SetMaterial(PhysicsMaterial material) {
    if (std::string p = MaterialProblem(material); !p.empty()) {
        Log::Error("physics", std::string(KindName()) + " on \"" + Object().Path() + "\": " + p +
                                  "; the material stays as it was");
        return;
    }
    material_ = material;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (record_ && world_->impl_->Dirty()) world_->impl_->Flush();
    // A record without an owner is a static collider, which gives nullptr, as does having no
    // record.
    return record_ && record_->owner ? record_->owner->component : nullptr;
}

// ---- Shapes ----

BoxCollider::BoxCollider(BoxColliderDesc desc)
    : Collider(desc.isTrigger, desc.center, desc.material), size_(desc.size) {
    if (!Positive(size_)) SetValidity(false, "size " + Text(size_) + " is not above 0 on every axis");
}

void BoxCollider::SetSize(Vec3 size) {
    if (!Positive(size)) {
        Log::Error("physics", "BoxCollider on \"" + Object().Path() + "\": size " + Text(size) +
                                  " is not above 0 on every axis; it stays as it was");
        return;
    }
    size_ = size;
    // Must come before ShapeChanged, which reads valid_ to decide whether a box left out for its
    // bad size can now register.
    SetValidity(true, {});
    ShapeChanged();
}

SphereCollider::SphereCollider(SphereColliderDesc desc)
    : Collider(desc.isTrigger, desc.center, desc.material), radius_(desc.radius) {
    if (!Positive(radius_)) SetValidity(false, "radius " + std::to_string(radius_) + " is not above 0");
}

void SphereCollider::SetRadius(float radius) {
    if (!Positive(radius)) {
        Log::Error("physics", "SphereCollider on \"" + Object().Path() + "\": radius " + std::to_string(radius) +
                                  " is not above 0; it stays as it was");
        return;
    }
    radius_ = radius;
    SetValidity(true, {});
    ShapeChanged();
}

namespace {
std::string CapsuleProblem(float radius, float height, int direction) {
    if (!Positive(radius)) return "radius " + std::to_string(radius) + " is not above 0";
    if (!Positive(height)) return "height " + std::to_string(height) + " is not above 0";
    // Height is not compared with radius: radius 0.5 with height 0.6 passes, though the height is
    // below 1.0.
    if (direction < 0 || direction > 2) return "direction " + std::to_string(direction) + " is not 0, 1 or 2";
    return {};
}
}  // namespace

CapsuleCollider::CapsuleCollider(CapsuleColliderDesc desc)
    : Collider(desc.isTrigger, desc.center, desc.material),
      radius_(desc.radius),
      height_(desc.height),
      direction_(desc.direction) {
    if (std::string p = CapsuleProblem(radius_, height_, direction_); !p.empty()) SetValidity(false, p);
}

void CapsuleCollider::SetDimensions(float radius, float height, int direction) {
    // All three values are checked before any is stored, so a direction of 3 leaves radius and
    // height unchanged as well.
    if (std::string p = CapsuleProblem(radius, height, direction); !p.empty()) {
        Log::Error("physics", "CapsuleCollider on \"" + Object().Path() + "\": " + p + "; it stays as it was");
        return;
    }
    radius_ = radius;
    height_ = height;
    direction_ = direction;
    SetValidity(true, {});
    ShapeChanged();
}

// A missing mesh doesn't make the shape invalid here, since OnEnable may still find one. The
// centre is fixed at the object's origin.
MeshCollider::MeshCollider(MeshColliderDesc desc)
    : Collider(desc.isTrigger, Vec3(0.0f), desc.material), mesh_(std::move(desc.mesh)), convex_(desc.convex) {}

void MeshCollider::OnEnable() {
    // Has to run before Collider::OnEnable, which registers the collider. A mesh already set wins,
    // and one taken from the filter is kept for later enables.
    if (!mesh_)
        if (auto* filter = GetComponent<MeshFilter>(); filter && filter->mesh) mesh_ = filter->mesh;
    Collider::OnEnable();
}

void MeshCollider::SetMesh(MeshRef mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    ShapeChanged();
}

}  // namespace engine
