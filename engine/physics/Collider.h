#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Glm.h"
#include "engine/render/Mesh.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderRecord;
}

// Surface response of a collider.
struct PhysicsMaterial {
    float friction = 0.5f;     // 0 or more
    float restitution = 0.0f;  // bounciness, 0 to 1
};

// A shape that takes part in physics while it is enabled and its object active. It moves
// with the nearest enabled Rigidbody on its object or up its parents, or stays where its
// object is (static). Its size follows the object's lossy scale. A trigger reports overlaps
// (OnTriggerEnter/Stay/Exit) instead of pushing back; a solid one reports OnContactBegin.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape's centre in the object's local space, metres before scaling.
    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center);
    const PhysicsMaterial& Material() const { return material_; }
    // Friction below 0 or restitution outside 0..1: one log line and no change.
    void SetMaterial(PhysicsMaterial material);

    // The body this collider moves with; nullptr when it is static or not in the simulation.
    Rigidbody* AttachedRigidbody() const;
    // True while it takes part in the simulation (enabled, active and with a usable shape).
    bool InSimulation() const;
    // False when its shape description is unusable (a size not above zero, no triangles).
    bool HasValidShape() const { return valid_; }

protected:
    Collider(bool isTrigger, Vec3 center, PhysicsMaterial material);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shape changed: rebuild it in the simulation (or drop it when now invalid).
    void ShapeChanged();
    // Records whether the shape is usable; `problem` is logged once when it is not.
    void SetValidity(bool valid, std::string problem);
    virtual const char* KindName() const = 0;

private:
    friend class PhysicsWorld;
    void Register();
    void Unregister();
    // A shape that cannot be built from what the object offers: logged once until it changes.
    void ReportBuildProblem(const std::string& problem);

    bool isTrigger_;
    Vec3 center_;
    PhysicsMaterial material_;
    bool valid_ = true;
    std::string problem_;
    bool problemLogged_ = false;
    bool buildProblemLogged_ = false;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderRecord* record_ = nullptr;
};

struct BoxColliderDesc {
    Vec3 size{1.0f};  // metres before scaling, each above 0
    Vec3 center{0.0f};
    bool isTrigger = false;
    PhysicsMaterial material{};
};

class BoxCollider : public Collider {
public:
    BoxCollider() : BoxCollider(BoxColliderDesc{}) {}
    explicit BoxCollider(BoxColliderDesc desc);
    Vec3 Size() const { return size_; }
    // Each axis above 0; else one log line and no change.
    void SetSize(Vec3 size);

private:
    const char* KindName() const override { return "BoxCollider"; }
    Vec3 size_;
};

struct SphereColliderDesc {
    float radius = 0.5f;  // metres before scaling, above 0
    Vec3 center{0.0f};
    bool isTrigger = false;
    PhysicsMaterial material{};
};

class SphereCollider : public Collider {
public:
    SphereCollider() : SphereCollider(SphereColliderDesc{}) {}
    explicit SphereCollider(SphereColliderDesc desc);
    float Radius() const { return radius_; }
    // Above 0; else one log line and no change.
    void SetRadius(float radius);

private:
    const char* KindName() const override { return "SphereCollider"; }
    float radius_;
};

struct CapsuleColliderDesc {
    float radius = 0.5f;  // metres before scaling, above 0
    float height = 2.0f;  // end to end, caps included, metres before scaling, above 0
    int direction = 1;    // the long axis: 0 x, 1 y, 2 z
    Vec3 center{0.0f};
    bool isTrigger = false;
    PhysicsMaterial material{};
};

// A capsule whose height below twice its radius makes it a sphere.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : CapsuleCollider(CapsuleColliderDesc{}) {}
    explicit CapsuleCollider(CapsuleColliderDesc desc);
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    int Direction() const { return direction_; }
    // Radius and height above 0, direction 0 to 2; else one log line and no change.
    void SetDimensions(float radius, float height, int direction);

private:
    const char* KindName() const override { return "CapsuleCollider"; }
    float radius_;
    float height_;
    int direction_;
};

struct MeshColliderDesc {
    MeshRef mesh{};       // none: the mesh of the MeshFilter on the same object
    bool convex = false;  // the mesh's convex hull instead of its triangles
    bool isTrigger = false;
    PhysicsMaterial material{};
};

// Triangle geometry as a collider. A non-convex one is for static colliders and kinematic
// bodies; on a dynamic body, and as a trigger, it acts as its convex hull.
class MeshCollider : public Collider {
public:
    MeshCollider() : MeshCollider(MeshColliderDesc{}) {}
    explicit MeshCollider(MeshColliderDesc desc);
    // The collision mesh; null until one is set or taken from the object's MeshFilter.
    const MeshRef& Mesh() const { return mesh_; }
    void SetMesh(MeshRef mesh);
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);

protected:
    void OnEnable() override;

private:
    friend class PhysicsWorld;
    const char* KindName() const override { return "MeshCollider"; }
    MeshRef mesh_;
    bool convex_;
};

}  // namespace engine
