/*
 * Builds a small test world and an interface panel that acts on it. BuildWorld creates the camera,
 * lights, shapes, line and particles and returns the point light's object, which BuildPanel then
 * ties to a button that switches it on and off. The panel's slider drives the round dial beside it
 * through a listener. Both callbacks hold Refs and check them on each call, because they run long
 * after the building functions have returned.
 */
#include "content/scenes/RenderDemoScene.h"

#include <memory>

#include "content/ui/UiBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Makes a new material on each call, so changing one shape's material leaves the others alone. The
// default emission is black and adds no glow; only the bulb passes another.
engine::MaterialRef Paint(const char* name, Vec4 color, const char* texture = "", Vec4 emission = Vec4(0, 0, 0, 1)) {
    return std::make_shared<engine::Material>(
        engine::Material{.name = name, .color = color, .emission = emission, .texture = texture});
}

// The position is the middle of the mesh, so a shape stands on the ground at half its height: the
// 1.5 box is placed at 0.75, the 2.0 cylinder at 1.0. The object is returned for settings the
// arguments don't cover, as the bulb needs.
engine::SceneObject& Shape(const char* name, engine::MeshRef mesh, engine::MaterialRef material, Vec3 position,
                           bool isStatic) {
    engine::SceneObject& o = engine::SceneObject::Create(name);
    o.transform.SetPosition(position);
    o.AddComponent<engine::MeshFilter>(std::move(mesh));
    o.AddComponent<engine::Renderer>(engine::RendererDesc{.material = std::move(material), .isStatic = isStatic});
    return o;
}

// The point light, for the panel's button.
engine::SceneObject& BuildWorld() {
    engine::SceneObject& camera = engine::SceneObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform.SetPosition(Vec3(0.0f, 4.5f, -11.0f));
    // Looks along +Z, tipped 18 degrees down: over the 11 units to the origin the view drops about
    // 3.6, from 4.5 to 0.9, which keeps the shapes near the middle of the picture.
    camera.transform.SetRotation(engine::EulerDegrees(18.0f, 0.0f, 0.0f));
    camera.AddComponent<engine::Camera>(engine::CameraDesc{.fieldOfView = 55.0f, .farClip = 400.0f});

    engine::SceneObject& sun = engine::SceneObject::Create("Sun");
    sun.transform.SetRotation(engine::EulerDegrees(50.0f, -35.0f, 0.0f));
    sun.AddComponent<engine::Light>(engine::LightDesc{
        .type = engine::LightType::Directional, .color = Vec4(1.0f, 0.96f, 0.88f, 1.0f), .intensity = 1.0f,
        .shadows = true});

    Shape("Ground", engine::Mesh::Plane(60.0f, 60.0f, 6), Paint("Grass", Vec4(0.42f, 0.62f, 0.36f, 1.0f), "grid"),
          Vec3(0.0f), true);
    Shape("Road", engine::Mesh::Box(Vec3(4.0f, 0.05f, 60.0f)), Paint("Asphalt", Vec4(0.3f, 0.3f, 0.32f, 1.0f)),
          Vec3(-6.0f, 0.025f, 0.0f), true);
    Shape("Red Box", engine::Mesh::Box(Vec3(1.5f)), Paint("Red", Vec4(0.85f, 0.15f, 0.12f, 1.0f)),
          Vec3(-2.0f, 0.75f, 0.0f), false);
    Shape("Sphere", engine::Mesh::Sphere(0.8f, 24, 16), Paint("Blue", Vec4(0.2f, 0.4f, 0.9f, 1.0f)),
          Vec3(0.5f, 0.8f, 1.5f), false);
    Shape("Cylinder", engine::Mesh::Cylinder(0.5f, 2.0f, 20), Paint("Yellow", Vec4(0.95f, 0.8f, 0.2f, 1.0f)),
          Vec3(2.5f, 1.0f, -0.5f), true);
    Shape("Capsule", engine::Mesh::Capsule(0.4f, 1.8f, 16), Paint("Checker", Vec4(1.0f), "checker"),
          Vec3(4.0f, 0.9f, 2.0f), false);
    Shape("Lamp Post", engine::Mesh::Cylinder(0.08f, 3.0f, 8), Paint("Steel", Vec4(0.5f, 0.5f, 0.55f, 1.0f)),
          Vec3(1.0f, 1.5f, -3.0f), true);
    // The bulb is only a glowing ball, and the light is a separate object, so switching the lamp
    // off leaves the ball glowing.
    Shape("Lamp", engine::Mesh::Sphere(0.2f, 12, 8),
          Paint("Bulb", Vec4(1.0f, 0.8f, 0.5f, 1.0f), "", Vec4(1.0f, 0.7f, 0.3f, 1.0f)), Vec3(1.0f, 3.1f, -3.0f),
          false)
        .GetComponent<engine::Renderer>()
        ->castShadows = false;

    engine::SceneObject& lamp = engine::SceneObject::Create("Point Light");
    // Just under the bulb, whose lowest point is 3.1 - 0.2 = 2.9, so the light starts outside the
    // ball.
    lamp.transform.SetPosition(Vec3(1.0f, 2.8f, -3.0f));
    lamp.AddComponent<engine::Light>(engine::LightDesc{
        .type = engine::LightType::Point, .color = Vec4(1.0f, 0.65f, 0.3f, 1.0f), .intensity = 2.0f, .range = 7.0f});

    engine::SceneObject& route = engine::SceneObject::Create("Route Line");
    // The points lie at 0.1, clear of the road's top at 0.05, so the line and the road don't fight
    // for the same depth.
    route.AddComponent<engine::LineRenderer>(engine::LineRendererDesc{
        .positions = {Vec3(-6.0f, 0.1f, -8.0f), Vec3(-6.0f, 0.1f, 0.0f), Vec3(-3.0f, 0.1f, 4.0f), Vec3(3.0f, 0.1f, 6.0f)},
        .startWidth = 0.5f, .endWidth = 0.3f, .startColor = Vec4(0.1f, 0.8f, 1.0f, 0.9f),
        .endColor = Vec4(0.2f, 1.0f, 0.4f, 0.9f)});

    engine::SceneObject& sparks = engine::SceneObject::Create("Sparks");
    sparks.transform.SetPosition(Vec3(-3.5f, 0.2f, 3.0f));
    sparks.transform.SetRotation(engine::EulerDegrees(-90.0f, 0.0f, 0.0f));  // +Z up: they rise
    // At 40 a second for 1.6 seconds, about 64 sparks are alive at once, well under the limit of
    // 200; a rate or lifetime some three times larger would reach it.
    sparks.AddComponent<engine::ParticleSystem>(engine::ParticleSystemDesc{
        .startLifetime = 1.6f, .startSpeed = 3.0f, .startSize = 0.25f, .startColor = Vec4(1.0f, 0.55f, 0.1f, 0.9f),
        .emissionRate = 40.0f, .maxParticles = 200, .coneAngle = 20.0f, .gravityModifier = 0.3f,
        .simulationSpace = engine::ParticleSpace::World, .seed = 90});
    return lamp;
}

void BuildPanel(engine::SceneObject& lamp) {
    engine::SceneObject& canvas = MakeCanvas("Canvas");
    engine::SceneObject& panel = canvas.CreateChild("Panel");
    panel.AddComponent<engine::RectTransform>().Place(Vec2(0.0f, 1.0f), Vec2(360.0f, 300.0f), Vec2(24.0f, -24.0f));
    panel.AddComponent<engine::Image>().color = Vec4(0.08f, 0.1f, 0.14f, 0.75f);

    MakeLabel(panel, "Title", "Render demo", 30, Vec2(0.5f, 0.88f), Vec2(320.0f, 44.0f));

    engine::SceneObject& dial = panel.CreateChild("Dial");
    auto& dialRect = dial.AddComponent<engine::RectTransform>();
    // On the 360 wide panel the dial is centred at 79 and ends at 129, while the slider, centred
    // at 238, begins at 148; widening either by much makes them overlap.
    dialRect.Place(Vec2(0.22f, 0.5f), Vec2(100.0f, 100.0f));
    dialRect.pivot = Vec2(0.5f);
    auto& fill = dial.AddComponent<engine::Image>("disc");
    fill.color = Vec4(0.3f, 0.85f, 0.4f, 1.0f);
    fill.type = engine::ImageType::Filled;
    fill.fillMethod = engine::FillMethod::Radial360;
    fill.fillOrigin = 2;
    fill.SetFillAmount(0.65f);

    engine::SceneObject& slider = panel.CreateChild("Slider");
    auto& sliderRect = slider.AddComponent<engine::RectTransform>();
    sliderRect.Place(Vec2(0.66f, 0.5f), Vec2(180.0f, 24.0f));
    sliderRect.pivot = Vec2(0.5f);
    slider.AddComponent<engine::Image>().color = Vec4(0.25f, 0.27f, 0.32f, 1.0f);
    engine::SceneObject& fillArea = slider.CreateChild("Fill");
    auto& fillRect = fillArea.AddComponent<engine::RectTransform>();
    fillArea.AddComponent<engine::Image>().color = Vec4(0.3f, 0.85f, 0.4f, 1.0f);
    engine::SceneObject& handle = slider.CreateChild("Handle");
    auto& handleRect = handle.AddComponent<engine::RectTransform>();
    handleRect.sizeDelta = Vec2(16.0f, 8.0f);
    handle.AddComponent<engine::Image>().color = Vec4(0.95f);
    auto& control = slider.AddComponent<engine::Slider>();
    control.fillRect = &fillRect;
    control.handleRect = &handleRect;
    // Set without notifying, so the dial does not follow this call; its own starting fill of 0.65
    // has to be kept equal to this value by hand.
    control.SetValueWithoutNotify(0.65f);
    engine::Ref<engine::Image> dialRef(&fill);
    control.onValueChanged.AddListener([dialRef](float value) {
        if (engine::Image* image = dialRef.Get()) image->SetFillAmount(value);
    });

    engine::Ref<engine::SceneObject> lampRef(&lamp);
    MakeButton(panel, "Lamp Button", "Lamp", Vec2(0.5f, 0.14f), Vec2(200.0f, 56.0f), [lampRef] {
        // Flips the object's own active flag, so the same button brings the lamp back after
        // switching it off.
        if (engine::SceneObject* light = lampRef.Get()) light->SetActive(!light->ActiveSelf());
    });
}

}  // namespace

engine::SceneDesc RenderDemoSceneDesc() {
    return {.name = "RenderDemo", .buildIndex = 90, .build = [](engine::Scene&) {
                // BuildWorld runs first, as its result is BuildPanel's argument.
                BuildPanel(BuildWorld());
            }};
}

}  // namespace content
