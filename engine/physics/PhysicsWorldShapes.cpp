// Collision shapes of the physics world: from a collider's description and its object's
// scale to a Bullet shape, with triangle meshes shared between colliders.

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kDefaultMargin = 0.04f;

float MaxOf(float a, float b) { return a > b ? a : b; }

// Bullet shrinks boxes by their margin; a small box keeps a margin it can hold.
std::unique_ptr<btCollisionShape> MakeBox(Vec3 half) {
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    const float smallest = std::min({half.x, half.y, half.z});
    // A smallest half extent of 0.5 allows 0.125 and so keeps 0.04; one of 0.1 gets 0.025.
    box->setMargin(std::min(kDefaultMargin, 0.25f * smallest));
    return box;
}

std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height, int axis) {
    const float cylinder = height - 2.0f * radius;
    if (cylinder <= 0.0f) return std::make_unique<btSphereShape>(radius);
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default: return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

}  // namespace

// Finds or builds the triangle shape for a mesh. The map holds weak pointers keyed by address;
// `source` keeps the mesh alive as long as its entry is, so the address cannot pass to another
// mesh meanwhile. `problem` is set only when null is returned.
std::shared_ptr<SharedMesh> PhysicsWorld::Impl::ShareMesh(const MeshRef& mesh, std::string& problem) {
    if (auto it = meshes.find(mesh.get()); it != meshes.end())
        if (auto shared = it->second.lock()) return shared;
    if (mesh->TriangleCount() == 0) {
        problem = "mesh \"" + mesh->name + "\" has no triangles";
        return nullptr;
    }
    const std::size_t vertexCount = mesh->vertices.size();
    // Bullet does not check indices, so a bad one would read past the vertex buffer.
    for (std::uint32_t index : mesh->indices)
        if (index >= vertexCount) {
            problem = "mesh \"" + mesh->name + "\" has an index past its " + std::to_string(vertexCount) + " vertices";
            return nullptr;
        }
    auto shared = std::make_shared<SharedMesh>();
    shared->source = mesh;
    shared->vertices.reserve(vertexCount * 3);
    for (Vec3 v : mesh->vertices) shared->vertices.insert(shared->vertices.end(), {v.x, v.y, v.z});
    const std::size_t triangles = mesh->TriangleCount();
    // Takes three indices per counted triangle, so a count of 2 copies 6 and drops whatever
    // follows.
    shared->indices.assign(mesh->indices.begin(), mesh->indices.begin() + static_cast<std::ptrdiff_t>(triangles * 3));
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(triangles);
    // Bullet keeps these addresses instead of copying the data, so both vectors must stay alive
    // and must not be resized while the shape exists.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(shared->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertexCount);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(shared->vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    shared->array = std::make_unique<btTriangleIndexVertexArray>();
    shared->array->addIndexedMesh(part, PHY_INTEGER);
    shared->shape = std::make_unique<btBvhTriangleMeshShape>(shared->array.get(), true);
    std::erase_if(meshes, [](const auto& entry) { return entry.second.expired(); });
    meshes[mesh.get()] = shared;
    return shared;
}

// Rebuilds the shape from nothing. On failure `shape` stays empty and the reason has been reported
// through the component.
bool PhysicsWorld::Impl::MakeShape(ColliderRecord& c) {
    Collider& comp = *c.component;
    // Released before `mesh`, because a scaled triangle shape points into the shared one.
    c.shape.reset();
    c.mesh.reset();
    c.concave = false;
    const Vec3 s = glm::abs(c.scale);
    // NaN passes the comparisons with 0, so the sum is tested too: one non-finite axis makes it
    // non-finite.
    if (s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f || !std::isfinite(s.x + s.y + s.z)) {
        comp.ReportBuildProblem("its object has a zero or non-finite scale");
        return false;
    }
    if (auto* box = dynamic_cast<BoxCollider*>(&comp)) {
        c.shape = MakeBox(0.5f * box->Size() * s);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&comp)) {
        // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        c.shape = std::make_unique<btSphereShape>(sphere->Radius() * MaxOf(s.x, MaxOf(s.y, s.z)));
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&comp)) {
        const int axis = capsule->Direction();
        // The two axes across the capsule; for axis 1 they are 2 and 0. The larger of their scales
        // widens the radius, and the capsule's own axis scales the height.
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        c.shape = MakeCapsule(capsule->Radius() * MaxOf(s[u], s[v]), capsule->Height() * s[axis], axis);
    } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(&comp)) {
        // The filter's mesh is stored in the collider, so later builds use it without asking the
        // filter again.
        if (!meshCollider->mesh_)
            if (auto* meshFilter = comp.GetComponent<MeshFilter>(); meshFilter && meshFilter->mesh)
                meshCollider->mesh_ = meshFilter->mesh;
        if (!meshCollider->mesh_) {
            comp.ReportBuildProblem("it has no mesh and its object no MeshFilter with one");
            return false;
        }
        std::string problem;
        std::shared_ptr<SharedMesh> shared = ShareMesh(meshCollider->mesh_, problem);
        if (!shared) {
            comp.ReportBuildProblem(problem);
            return false;
        }
        // Triangles only where Bullet can use them: static colliders and kinematic bodies.
        const bool hull = meshCollider->convex_ || c.trigger || (c.owner && !c.owner->component->IsKinematic());
        if (hull) {
            auto convex = std::make_unique<btConvexHullShape>();
            // Scale is baked into the points. Passing false skips the bounds update for each
            // point, which makes the recalcLocalAabb call below necessary.
            for (Vec3 p : meshCollider->mesh_->vertices) convex->addPoint(ToBt(p * s), false);
            convex->optimizeConvexHull();
            // Bullet grows hulls by their margin; keep the surface close to the mesh.
            convex->setMargin(0.01f);
            convex->recalcLocalAabb();
            c.shape = std::move(convex);
        } else {
            // The scaled shape holds a bare pointer to the shared one, so `mesh` must keep that
            // alive.
            c.shape = std::make_unique<btScaledBvhTriangleMeshShape>(shared->shape.get(), ToBt(s));
            c.mesh = std::move(shared);
            c.concave = true;
        }
    } else {
        ENGINE_ASSERT(false, "unknown collider kind");
    }
    comp.buildProblemLogged_ = false;
    return true;
}

}  // namespace engine
