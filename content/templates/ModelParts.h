#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Glm.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class SceneObject;
}

namespace content {

// Small pieces the templates are modelled from.

// A plain material of one colour, optionally glowing.
engine::MaterialRef MakeMaterial(std::string name, engine::Vec4 colour,
                                 engine::Vec4 emission = engine::Vec4(0.0f, 0.0f, 0.0f, 1.0f));

// A child of `parent` that shows `mesh` (a unit primitive) scaled to `size` metres at a local
// position and rotation (Euler degrees).
engine::SceneObject& AddPart(engine::SceneObject& parent, std::string name, const engine::MeshRef& mesh,
                             const engine::MaterialRef& material, engine::Vec3 position, engine::Vec3 size,
                             engine::Vec3 eulerDegrees = engine::Vec3(0.0f), bool castShadows = true);

// The first object called `name` at or below `root`, depth first; null when there is none.
engine::SceneObject* FindDescendant(engine::SceneObject& root, std::string_view name);

// Unit primitives shared by every model: 1 m box, cylinder of diameter and height 1 upright,
// sphere of diameter 1, capsule of diameter 0.5 and height 1 upright.
const engine::MeshRef& BoxMesh();
const engine::MeshRef& CylinderMesh();
const engine::MeshRef& SphereMesh();
const engine::MeshRef& CapsuleMesh();

}  // namespace content
