/*
 * Turns a CharacterLook into a visible person made of primitive meshes. BuildCharacter first
 * creates the humanoid joints, then finds them by name and hangs one or more parts on each, so the
 * parts follow when the joints are animated. The materials come in from outside, which lets many
 * bodies share one set.
 */
#include "content/templates/CharacterModel.h"

#include <algorithm>
#include <string>

#include "content/templates/ModelParts.h"
#include "engine/anim/Humanoid.h"
#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"

namespace content {

using engine::Vec3;

CharacterMaterials MakeCharacterMaterials(const CharacterLook& look) {
    // The values are positional and must keep the order in which CharacterMaterials declares its
    // fields.
    return {MakeMaterial("Skin", look.skin), MakeMaterial("Top", look.top), MakeMaterial("Bottom", look.bottom),
            MakeMaterial("Shoes", look.shoes), MakeMaterial("Hair", look.hair)};
}

void BuildCharacter(engine::SceneObject& body, const CharacterLook& look, const CharacterMaterials& m) {
    const engine::HumanoidSkeletonDesc skeleton{};
    engine::BuildHumanoidSkeleton(body, skeleton);
    // Builds outside 0.8 to 1.3 are pulled to the nearest limit: 1.5 gives 1.3.
    const float b = std::clamp(look.build, 0.8f, 1.3f);
    // Works only after the skeleton has been built, and the name must match a joint exactly.
    auto joint = [&](const char* name) -> engine::SceneObject& {
        engine::SceneObject* found = FindDescendant(body, name);
        ENGINE_ASSERT(found != nullptr, "the humanoid skeleton has every joint");
        return *found;
    };
    // Base thickness for all limbs: a build of 1 gives 0.11, so sleeves are 0.22 wide and thighs
    // 0.286.
    const float limb = 0.11f * b;
    AddPart(joint("Hips"), "Pelvis", BoxMesh(), m.bottom, {0.0f, 0.02f, 0.0f}, {0.34f * b, 0.2f, 0.22f});
    AddPart(joint("Spine"), "Torso", BoxMesh(), m.top, {0.0f, 0.27f, 0.0f}, {0.42f * b, 0.52f, 0.24f * b});
    AddPart(joint("Spine"), "Neck", CylinderMesh(), m.skin, {0.0f, 0.58f, 0.0f}, {0.1f, 0.12f, 0.1f});
    engine::SceneObject& head = joint("Head");
    AddPart(head, "Face", SphereMesh(), m.skin, {0.0f, 0.1f, 0.0f}, {0.22f, 0.26f, 0.24f});
    AddPart(head, "Hair", SphereMesh(), m.hair, {0.0f, 0.17f, -0.02f}, {0.24f, 0.16f, 0.25f});
    if (look.longHair) AddPart(head, "LongHair", BoxMesh(), m.hair, {0.0f, 0.02f, -0.1f}, {0.22f, 0.3f, 0.07f});
    // The hat has no colour of its own and takes the shoes' material.
    if (look.hat) AddPart(head, "Hat", CylinderMesh(), m.shoes, {0.0f, 0.27f, 0.0f}, {0.3f, 0.1f, 0.3f});
    for (const char* side : {"Left", "Right"}) {
        const std::string s(side);
        AddPart(joint((s + "UpperArm").c_str()), "Sleeve", CapsuleMesh(), m.top, {0.0f, -0.15f, 0.0f},
                {limb * 2.0f, 0.34f, limb * 2.0f});
        AddPart(joint((s + "Forearm").c_str()), "Arm", CapsuleMesh(), m.skin, {0.0f, -0.14f, 0.0f},
                {limb * 1.7f, 0.3f, limb * 1.7f});
        AddPart(joint((s + "Hand").c_str()), "Palm", SphereMesh(), m.skin, {0.0f, -0.04f, 0.0f}, {0.08f, 0.1f, 0.05f});
        AddPart(joint((s + "Thigh").c_str()), "Leg", CapsuleMesh(), m.bottom, {0.0f, -0.22f, 0.0f},
                {limb * 2.6f, 0.5f, limb * 2.6f});
        // Under a skirt the calves are bare, so they take the skin material instead of the
        // bottom's.
        AddPart(joint((s + "Shin").c_str()), "Calf", CapsuleMesh(), look.skirt ? m.skin : m.bottom,
                {0.0f, -0.21f, 0.0f}, {limb * 2.0f, 0.46f, limb * 2.0f});
        AddPart(joint((s + "Foot").c_str()), "Shoe", BoxMesh(), m.shoes, {0.0f, 0.0f, 0.05f}, {0.1f, 0.07f, 0.24f});
    }
    if (look.skirt) AddPart(joint("Hips"), "Skirt", CylinderMesh(), m.bottom, {0.0f, -0.17f, 0.0f}, {0.42f, 0.42f, 0.36f});
}

}  // namespace content
