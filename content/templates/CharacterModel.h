#pragma once

#include "engine/math/Glm.h"
#include "engine/render/Material.h"

namespace engine {
class SceneObject;
}

namespace content {

// How a person looks; every colour red, green, blue, alpha.
struct CharacterLook {
    engine::Vec4 skin{0.86f, 0.68f, 0.55f, 1.0f};
    engine::Vec4 top{0.2f, 0.4f, 0.7f, 1.0f};
    engine::Vec4 bottom{0.2f, 0.2f, 0.25f, 1.0f};
    engine::Vec4 shoes{0.1f, 0.1f, 0.1f, 1.0f};
    engine::Vec4 hair{0.15f, 0.1f, 0.07f, 1.0f};
    bool skirt = false;
    bool longHair = false;
    bool hat = false;
    float build = 1.0f;  // shoulder and limb thickness, 0.8 to 1.3
};

// The materials of one look, made once and shared by every copy of a template.
struct CharacterMaterials {
    engine::MaterialRef skin, top, bottom, shoes, hair;
};
CharacterMaterials MakeCharacterMaterials(const CharacterLook& look);

// Adds the humanoid joints under `body` (standing on its origin, facing +Z) and dresses
// them with primitive meshes.
void BuildCharacter(engine::SceneObject& body, const CharacterLook& look, const CharacterMaterials& materials);

}  // namespace content
