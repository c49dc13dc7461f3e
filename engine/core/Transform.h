#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Glm.h"

namespace engine {

class SceneObject;

// Placement of a scene object: local position, rotation and scale under an
// optional parent, with ordered children. World values are derived on demand and
// kept until this transform or one above it changes, so a pose read is a lookup.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Invalidate();
    }
    void SetLocalRotation(Quat r) {
        localRotation_ = glm::normalize(r);
        Invalidate();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Invalidate();
    }
    // Local Euler angles in degrees (yaw Y, then pitch X, then roll Z), each in [0, 360).
    Vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vec3 degrees);

    // World position in metres.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const;
    void SetEulerAngles(Vec3 degrees);
    // Product of the scales up the chain, ignoring rotation shear.
    Vec3 LossyScale() const;
    // Grows whenever the world placement (or the chain of parents) may have changed, so
    // that a reader who kept the last value can tell that it still holds.
    std::uint64_t Version() const { return Fresh().version_; }

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    Mat4 LocalToWorld() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }

    void Translate(Vec3 worldOffset) { SetPosition(Position() + worldOffset); }
    // Turns by Euler angles in degrees about the object's own axes.
    void Rotate(Vec3 localDegrees);
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3(0, 1, 0));

    Transform* Parent() const { return parent_; }
    // Re-parents; with `keepWorld` the world placement stays as it was.
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;

    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform& Child(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // A descendant by name or by a path of names joined with '/'; nullptr when absent.
    Transform* Find(std::string_view path) const;

private:
    friend class SceneObject;
    void DetachFromParent();
    // Marks this transform and everything below it as needing new world values.
    void Invalidate();
    void Refresh() const;
    const Transform& Fresh() const {
        if (stale_) Refresh();
        return *this;
    }

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    // World values; a clean transform's parents are clean too, so one that is already
    // stale has nothing below it left to mark.
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 worldScale_{1.0f};
    mutable bool stale_ = true;
    std::uint64_t version_ = 1;
};

}  // namespace engine
