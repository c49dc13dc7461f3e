#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavArea.h"
#include "engine/render/Mesh.h"

namespace engine {

class NavMesh;

struct NavSourceDesc {
    // The geometry to walk on; when empty, the object's MeshFilter mesh is taken.
    MeshRef mesh = nullptr;
    NavArea area = NavArea::Walkable;
};

// Navigation geometry given by its object: a mesh (its own or the MeshFilter's)
// placed by the object's transform, and the area it carries. The geometry is read
// when the object becomes active and on Refresh(); surfaces that overlap within
// the climb height merge and take the area with the higher index.
class NavMeshSource : public Component {
public:
    explicit NavMeshSource(NavSourceDesc desc = {});
    ~NavMeshSource() override;

    NavArea Area() const { return area_; }
    // Changes the area; the mesh follows on its next query.
    void SetArea(NavArea area);
    const MeshRef& SourceMesh() const { return mesh_; }
    // Sets the mesh to use instead of the MeshFilter's; the mesh follows on its next query.
    void SetSourceMesh(MeshRef mesh);
    // The mesh that is baked: the one set here, else the object's MeshFilter mesh, else null.
    MeshRef EffectiveMesh() const;

    // Reads the geometry again (after the object moved or its mesh changed).
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;

    MeshRef mesh_;
    NavArea area_;
    NavMesh* registeredWith_ = nullptr;
};

}  // namespace engine
