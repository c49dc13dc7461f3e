#include "content/traffic/TrafficSignals.h"

#include <cmath>
#include <string>

#include "content/templates/ModelParts.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "game/world/SignalCrossing.h"
#include "game/world/SignalScript.h"
#include "game/world/TrafficLight.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kPoleHeight = 3.2f;  // metres
constexpr float kCrossingDepth = 2.5f;
constexpr int kSignalEvery = 3;      // one unsignalised junction in this many gets a stand-alone signal

struct SignalLook {
    engine::MaterialRef pole, housing, red, yellow, green, lens, stopBar;
};

SignalLook MakeLook(CityLook look) {
    // Lamps glow more at night, when nothing else is bright.
    const float glow = look == CityLook::Night ? 1.0f : 0.7f;
    return {MakeMaterial("SignalPole", {0.22f, 0.23f, 0.25f, 1.0f}),
            MakeMaterial("SignalHousing", {0.08f, 0.08f, 0.09f, 1.0f}),
            MakeMaterial("SignalRed", {1.0f, 0.1f, 0.08f, 1.0f}, {glow, 0.05f, 0.03f, 1.0f}),
            MakeMaterial("SignalYellow", {1.0f, 0.8f, 0.1f, 1.0f}, {glow, 0.6f * glow, 0.05f, 1.0f}),
            MakeMaterial("SignalGreen", {0.1f, 1.0f, 0.35f, 1.0f}, {0.05f, glow, 0.25f * glow, 1.0f}),
            MakeMaterial("SignalLens", {0.16f, 0.16f, 0.15f, 1.0f}),
            MakeMaterial("SignalStopBar", {0.85f, 0.08f, 0.06f, 1.0f}, {0.5f, 0.03f, 0.02f, 1.0f})};
}

struct Lamps {
    SceneObject *red, *yellow, *green;
};

// A pole on the kerb at `foot` whose lamp head faces `facing` (the oncoming traffic), its
// lamps off until the signal's component switches them.
Lamps Pole(SceneObject& o, Vec3 foot, Vec3 facing, const SignalLook& l) {
    o.transform.SetPosition(foot);
    o.transform.SetRotation(engine::EulerDegrees(0.0f, YawOf(facing), 0.0f));
    AddPart(o, "Pole", CylinderMesh(), l.pole, {0.0f, kPoleHeight * 0.5f, 0.0f}, {0.14f, kPoleHeight, 0.14f});
    AddPart(o, "Housing", BoxMesh(), l.housing, {0.0f, kPoleHeight + 0.45f, 0.0f}, {0.38f, 1.05f, 0.28f});
    Lamps out{};
    const engine::MaterialRef* colours[3] = {&l.red, &l.yellow, &l.green};
    SceneObject** slots[3] = {&out.red, &out.yellow, &out.green};
    const char* names[3] = {"Red", "Yellow", "Green"};
    for (int k = 0; k < 3; ++k) {
        const float y = kPoleHeight + 0.78f - 0.32f * static_cast<float>(k);
        AddPart(o, "Lens", SphereMesh(), l.lens, {0.0f, y, 0.13f}, {0.22f, 0.22f, 0.06f}, Vec3(0.0f), false);
        SceneObject& lamp = AddPart(o, names[k], SphereMesh(), *colours[k], {0.0f, y, 0.15f}, {0.24f, 0.24f, 0.07f},
                                    Vec3(0.0f), false);
        lamp.SetActive(false);
        *slots[k] = &lamp;
    }
    return out;
}

// The foot of the pole for the lane that waits at `stop`: on the kerb to its right, at the stop line.
Vec3 KerbBeside(const CityLayout& l, Vec3 stop, Heading heading) {
    const Vec3 right = HeadingDirection(static_cast<Heading>((static_cast<int>(heading) + 1) % 4));
    return stop + right * (l.desc.roadWidth * 0.25f + 0.6f) + Vec3(0.0f, l.desc.kerbHeight, 0.0f);
}

void JunctionLight(SceneObject& parent, const TrafficNetworkObjects::Approach& a, const CityLayout& l,
                   const SignalLook& look, int index) {
    SceneObject& o = parent.CreateChild("JunctionLight_" + std::to_string(index));
    const Vec3 stop = a.stopNode->transform.Position();
    const Vec3 ahead = HeadingDirection(a.heading);
    const Lamps lamps = Pole(o, KerbBeside(l, stop, a.heading), -ahead, look);
    // A bar across the lane at the stop line, shown on red.
    SceneObject& bar = AddPart(o, "StopLine", BoxMesh(), look.stopBar, Vec3(0.0f), Vec3(1.0f), Vec3(0.0f), false);
    bar.transform.SetPosition(stop + Vec3(0.0f, 0.02f, 0.0f));
    bar.transform.SetRotation(engine::EulerDegrees(0.0f, YawOf(ahead), 0.0f));
    bar.transform.SetLocalScale({l.desc.roadWidth * 0.5f - 0.2f, 0.03f, 0.4f});
    bar.SetActive(false);
    auto& light = o.AddComponent<game::TrafficLight>();
    light.currentNode = a.stopNode;
    light.redLight = *lamps.red;
    light.yellowLight = *lamps.yellow;
    light.greenLight = *lamps.green;
    light.SignalCube = bar;
}

void StandAloneSignal(SceneObject& parent, const TrafficNetworkObjects::Junction& j,
                      const TrafficNetworkObjects::Approach& a, const CityLayout& l, const SignalLook& look,
                      int index) {
    SceneObject& o = parent.CreateChild("Signal_" + std::to_string(index));
    const Vec3 stop = a.stopNode->transform.Position();
    const Vec3 ahead = HeadingDirection(a.heading);
    const Lamps lamps = Pole(o, KerbBeside(l, stop, a.heading), -ahead, look);
    const float rw = l.desc.roadWidth;
    // The zebra crossing lies between the stop line and the junction; both volumes cover it,
    // in the pole's frame (+Z toward the oncoming traffic, +X to its right: across the street).
    const float toCrossing = glm::dot(j.centre - stop, ahead) - (rw * 0.5f + 1.5f);
    const float lane = rw * 0.25f + 0.6f;
    // The signal's own volume spans the whole street: it only tells that the player passed.
    o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
        .size = {rw, 3.0f, kCrossingDepth}, .center = {lane + rw * 0.25f, 1.5f, -toCrossing}, .isTrigger = true});
    o.SetLayer(kZoneLayer);
    // The red-light volume covers the lane leading into the junction only.
    SceneObject& trigger = o.CreateChild("RedLightTrigger");
    trigger.SetLayer(kZoneLayer);
    trigger.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
        .size = {rw * 0.5f, 3.0f, kCrossingDepth}, .center = {lane, 1.5f, -toCrossing}, .isTrigger = true});
    trigger.AddComponent<game::SignalCrossing>();
    trigger.SetActive(false);
    auto& signal = o.AddComponent<game::SignalScript>();
    signal.Red = *lamps.red;
    signal.Yellow = *lamps.yellow;
    signal.Green = *lamps.green;
    signal.SignalTrigger = trigger;
}

}  // namespace

TrafficSignalCounts BuildTrafficSignals(SceneObject& signalsRoot, const TrafficNetworkObjects& network,
                                        const CityLayout& layout, CityLook look) {
    const SignalLook l = MakeLook(look);
    TrafficSignalCounts counts;
    SceneObject& lights = signalsRoot.CreateChild("JunctionLights");
    SceneObject& signals = signalsRoot.CreateChild("CrossingSignals");
    int unsignalised = 0;
    for (const TrafficNetworkObjects::Junction& j : network.junctions) {
        if (j.signalised) {
            for (const TrafficNetworkObjects::Approach& a : j.approaches)
                JunctionLight(lights, a, layout, l, counts.junctionLights++);
            continue;
        }
        // Inner junctions only: the ring road's corners and ends carry no crossing signals.
        const bool inner = std::abs(j.centre.x) < layout.paved.x1 - layout.desc.pitch * 0.5f &&
                           std::abs(j.centre.z) < layout.paved.z1 - layout.desc.pitch * 0.5f;
        if (!inner || j.approaches.empty() || unsignalised++ % kSignalEvery != 0) continue;
        const auto& a = j.approaches[static_cast<std::size_t>(counts.signals) % j.approaches.size()];
        StandAloneSignal(signals, j, a, layout, l, counts.signals++);
    }
    return counts;
}

}  // namespace content
