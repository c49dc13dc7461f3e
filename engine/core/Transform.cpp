/*
 * Keeps local placement as the source of truth and derives world matrix, rotation and scale from
 * it lazily. Setters change local values and call Invalidate, which marks the subtree stale;
 * getters go through Fresh, which lets Refresh recompute from the nearest clean ancestor down.
 * World setters convert into the parent's space first. Child lists hold plain pointers, and
 * parent_ and the parent's children_ must change together.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"

namespace engine {

Vec3 Transform::LocalEulerAngles() const { return ToEulerDegrees(localRotation_); }
void Transform::SetLocalEulerAngles(Vec3 degrees) {
    localRotation_ = EulerDegrees(degrees.x, degrees.y, degrees.z);
    Invalidate();
}

void Transform::Invalidate() {
    // Stopping here also limits version_ to one step per stale period. Version() refreshes before
    // it reads, so the next change after a read does raise the number.
    if (stale_) return;
    stale_ = true;
    ++version_;
    for (Transform* child : children_) child->Invalidate();
}

// Composes scale, then rotation, then translation: each rotation column is multiplied by its axis
// scale. An unrotated parent at x = 10 with scale 2 puts a child at local x = 1 at world x = 12.
void Transform::Refresh() const {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    Mat4 local(1.0f);
    local[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
    local[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
    local[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
    local[3] = glm::vec4(localPosition_, 1.0f);
    if (parent_) {
        // Refreshing the parent first recurses up the chain and keeps the rule that a clean
        // transform has clean ancestors.
        const Transform& p = parent_->Fresh();
        world_ = p.world_ * local;
        worldRotation_ = p.worldRotation_ * localRotation_;
        worldScale_ = p.worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ = false;
}

Vec3 Transform::Position() const { return Vec3(Fresh().world_[3]); }

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Invalidate();
}

Quat Transform::Rotation() const { return Fresh().worldRotation_; }

void Transform::SetRotation(Quat world) {
    world = glm::normalize(world);
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalising
    // keeps rounding errors from building up.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world;
    Invalidate();
}

Vec3 Transform::EulerAngles() const { return ToEulerDegrees(Rotation()); }
void Transform::SetEulerAngles(Vec3 degrees) { SetRotation(EulerDegrees(degrees.x, degrees.y, degrees.z)); }

Vec3 Transform::LossyScale() const { return Fresh().worldScale_; }

Mat4 Transform::LocalToWorld() const { return Fresh().world_; }

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(Fresh().world_ * glm::vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Step by step rather than through the inverse matrix, so that a zero scale maps to zero.
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Undoes Refresh in reverse order: translation, rotation, then scale. Without parent or
    // rotation, position 1 and scale 2 take world x = 5 to (5 - 1) / 2 = 2.
    Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::Rotate(Vec3 localDegrees) {
    // Multiplying on the right applies the turn in the object's own frame; on the left it would
    // turn about the parent's axes.
    localRotation_ = glm::normalize(localRotation_ * EulerDegrees(localDegrees.x, localDegrees.y, localDegrees.z));
    Invalidate();
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 dir = worldTarget - Position();
    // A target at the object's own position gives no direction to normalise, so the rotation is
    // left alone.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(glm::normalize(dir), worldUp));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    ENGINE_ASSERT(parent != this && !(parent && parent->IsChildOf(*this)), "a transform cannot parent itself");
    // The world pose has to be read before the parent changes, since afterwards the same getters
    // would answer relative to the new parent.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Invalidate();
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1.0f);
        auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
        // Needs no Invalidate: SetRotation has just left this transform stale, and reading the
        // parent's scale does not refresh it.
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    owner_->OnParentChanged();
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::Child(int index) const {
    ENGINE_ASSERT(index >= 0 && index < ChildCount(), "child index out of range");
    return *children_[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Removed before clamping and inserting, so the index counts the remaining siblings: moving A
    // to 1 in A, B, C gives B, A, C.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Matches each name against direct children, one level per path part. The first child of that name
// is taken without backtracking to a namesake, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->owner_->Name() == head) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// Leaves the world values marked as they were; SetParent invalidates once the new link is in
// place.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

}  // namespace engine
