/*
 * Turns the layout's buildings, trees and lamps into batched meshes and static box colliders.
 * BuildScenery runs the three steps, and each selects its own collider holder before adding boxes,
 * because AddStaticBox and AddSolidBox use whichever holder is current. Trees on raised ground
 * also become navigation obstacles, and lamps get scene objects for their lights. Only the window
 * bands draw random numbers.
 */
#include <string>

#include "content/city/CityParts.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"

namespace content::city_detail {

using engine::Vec3;

namespace {

constexpr float kFloorHeight = 3.5f;
constexpr float kLampHeight = 6.0f;

void BuildBuildings(CityBuildContext& c, engine::Random& random) {
    UseColliderGroup(c, "Buildings");
    const CityMaterials& m = c.materials;
    for (const Building& b : c.layout.buildings) {
        // The remainder keeps the index inside the palette: with eight facades, colour 9 uses
        // facade 1.
        const std::size_t colour = static_cast<std::size_t>(b.colour) % m.buildings.size();
        AddSolidBox(c, m.buildings[colour], b.centre, b.size);
        // A building's centre is the middle of its box, so its roof and foot lie half a height
        // away.
        const float top = b.centre.y + b.size.y * 0.5f;
        const float base = b.centre.y - b.size.y * 0.5f;
        // A slab 0.4 thick resting on the top and overhanging each side by 0.2; it is drawn but
        // has no collider.
        c.batch.AddBox(m.roof, {b.centre.x, top + 0.2f, b.centre.z}, {b.size.x + 0.4f, 0.4f, b.size.z + 0.4f});
        // Window bands, floor by floor; at night some are lit.
        const int floors = static_cast<int>(b.size.y / kFloorHeight);
        // A building 7 m high gets two bands, centred 2.0 and 5.5 above its base. The upper one
        // ends at 6.15, under the limit of 6.7 that keeps windows clear of the roof.
        for (int f = 0; f < floors; ++f) {
            const float y = base + kFloorHeight * static_cast<float>(f) + 2.0f;
            if (y + 0.65f > top - 0.3f) break;
            // One draw per band in both looks, so day and night pick the same bands; by day
            // neither window material glows.
            const bool lit = random.Value() < 0.55f;
            // The band is one box 0.12 wider than the building, so it shows 0.06 proud of all four
            // faces.
            c.batch.AddBox(lit ? m.windowLit : m.windowDark, {b.centre.x, y, b.centre.z},
                           {b.size.x + 0.12f, 1.3f, b.size.z + 0.12f}, 0.0f, false);
        }
    }
}

void BuildTrees(CityBuildContext& c) {
    UseColliderGroup(c, "Trees");
    const CityMaterials& m = c.materials;
    // Half of this height separates trees on a raised block from trees at street level, which add
    // no obstacle below.
    const float kerb = c.layout.desc.kerbHeight;
    int k = 0;
    for (const Tree& t : c.layout.trees) {
        const float trunk = t.height * 0.55f;
        c.batch.Add(m.trunk, MeshBatch::UnitCylinder(),
                    Placement(t.base + Vec3(0.0f, trunk * 0.5f, 0.0f), 0.0f, {0.4f, trunk, 0.4f}));
        // A tree 6 high with a crown of 2 has a trunk of 3.3 and its crown centred at 4.4.
        const float crownY = t.height - t.crown * 0.8f;
        // Every third tree is dark, and the turn varies by 37 degrees per tree so neighbours do
        // not look alike; tree 10 gets 370 % 360 = 10.
        c.batch.Add(k % 3 == 0 ? m.leavesDark : m.leaves, MeshBatch::UnitSphere(),
                    Placement(t.base + Vec3(0.0f, crownY, 0.0f), static_cast<float>(k * 37 % 360),
                              {t.crown * 2.0f, t.crown * 1.7f, t.crown * 2.0f}));
        // The collider is a post of fixed size whatever the tree's height, and the crown has none.
        AddStaticBox(c, t.base + Vec3(0.0f, 1.5f, 0.0f), {0.5f, 3.0f, 0.5f});
        // Trees in parks stand on walkable ground: pedestrians go round them.
        if (t.base.y >= kerb * 0.5f) AddNavBox(*c.obstacleNav, t.base + Vec3(0.0f, 1.0f, 0.0f), {0.8f, 2.0f, 0.8f});
        ++k;
    }
}

void BuildLamps(CityBuildContext& c) {
    UseColliderGroup(c, "Lamps");
    const CityMaterials& m = c.materials;
    engine::SceneObject& lamps = c.root.CreateChild("Lamps");
    int k = 0;
    for (const Lamp& lamp : c.layout.lamps) {
        const Vec3 reach = DirectionOf(lamp.yaw);
        c.batch.Add(m.lampPole, MeshBatch::UnitCylinder(),
                    Placement(lamp.base + Vec3(0.0f, kLampHeight * 0.5f, 0.0f), 0.0f, {0.18f, kLampHeight, 0.18f}));
        // The arm is 1.6 long and centred 0.8 out, so it starts at the pole's axis; the head,
        // centred at 1.5, covers its end.
        c.batch.AddBox(m.lampPole, lamp.base + Vec3(0.0f, kLampHeight - 0.05f, 0.0f) + reach * 0.8f, {0.1f, 0.1f, 1.6f},
                       lamp.yaw);
        const Vec3 head = lamp.base + Vec3(0.0f, kLampHeight - 0.15f, 0.0f) + reach * 1.5f;
        c.batch.AddBox(m.lampHead, head, {0.35f, 0.15f, 0.6f}, lamp.yaw, false);
        AddStaticBox(c, lamp.base + Vec3(0.0f, kLampHeight * 0.5f, 0.0f), {0.3f, kLampHeight, 0.3f});
        // Every lamp carries its light; it is lit only at night.
        engine::SceneObject& light = lamps.CreateChild("Lamp_" + std::to_string(k++));
        // Lowered by 0.3 so the light sits below the head, which reaches just 0.075 under its
        // centre.
        light.transform.SetPosition(head - Vec3(0.0f, 0.3f, 0.0f));
        auto& l = light.AddComponent<engine::Light>(engine::LightDesc{.type = engine::LightType::Point,
                                                                      .color = {1.0f, 0.85f, 0.6f, 1.0f},
                                                                      .intensity = 1.6f,
                                                                      .range = 18.0f});
        l.SetEnabled(c.Night());
    }
}

}  // namespace

void BuildScenery(CityBuildContext& c) {
    // Its own seeded source, so lit windows do not shift the layout's draws.
    engine::Random random(c.layout.desc.seed ^ 0x5eed5eedu);
    // The source is seeded anew on each call, so the same layout seed gives the same window
    // pattern.
    BuildBuildings(c, random);
    BuildTrees(c);
    BuildLamps(c);
}

}  // namespace content::city_detail
