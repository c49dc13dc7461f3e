/*
 * Builds the stunt level's course, one road running along +Z from the start to the finish above a
 * valley, and returns handles to the pieces other code has to show, move or switch.
 * BuildStuntTrack makes one set of paints, lays the scenery under the root, then puts road,
 * pickups, triggers and markers on a child object, roughly in driving order. The small builders
 * before it work in metres, with y = 0 at the surface of the flat road. The start gate, arrows and
 * fireworks begin hidden and the boom begins still, until a holder of their handle changes that.
 */
#include "content/stunt/StuntTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/sound/ClipLibrary.h"
#include "content/templates/ModelParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/cameras/Rotate.h"
#include "game/cameras/StartCamScript.h"
#include "game/vehicle/VehicleNitro1.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

// Kerbs, end walls and the full-width triggers follow this value. The arch posts at 5.2 m and the
// 8 m boom are fixed numbers and would have to be changed by hand.
constexpr float kWidth = 9.0f;      // road width, metres
constexpr float kDeck = 0.8f;       // road deck thickness
constexpr float kValley = -16.0f;   // the valley floor under the track
// Lies between the road and the valley floor, so a falling vehicle meets the trigger before it
// reaches the ground at -16.
constexpr float kFallPlane = -7.0f; // the fall-off plane

// The boom after the pick-up box: enabled, it swings up out of the way over 1.5 s.
class BoomLift : public engine::Behaviour {
public:
    void Update() override {
        // At 60 degrees a second the cap of 85 is reached after about 1.4 s. From then on each
        // update sets the same angle again.
        angle_ = std::min(angle_ + 60.0f * engine::Time::DeltaTime(), 85.0f);
        Object().transform.SetLocalRotation(engine::EulerDegrees(0.0f, 0.0f, angle_));
    }

private:
    float angle_ = 0.0f;
};

struct Paints {
    engine::MaterialRef road, line, kerbRed, kerbWhite, pillar, grass, rock, coin, nitro, pad, arrow, gate, box, boom,
        water, tree, leaf, flag, finish, checkpoint;
};

Paints MakePaints() {
    // The values fill the fields by position, so the order here must be that of the struct. All
    // have the same type, so a swap would compile and only show as wrong colours. The second
    // colour, where given, belongs to the pieces meant to stand out, such as coins and pads.
    return {MakeMaterial("StuntRoad", {0.23f, 0.24f, 0.27f, 1.0f}),
            MakeMaterial("StuntLine", {0.95f, 0.92f, 0.8f, 1.0f}),
            MakeMaterial("KerbRed", {0.82f, 0.14f, 0.12f, 1.0f}),
            MakeMaterial("KerbWhite", {0.94f, 0.94f, 0.94f, 1.0f}),
            MakeMaterial("Pillar", {0.62f, 0.6f, 0.57f, 1.0f}),
            MakeMaterial("Valley", {0.36f, 0.58f, 0.3f, 1.0f}),
            MakeMaterial("Rock", {0.5f, 0.45f, 0.4f, 1.0f}),
            MakeMaterial("Coin", {1.0f, 0.8f, 0.15f, 1.0f}, {0.45f, 0.33f, 0.02f, 1.0f}),
            MakeMaterial("NitroCan", {0.15f, 0.55f, 1.0f, 1.0f}, {0.05f, 0.3f, 0.7f, 1.0f}),
            MakeMaterial("BoostPad", {0.1f, 0.1f, 0.12f, 1.0f}),
            MakeMaterial("BoostArrow", {0.2f, 0.95f, 1.0f, 1.0f}, {0.1f, 0.7f, 0.8f, 1.0f}),
            MakeMaterial("Gate", {0.15f, 0.17f, 0.22f, 1.0f}),
            MakeMaterial("PickBox", {0.2f, 0.85f, 0.35f, 1.0f}, {0.05f, 0.4f, 0.12f, 1.0f}),
            MakeMaterial("Boom", {0.95f, 0.75f, 0.1f, 1.0f}),
            MakeMaterial("River", {0.2f, 0.45f, 0.7f, 1.0f}),
            MakeMaterial("Trunk", {0.4f, 0.27f, 0.15f, 1.0f}),
            MakeMaterial("Leaves", {0.2f, 0.5f, 0.22f, 1.0f}),
            MakeMaterial("Flag", {0.95f, 0.55f, 0.15f, 1.0f}),
            MakeMaterial("Chequer", {0.96f, 0.96f, 0.96f, 1.0f}),
            MakeMaterial("Checkpoint", {0.25f, 0.6f, 1.0f, 1.0f}, {0.1f, 0.3f, 0.6f, 1.0f})};
}

// Makes a box that is both drawn and solid. Its size is set as the object's scale, and the
// position is that of its centre, so a box standing on the road needs y at half its height.
SceneObject& Solid(SceneObject& parent, const char* name, const engine::MaterialRef& material, Vec3 at, Vec3 size,
                   Vec3 euler = Vec3(0.0f), bool isStatic = true) {
    SceneObject& o = parent.CreateChild(name);
    o.transform.SetLocalPosition(at);
    o.transform.SetLocalRotation(engine::EulerDegrees(euler));
    o.AddComponent<engine::MeshFilter>(BoxMesh());
    o.AddComponent<engine::Renderer>(engine::RendererDesc{.material = material, .isStatic = isStatic});
    o.transform.SetLocalScale(size);
    o.AddComponent<engine::BoxCollider>();
    return o;
}

// An invisible volume. Unlike Solid, it gives the size to the collider and leaves the object's
// scale alone.
SceneObject& Trigger(SceneObject& parent, const char* name, const char* tag, Vec3 at, Vec3 size) {
    SceneObject& o = parent.CreateChild(name);
    o.SetTag(tag);
    o.transform.SetLocalPosition(at);
    o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = size, .isTrigger = true});
    return o;
}

// A stretch of road from (z0, h0) to (z1, h1) at the top of its deck, with kerbs each side.
void Road(SceneObject& track, const Paints& p, float z0, float h0, float z1, float h1, bool kerbs = true) {
    // Needs z1 greater than z0. For the climb from (70, 0) to (95, 4), dz is 25 and dh is 4, which
    // gives a length of 25.3 m and a pitch of -9.1 degrees; the sign is negative because a
    // positive turn about X would dip the far end.
    const float dz = z1 - z0, dh = h1 - h0;
    const float length = std::sqrt(dz * dz + dh * dh);
    const float pitch = -std::atan2(dh, dz) * 57.29578f;
    const engine::Quat tilt = engine::EulerDegrees(pitch, 0.0f, 0.0f);
    const Vec3 mid(0.0f, (h0 + h1) * 0.5f, (z0 + z1) * 0.5f);
    // Half the deck's thickness, measured along the tilted normal. Without it the given heights
    // would run through the middle of the deck instead of along its surface.
    const Vec3 down = tilt * Vec3(0.0f, -kDeck * 0.5f, 0.0f);
    Solid(track, "Road", p.road, mid + down, {kWidth, kDeck, length}, {pitch, 0, 0});
    // The centre line, dashed.
    const int dashes = static_cast<int>(length / 6.0f);
    // One dash for each whole 6 m, the first centred 3 m in. A length of 25.3 m gets four and
    // leaves the rest bare, and a stretch under 6 m gets none. The 0.01 m lift is half a dash's
    // thickness, so it rests on the surface.
    for (int i = 0; i < dashes; ++i) {
        const Vec3 at = mid + tilt * Vec3(0.0f, 0.01f, -length * 0.5f + 3.0f + 6.0f * static_cast<float>(i));
        AddPart(track, "Dash", BoxMesh(), p.line, at, {0.22f, 0.02f, 2.4f}, {pitch, 0, 0}, false);
    }
    // Returns before the pillars too, so a stretch without kerbs also stands without supports.
    if (!kerbs) return;
    // Kerbs in red and white blocks keep the vehicle on the deck.
    const int blocks = std::max(1, static_cast<int>(length / 3.0f));
    // The blocks are stretched to fill the length exactly: 25.3 m holds eight blocks of about 3.16
    // m. The minimum of one keeps a very short stretch from dividing by zero.
    const float block = length / static_cast<float>(blocks);
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < blocks; ++i) {
            // The centre at 4.3 m puts the kerb's outer face on the road's edge at 4.5 m, leaving
            // 8.2 m to drive on. Its height of 0.3 m is half the kerb's own.
            const Vec3 at = mid + tilt * Vec3(side * (kWidth * 0.5f - 0.2f), 0.3f, -length * 0.5f + block * (static_cast<float>(i) + 0.5f));
            Solid(track, "Kerb", i % 2 ? p.kerbWhite : p.kerbRed, at, {0.4f, 0.6f, block}, {pitch, 0, 0});
        }
    }
    // Pillars down to the valley.
    for (float z = z0 + 6.0f; z < z1 - 2.0f; z += 14.0f) {
        // The underside of the deck at this z. On the climb at z = 76 it is 0 + 4 * 6 / 25 - 0.8 =
        // 0.16, so the pillar is 16.16 m tall from the floor at -16.
        const float h = h0 + dh * (z - z0) / dz - kDeck;
        const float height = h - kValley;
        for (float side : {-1.0f, 1.0f})
            AddPart(track, "Pillar", BoxMesh(), p.pillar, {side * 3.0f, kValley + height * 0.5f, z}, {0.9f, height, 0.9f});
    }
}

void Coin(SceneObject& track, const Paints& p, Vec3 at) {
    SceneObject& coin = track.CreateChild("Coin");
    coin.SetTag("coin");
    coin.transform.SetLocalPosition(at);
    coin.AddComponent<engine::SphereCollider>(engine::SphereColliderDesc{.radius = 0.9f, .isTrigger = true});
    // Tipped by 90 degrees so the coin stands on its edge and shows its flat face along the road.
    AddPart(coin, "Face", CylinderMesh(), p.coin, Vec3(0.0f), {0.8f, 0.12f, 0.8f}, {90, 0, 0}, false);
    coin.AddComponent<game::Rotate>();
}

void CoinLine(SceneObject& track, const Paints& p, float z0, float z1, float x, float h, int count) {
    for (int i = 0; i < count; ++i) {
        // Both ends get a coin: five from 14 to 34 stand 5 m apart. A single coin goes at z0,
        // which avoids dividing zero by zero.
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        Coin(track, p, {x, h, z0 + (z1 - z0) * t});
    }
}

void NitroCan(SceneObject& track, const Paints& p, Vec3 at) {
    SceneObject& can = track.CreateChild("NitroPickup");
    can.SetTag("Nitor");
    can.transform.SetLocalPosition(at);
    can.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {1.6f, 2.0f, 1.6f}, .isTrigger = true});
    SceneObject& body = can.CreateChild("Can");
    AddPart(body, "Tank", CylinderMesh(), p.nitro, Vec3(0.0f), {0.6f, 1.0f, 0.6f}, Vec3(0.0f), false);
    AddPart(body, "Cap", CylinderMesh(), p.line, {0.0f, 0.58f, 0.0f}, {0.3f, 0.16f, 0.3f}, Vec3(0.0f), false);
    // The spin is put on the inner body, so the trigger box on the parent keeps its place and
    // direction.
    body.AddComponent<game::Rotate>();
}

// An arch over the road: two posts and a beam, with a banner colour.
SceneObject& Arch(SceneObject& track, const Paints& p, const char* name, float z, float h, const engine::MaterialRef& banner) {
    SceneObject& arch = track.CreateChild(name);
    arch.transform.SetLocalPosition({0.0f, h, z});
    // The posts' inner faces are at 4.95 m, clear of the road's edge at 4.5 m. The banner's lower
    // edge hangs 4.7 m above the given height, which is the room a vehicle has beneath it.
    for (float side : {-1.0f, 1.0f}) AddPart(arch, "Post", BoxMesh(), p.gate, {side * 5.2f, 3.0f, 0.0f}, {0.5f, 6.0f, 0.5f});
    AddPart(arch, "Beam", BoxMesh(), p.gate, {0.0f, 6.1f, 0.0f}, {11.0f, 0.7f, 0.6f});
    AddPart(arch, "Banner", BoxMesh(), banner, {0.0f, 5.2f, 0.0f}, {9.6f, 1.0f, 0.1f}, Vec3(0.0f), false);
    return arch;
}

void Scenery(SceneObject& root, const Paints& p) {
    // One metre thick and centred half a metre down, so its top is exactly at kValley.
    AddPart(root, "Valley", BoxMesh(), p.grass, {0.0f, kValley - 0.5f, 200.0f}, {700.0f, 1.0f, 900.0f});
    // Looked up by name, so the part above must keep the name "Valley". The collider makes it
    // ground that things can land on.
    root.transform.Find("Valley")->Object().AddComponent<engine::BoxCollider>();
    AddPart(root, "River", BoxMesh(), p.water, {0.0f, kValley + 0.02f, 141.0f}, {700.0f, 0.05f, 18.0f}, Vec3(0.0f), false);
    // Trees and rocks scattered over the valley, placed by a fixed pattern so every run looks alike.
    for (int i = 0; i < 70; ++i) {
        // Odd numbers go right and even ones left, 14 to 73 m from the centre line, well outside
        // the road. For i = 7 the remainder of 259 by 60 is 19, which gives x = 33, and z comes to
        // 331.
        const float x = (i % 2 ? 1.0f : -1.0f) * (14.0f + static_cast<float>((i * 37) % 60));
        const float z = -40.0f + static_cast<float>((i * 53) % 480);
        // The river reaches 9 m either side of z = 141, and 3 m more are kept free for the banks.
        // Skipping one moves no other, since each place depends on i alone.
        if (std::abs(z - 141.0f) < 12.0f) continue;
        const float s = 0.8f + static_cast<float>((i * 17) % 10) * 0.08f;
        if (i % 5 == 0) {
            AddPart(root, "Rock", SphereMesh(), p.rock, {x, kValley + 0.6f * s, z}, {3.0f * s, 1.8f * s, 2.4f * s});
            continue;
        }
        AddPart(root, "Trunk", CylinderMesh(), p.tree, {x, kValley + 1.5f * s, z}, {0.5f * s, 3.0f * s, 0.5f * s});
        AddPart(root, "Crown", SphereMesh(), p.leaf, {x, kValley + 4.2f * s, z}, {3.4f * s, 3.8f * s, 3.4f * s});
    }
    // Hills far off on both sides.
    for (int i = 0; i < 10; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        // The spheres are centred on the valley floor, so just the upper half shows as a hill. The
        // nearest centre is 150 m out with a half-width of 60 m, which keeps the slopes 90 m from
        // the road.
        AddPart(root, "Hill", SphereMesh(), p.grass, {side * (150.0f + 12.0f * static_cast<float>(i)), kValley, -60.0f + 60.0f * static_cast<float>(i)},
                {120.0f, 55.0f + 6.0f * static_cast<float>(i % 3), 110.0f}, Vec3(0.0f), false);
    }
}

void Fireworks(SceneObject& fireworks) {
    const Vec4 colours[] = {{1.0f, 0.4f, 0.2f, 1.0f}, {0.3f, 0.8f, 1.0f, 1.0f}, {1.0f, 0.9f, 0.3f, 1.0f}, {0.6f, 1.0f, 0.4f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject& burst = fireworks.CreateChild("Burst");
        // Four bursts at x = -6, -2, 2 and 6, at heights of 9 and 11 m in turn. Their durations
        // and seeds differ as well, so they do not look like copies.
        burst.transform.SetLocalPosition({-6.0f + 4.0f * static_cast<float>(i), 9.0f + static_cast<float>(i % 2) * 2.0f, 4.0f});
        burst.transform.SetLocalRotation(engine::EulerDegrees(-90.0f, 0.0f, 0.0f));
        burst.AddComponent<engine::ParticleSystem>(engine::ParticleSystemDesc{
            .duration = 1.2f + 0.2f * static_cast<float>(i), .startLifetime = 1.3f, .startSpeed = 8.0f, .startSize = 0.6f,
            .startColor = colours[i], .emissionRate = 0.0f, .bursts = {{0.0f, 110}}, .maxParticles = 220,
            .coneAngle = 180.0f, .gravityModifier = 0.35f, .simulationSpace = engine::ParticleSpace::World,
            .seed = static_cast<std::uint64_t>(11 + i)});
    }
    // Hidden until the finish needs it; the caller keeps the handle that turns it on.
    fireworks.SetActive(false);
}

}  // namespace

StuntTrack BuildStuntTrack() {
    const Paints p = MakePaints();
    StuntTrack out;
    SceneObject& root = SceneObject::Create("StuntTrack");
    Scenery(root, p);
    SceneObject& track = root.CreateChild("Track");

    // The run-up, the climb, the platform and the kicker.
    Road(track, p, -14.0f, 0.0f, 70.0f, 0.0f);
    // Each stretch begins at the z and height where the one before it ended, so moving an end
    // means moving the next start as well. The jump is the one place where they are meant not to
    // meet.
    Road(track, p, 70.0f, 0.0f, 95.0f, 4.0f);
    Road(track, p, 95.0f, 4.0f, 125.0f, 4.0f);
    // The surface rises to 5.6 m here and the landing slope begins at 3.6 m, so the far side lies
    // 2 m below the take-off.
    Road(track, p, 125.0f, 4.0f, stunt_track::kKickerEndZ, 5.6f, false);
    // Over the gap: the landing slope, the straight with the checkpoint, the box, the rollers, the finish.
    Road(track, p, stunt_track::kLandingZ, 3.6f, 181.0f, 0.0f, false);
    Road(track, p, 181.0f, 0.0f, 300.0f, 0.0f);
    // Two humps, each 12 m up and 12 m down, with a crest of 1.4 m and slopes of about 6.7
    // degrees.
    Road(track, p, 300.0f, 0.0f, 312.0f, 1.4f);
    Road(track, p, 312.0f, 1.4f, 324.0f, 0.0f);
    Road(track, p, 324.0f, 0.0f, 336.0f, 1.4f);
    Road(track, p, 336.0f, 1.4f, 348.0f, 0.0f);
    Road(track, p, 348.0f, 0.0f, 420.0f, 0.0f);
    // One metre thick and centred at 420.5, so its face is flush with the end of the road at 420.
    // The start wall does the same at -14.
    Solid(track, "EndWall", p.kerbRed, {0.0f, 1.0f, 420.5f}, {kWidth, 2.0f, 1.0f});
    Solid(track, "StartWall", p.kerbRed, {0.0f, 1.0f, -14.5f}, {kWidth, 2.0f, 1.0f});

    // The start: its gate, the vehicle's place and the arrows that show when the countdown ends.
    SceneObject& start = Arch(track, p, "StartGate", 12.0f, 0.0f, p.flag);
    out.startPoint = start;
    // The handle is stored and the gate then hidden, so the level starts without it in view.
    start.SetActive(false);
    SceneObject& carStart = track.CreateChild("CarStartPos");
    carStart.transform.SetLocalPosition({0.0f, 0.1f, 0.0f});
    out.carStartPos = carStart;
    SceneObject& arrows = track.CreateChild("StartArrows");
    for (int i = 0; i < 3; ++i) {
        AddPart(arrows, "Chevron", BoxMesh(), p.arrow, {-0.9f, 0.03f, 4.0f + 2.5f * static_cast<float>(i)}, {2.2f, 0.03f, 0.5f}, {0, 40, 0}, false);
        AddPart(arrows, "Chevron", BoxMesh(), p.arrow, {0.9f, 0.03f, 4.0f + 2.5f * static_cast<float>(i)}, {2.2f, 0.03f, 0.5f}, {0, -40, 0}, false);
    }
    arrows.SetActive(false);
    out.startArrows = arrows;

    CoinLine(track, p, 14.0f, 34.0f, 0.0f, 1.0f, 5);
    CoinLine(track, p, 44.0f, 60.0f, -2.4f, 1.0f, 4);
    NitroCan(track, p, {2.2f, 1.0f, 52.0f});
    CoinLine(track, p, 74.0f, 90.0f, 0.0f, 2.6f, 4);

    // The boost pad: its own trigger fills the gauge and fires nitro; the pad holds it 3 s.
    SceneObject& pad = track.CreateChild("BoostPad");
    // The platform's surface is at 4.0 m, and the small lift keeps the plate from being buried in
    // it. The trigger's centre is raised by 1 m so that its 2 m of height stand on the pad.
    pad.transform.SetLocalPosition({0.0f, 4.02f, 108.0f});
    pad.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {6.0f, 2.0f, 4.0f}, .center = {0, 1, 0}, .isTrigger = true});
    pad.AddComponent<game::AutoNitro>();
    AddPart(pad, "Plate", BoxMesh(), p.pad, Vec3(0.0f), {6.0f, 0.05f, 4.0f}, Vec3(0.0f), false);
    for (int i = 0; i < 3; ++i)
        for (float side : {-1.0f, 1.0f})
            AddPart(pad, "Arrow", BoxMesh(), p.arrow, {side * 0.8f, 0.04f, -1.2f + 1.2f * static_cast<float>(i)}, {1.8f, 0.03f, 0.35f}, {0, side * -40.0f, 0}, false);
    // Covers z from 104.25 to 105.75, while the pad's own trigger begins at 106, so a vehicle
    // driving forward passes through this one first.
    SceneObject& charge = Trigger(track, "AutoNitroTrigger", "AutoNitro", {0.0f, 5.0f, 105.0f}, {kWidth, 2.0f, 1.5f});
    (void)charge;
    out.boostPad = pad;
    SceneObject& nosSound = track.CreateChild("NosSound");
    nosSound.AddComponent<engine::AudioSource>(engine::AudioSourceDesc{.clip = ClipLibrary::Shared().Get("Upgrade"), .volume = 0.8f});

    // Time slows as the vehicle leaves the kicker.
    SceneObject& slomo = Trigger(track, "SlomoTrigger", "Untagged", {0.0f, 6.5f, 131.0f}, {kWidth, 3.0f, 2.0f});
    slomo.AddComponent<game::SlomoCamScript>();
    // These hang in the air over the river, 2.4 m above the kicker's lip, and are reached by
    // jumping.
    CoinLine(track, p, 136.0f, 146.0f, 0.0f, 8.0f, 3);
    CoinLine(track, p, 160.0f, 176.0f, 2.2f, 2.0f, 4);

    // The checkpoint: the arch and its trigger.
    Arch(track, p, "CheckpointArch", 196.0f, 0.0f, p.checkpoint);
    // As wide as the road, so the checkpoint cannot be missed by steering round it.
    SceneObject& point = Trigger(track, "Checkpoint", "point", {0.0f, 1.5f, 196.0f}, {kWidth, 3.0f, 1.5f});
    (void)point;
    CoinLine(track, p, 206.0f, 240.0f, -2.2f, 1.0f, 6);
    NitroCan(track, p, {0.0f, 1.0f, 250.0f});

    // The pick-up box on the left with its passenger waiting beside it, and the boom after it.
    // The box stands on the road, so a vehicle parked on it stands there too.
    SceneObject& box = track.CreateChild("PickUpBox");
    // The parts of the outline sit 0.06 m below this origin, which brings their 0.04 m strips down
    // to rest exactly on the road.
    box.transform.SetLocalPosition({-1.6f, 0.08f, stunt_track::kPickBoxZ});
    box.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {3.0f, 2.0f, 4.0f}, .center = {0.0f, 1.0f, 0.0f}, .isTrigger = true});
    SceneObject& marker = box.CreateChild("Marker");
    for (float x : {-1.5f, 1.5f}) AddPart(marker, "Side", BoxMesh(), p.box, {x, -0.06f, 0.0f}, {0.18f, 0.04f, 4.0f}, Vec3(0.0f), false);
    // The 3.18 m is the box's width of 3 m plus one strip's 0.18 m, which closes the corners.
    for (float z : {-2.0f, 2.0f}) AddPart(marker, "End", BoxMesh(), p.box, {0.0f, -0.06f, z}, {3.18f, 0.04f, 0.18f}, Vec3(0.0f), false);
    // A padded stop at the box's far end: nosing into it tells the driver to hold still.
    SceneObject& stop = Solid(marker, "Stop", p.box, {0.0f, 0.62f, 1.4f}, {3.0f, 1.4f, 0.3f}, Vec3(0.0f), false);
    // The stop's centre is 1.4 m ahead of the box's middle and the trigger reaches 2 m, so a
    // vehicle touching the stop is already inside the trigger. It is a child of the painted
    // outline and would vanish along with it.
    stop.SetTag("pickpassenger");
    out.pickBox = box;
    SceneObject& arrow = track.CreateChild("PickArrow");
    arrow.transform.SetLocalPosition({-1.6f, 3.6f, stunt_track::kPickBoxZ});
    AddPart(arrow, "Stem", BoxMesh(), p.box, {0.0f, 0.5f, 0.0f}, {0.35f, 1.0f, 0.35f}, Vec3(0.0f), false);
    AddPart(arrow, "Head", BoxMesh(), p.box, {0.0f, -0.1f, 0.0f}, {0.8f, 0.8f, 0.8f}, {45, 0, 45}, false);
    arrow.AddComponent<game::Rotate>();
    // The marker handed out is this floating arrow, not the painted outline that bears the name
    // "Marker".
    out.pickMarker = arrow;
    SceneObject& holder = track.CreateChild("PassengerHolder");
    // On the right-hand side, 3.2 m across from the middle of the box.
    holder.transform.SetLocalPosition({1.6f, 0.0f, stunt_track::kPickBoxZ});
    // The passenger faces the driver's way once seated (the box turns it 270 degrees more).
    holder.transform.SetLocalRotation(engine::EulerDegrees(0.0f, 90.0f, 0.0f));
    out.pickBoxHolder = holder;
    SceneObject& boomPost = track.CreateChild("BoomPost");
    boomPost.transform.SetLocalPosition({-4.0f, 0.0f, stunt_track::kPickBoxZ + 6.0f});
    AddPart(boomPost, "Post", BoxMesh(), p.gate, {0.0f, 0.6f, 0.0f}, {0.5f, 1.2f, 0.5f});
    SceneObject& boom = boomPost.CreateChild("Boom");
    // This origin is the hinge. The arm and its collider are shifted 4 m, half the arm's length,
    // so that turning the object lifts the far end while the near end stays at the post. Lowered,
    // the arm spans x from -4 to 4 and closes the road.
    boom.transform.SetLocalPosition({0.0f, 1.1f, 0.0f});
    AddPart(boom, "Arm", BoxMesh(), p.boom, {4.0f, 0.0f, 0.0f}, {8.0f, 0.25f, 0.25f});
    // Kinematic, so the boom is moved by its script and neither gravity nor a vehicle running into
    // it can push it.
    boom.AddComponent<engine::Rigidbody>(engine::BodyDesc{.mass = 50.0f, .useGravity = false, .isKinematic = true});
    boom.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {8.0f, 0.8f, 0.6f}, .center = {4.0f, 0.0f, 0.0f}});
    auto& lift = boom.AddComponent<BoomLift>();
    // Kept disabled so the boom stays down; enabling the component through the returned handle is
    // what raises it.
    lift.SetEnabled(false);
    out.barrier = lift;

    // At 2.4 m the line runs level, 1 m above the crests of the rollers.
    CoinLine(track, p, 304.0f, 344.0f, 0.0f, 2.4f, 7);

    // The drop-off: its trigger, where the vehicle parks and where the passenger walks to.
    Arch(track, p, "FinishArch", stunt_track::kDropZ + 4.0f, 0.0f, p.finish);
    // Placed 8 m before the parking spot, so the vehicle is noticed while it still has road left
    // to come in on.
    SceneObject& drop = Trigger(track, "DropPoint", "dropPoint", {0.0f, 1.5f, stunt_track::kDropZ - 8.0f}, {kWidth, 3.0f, 2.0f});
    (void)drop;
    SceneObject& endPoint = track.CreateChild("EndPoint");
    endPoint.transform.SetLocalPosition({0.0f, 0.0f, stunt_track::kDropZ});
    out.endPoint = endPoint;
    SceneObject& parking = track.CreateChild("ParkingEndPoint");
    // The same spot as the end point but 0.08 m higher, the height the pick-up box also uses.
    parking.transform.SetLocalPosition({0.0f, 0.08f, stunt_track::kDropZ});
    out.parkingEndPoint = parking;
    SceneObject& walkTo = track.CreateChild("PassengerEndPoint");
    // To the right and a little ahead of the parked vehicle, still on the deck inside the kerb's
    // face at 4.1 m.
    walkTo.transform.SetLocalPosition({3.4f, 0.0f, stunt_track::kDropZ + 1.0f});
    out.passengerEndPoint = walkTo;
    SceneObject& fireworks = track.CreateChild("Fireworks");
    // With the bursts' own offset of 4 m, they go off 10 m beyond the parking spot, behind the
    // finish arch as the driver sees it.
    fireworks.transform.SetLocalPosition({0.0f, 0.0f, stunt_track::kDropZ + 6.0f});
    Fireworks(fireworks);
    out.fireworks = fireworks;

    // Anything that leaves the deck falls through this.
    Trigger(root, "FallOffPlane", "Finish", {0.0f, kFallPlane, 200.0f}, {600.0f, 1.0f, 900.0f});

    // The intro flies from the finish back over the jump to the start.
    const Vec3 path[] = {{14.0f, 18.0f, 430.0f}, {10.0f, 14.0f, 300.0f}, {-12.0f, 16.0f, 180.0f}, {-8.0f, 12.0f, 100.0f},
                         {6.0f, 6.0f, 30.0f},    {0.0f, 4.2f, -7.0f}};
    // The order is the order of flight, and the level places the intro camera on the first point.
    // The last, 7 m behind the vehicle's start, is just 0.2 m below where the play camera is
    // created, so the change of view is small.
    for (const Vec3& at : path) {
        SceneObject& wp = root.CreateChild("IntroPoint");
        wp.transform.SetLocalPosition(at);
        out.introPath.emplace_back(wp);
    }
    return out;
}

}  // namespace content
