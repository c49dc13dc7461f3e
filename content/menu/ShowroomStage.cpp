/*
 * Builds the vehicle screen's 3D stage and returns handles to the parts the screen works with.
 * Scenery, sun, vehicles and camera all hang from one root object, but the drag area is a child of
 * the interface canvas, so it does not go away with the root. Drags travel from that area's event
 * trigger to the CameraRotate component on the camera, which is why the camera is built first. The
 * sky and fog are set globally through RenderSettings and are not put back here.
 */
#include "content/menu/ShowroomStage.h"

#include <array>
#include <cmath>
#include <string>

#include "content/city/CityLook.h"
#include "content/templates/ModelParts.h"
#include "content/templates/TaxiTemplates.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/cameras/CameraRotate.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

constexpr float kTurntableRadius = 2.3f;
// Vehicle subtracts this from the taxi's position, so the model turns about the middle of its
// length and not about its origin.
constexpr float kTaxiCentre = 0.12f;  // metres ahead of a taxi's origin to the middle of its length

// The day city's sky, with the fog drawn in close so the plaza's edge fades into it.
void SetDaySky() {
    engine::EnvironmentDesc env = engine::EnvironmentDesc::Day();
    env.fog = true;
    // Fog in the horizon's own colour makes distant ground melt into the sky; another colour would
    // draw a visible edge.
    env.fogColor = env.horizonColor;
    env.fogStart = 45.0f;
    env.fogEnd = 160.0f;
    engine::RenderSettings::Set(env);
}

void Plaza(SceneObject& root, const CityMaterials& m) {
    // Radius 0.5 and height 1 let a part's scale be read directly as diameter and height. Being
    // static, the mesh is made on the first call and shared by later ones.
    static const engine::MeshRef round = engine::Mesh::Cylinder(0.5f, 1.0f, 56);
    // A part's position is its middle, so its top is y plus half its height: grass 0.0, road
    // 0.015, paving edge 0.02, paving 0.04, kerb 0.05. Keep these apart when changing a height or
    // an offset.
    AddPart(root, "Ground", BoxMesh(), m.grass, {0.0f, -0.1f, 0.0f}, {140.0f, 0.2f, 140.0f}, Vec3(0.0f), false);
    // Each layer a little above the one under it, so that none flickers through.
    AddPart(root, "PavingEdge", round, m.kerb, {0.0f, -0.03f, 0.0f}, {15.6f, 0.1f, 15.6f}, Vec3(0.0f), false);
    AddPart(root, "Paving", round, m.sidewalk, {0.0f, -0.01f, 0.0f}, {15.0f, 0.1f, 15.0f}, Vec3(0.0f), false);
    // Streets round the square, as the city's are.
    for (int side = 0; side < 4; ++side) {
        const float a = static_cast<float>(side) * 90.0f;
        const engine::Quat turn = engine::EulerDegrees(0.0f, a, 0.0f);
        // The offset and the part take the same quarter turn, so each strip stays square to its
        // side. A road covers 15 to 23 from the centre and reaches 23 to either side, so
        // neighbouring roads meet at the corners.
        AddPart(root, "Road", BoxMesh(), m.asphalt, turn * Vec3(0.0f, -0.085f, 19.0f), {46.0f, 0.2f, 8.0f}, {0, a, 0},
                false);
        AddPart(root, "Kerb", BoxMesh(), m.kerb, turn * Vec3(0.0f, -0.05f, 14.85f), {30.0f, 0.2f, 0.3f}, {0, a, 0},
                false);
        AddPart(root, "Pavement", BoxMesh(), m.sidewalk, turn * Vec3(0.0f, -0.06f, 24.5f), {60.0f, 0.2f, 3.0f},
                {0, a, 0}, false);
    }
}

void Turntable(SceneObject& root, const CityMaterials& m) {
    static const engine::MeshRef disc = engine::Mesh::Cylinder(0.5f, 1.0f, 56);
    const auto rim = MakeMaterial("TurntableRim", {0.95f, 0.55f, 0.15f, 1.0f});
    const auto top = MakeMaterial("TurntableTop", {0.36f, 0.38f, 0.42f, 1.0f});
    const float d = kTurntableRadius * 2.0f;
    AddPart(root, "TurntableBase", disc, m.concrete, {0.0f, 0.06f, 0.0f}, {d + 0.5f, 0.12f, d + 0.5f});
    AddPart(root, "TurntableRim", disc, rim, {0.0f, 0.16f, 0.0f}, {d + 0.12f, 0.16f, d + 0.12f});
    // The top face lands exactly on kTurntableTop, where the vehicles stand: 0.21 + 0.04 = 0.25.
    // The rim's top is at 0.24, just below it, and shows as a ring because it is 0.12 wider.
    AddPart(root, "Turntable", disc, top, {0.0f, showroom::kTurntableTop - 0.04f, 0.0f}, {d, 0.08f, d});
}

// Buildings round the plaza in the city's facade colours, and trees on the lawn's edge.
void Backdrop(SceneObject& root, const CityMaterials& m) {
    SceneObject& city = root.CreateChild("Backdrop");
    constexpr std::array<float, 16> heights{18, 26, 14, 32, 22, 16, 28, 20, 24, 15, 30, 19, 27, 17, 23, 21};
    // Buildings stand 22.5 degrees apart at distances cycling through 34, 38 and 42, so the ring
    // looks uneven. Number 4, for example, is at 90 degrees, distance 38 and height 22. Window
    // rows start at 3 and step by 3.2 while below the height less 1.5: a height of 18 gives five,
    // the last at 15.8.
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const float a = static_cast<float>(i) * 360.0f / static_cast<float>(heights.size());
        const float r = 34.0f + static_cast<float>(i % 3) * 4.0f;
        const engine::Quat turn = engine::EulerDegrees(0.0f, a, 0.0f);
        const Vec3 at = turn * Vec3(0.0f, heights[i] * 0.5f, r);
        // Facades repeat when there are fewer materials than buildings; the list needs at least
        // one entry, since the remainder by zero is undefined.
        AddPart(city, "Building", BoxMesh(), m.buildings[i % m.buildings.size()], at, {13.0f, heights[i], 10.0f},
                {0, a, 0});
        AddPart(city, "Roof", BoxMesh(), m.roof, turn * Vec3(0.0f, heights[i] + 0.3f, r), {13.4f, 0.6f, 10.4f}, {0, a, 0});
        // Rows of windows on the side facing the plaza.
        for (float y = 3.0f; y < heights[i] - 1.5f; y += 3.2f)
            AddPart(city, "Windows", BoxMesh(), m.windowDark, turn * Vec3(0.0f, y, r - 5.02f), {11.0f, 1.2f, 0.05f},
                    {0, a, 0}, false);
    }
    for (int i = 0; i < 10; ++i) {
        const float a = 18.0f + static_cast<float>(i) * 36.0f;
        const engine::Quat turn = engine::EulerDegrees(0.0f, a, 0.0f);
        const float r = 12.5f;
        AddPart(city, "Trunk", CylinderMesh(), m.trunk, turn * Vec3(0.0f, 1.0f, r), {0.26f, 2.0f, 0.26f});
        // The crown spans 1.7 to 3.7 and the trunk ends at 2.0, so they overlap and no gap shows.
        // Odd trees get the lighter material name, even ones leavesDark.
        AddPart(city, "Leaves", SphereMesh(), i % 2 ? m.leaves : m.leavesDark, turn * Vec3(0.0f, 2.7f, r),
                {2.2f, 2.0f, 2.2f});
    }
}

void Sun(SceneObject& root) {
    SceneObject& sun = root.CreateChild("Sun");
    sun.transform.SetRotation(engine::EulerDegrees(50.0f, 35.0f, 0.0f));
    sun.AddComponent<engine::Light>(engine::LightDesc{
        .type = engine::LightType::Directional, .color = {1.0f, 0.96f, 0.88f, 1.0f}, .intensity = 1.1f, .shadows = true});
}

engine::Ref<SceneObject> Vehicle(SceneObject& root, std::size_t index, const TaxiModel& model) {
    SceneObject& vehicle = root.CreateChild("ShowroomVehicle" + std::to_string(index));
    vehicle.transform.SetLocalPosition({0.0f, showroom::kTurntableTop, 0.0f});
    // The model's length runs along its local Z; this quarter turn points its front along +X. The
    // light and the taxi are children, so their offsets below are in the turned frame.
    vehicle.transform.SetLocalRotation(engine::EulerDegrees(0.0f, 90.0f, 0.0f));
    // A soft light over the front of the model, shown with it.
    SceneObject& light = vehicle.CreateChild("KeyLight");
    light.transform.SetLocalPosition({1.5f, 2.8f, 2.2f});
    light.AddComponent<engine::Light>(
        engine::LightDesc{.type = engine::LightType::Point, .color = {1.0f, 0.95f, 0.85f, 1.0f}, .intensity = 0.35f, .range = 6.0f});
    SceneObject& taxi = vehicle.CreateChild("Taxi" + model.name);
    // The ground offset raises the model by its own amount so that it stands on the turntable. The
    // taxi must stay the second child, after the light, as the stage's users find both by
    // position.
    taxi.transform.SetLocalPosition({0.0f, TaxiGroundOffset(model), -kTaxiCentre});
    BuildTaxiModel(taxi, model);
    vehicle.SetActive(false);
    return vehicle;
}

engine::Ref<SceneObject> Camera(SceneObject& root) {
    SceneObject& target = root.CreateChild("ShowroomTarget");
    target.transform.SetLocalPosition({0.0f, showroom::kTurntableTop + showroom::kTargetHeight, 0.0f});
    SceneObject& cam = root.CreateChild("ShowroomCamera");
    // Straight behind the target to start with; the opening glide swings it to the main view.
    cam.transform.SetPosition(target.transform.Position() - Vec3(0.0f, 0.0f, 5.0f));
    auto& camera = cam.AddComponent<engine::Camera>(engine::CameraDesc{
        .fieldOfView = showroom::kFieldOfView, .nearClip = 0.1f, .farClip = 400.0f});
    camera.backgroundColor = SkyColour(CityLook::Day);
    auto& rotate = cam.AddComponent<game::CameraRotate>();
    rotate.targetObject = target;
    // A drag never takes it under the turntable, nor straight over the roof.
    rotate.yMinLimit = showroom::kLowestPitch;
    rotate.yMaxLimit = showroom::kHighestPitch;
    return cam;
}

engine::Ref<SceneObject> DragArea(engine::SceneObject& uiCanvas, const engine::Ref<game::CameraRotate>& rotate) {
    SceneObject& area = uiCanvas.CreateChild("ShowroomDragArea");
    // First among its siblings, the area lies beneath the controls and gets only the drags they
    // leave.
    area.transform.SetSiblingIndex(0);
    area.AddComponent<engine::RectTransform>().StretchToParent();
    area.AddComponent<engine::Image>().color = Vec4(0.0f);  // unseen, but it takes the finger
    auto& trigger = area.AddComponent<engine::EventTrigger>();
    // The area and the camera hang from different parents and can end at different times, so each
    // handler holds its own Ref and ignores the drag when it is empty.
    trigger.onBeginDrag.push_back([rotate](const engine::PointerEventData&) {
        if (rotate) rotate->OnBeginDrag();
    });
    trigger.onDrag.push_back([rotate](const engine::PointerEventData&) {
        if (rotate) rotate->OnDrag();
    });
    trigger.onEndDrag.push_back([rotate](const engine::PointerEventData&) {
        if (rotate) rotate->OnEndrag();
    });
    return area;
}

}  // namespace

ShowroomStage BuildShowroomStage(engine::SceneObject& uiCanvas) {
    SetDaySky();
    const CityMaterials materials = MakeCityMaterials(CityLook::Day);
    SceneObject& root = SceneObject::Create("ShowroomStage");
    Plaza(root, materials);
    Turntable(root, materials);
    Backdrop(root, materials);
    Sun(root);

    ShowroomStage stage;
    stage.root = root;
    const std::vector<TaxiModel>& models = TaxiModels();
    // The position in the list is the vehicle number, so the order of TaxiModels() must be kept.
    for (std::size_t i = 0; i < models.size(); ++i) stage.vehicles.push_back(Vehicle(root, i, models[i]));
    stage.camera = Camera(root);
    stage.dragArea = DragArea(uiCanvas, stage.camera->GetComponent<game::CameraRotate>());
    return stage;
}

}  // namespace content
