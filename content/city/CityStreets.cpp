/*
 * Builds the ground, streets, blocks and canal, as drawn boxes, static colliders and navigation
 * quads. Street level is y = 0, and sidewalks and parks lie one kerb height above it. BuildGround
 * leaves a trench where the canal runs, and BuildCanal fills it with a floor, water and bridge
 * decks, so a whole city needs both BuildStreets and BuildCanal. Roads, sidewalks and crossings go
 * to separate navigation meshes. Steps that add static colliders select their holder first.
 */
#include <cmath>
#include <string>
#include <vector>

#include "content/city/CityParts.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "game/world/waterScript.h"

namespace content::city_detail {

using engine::Vec3;

namespace {

constexpr float kSlabDepth = 4.0f;      // the ground is a slab this thick under the streets
// Paint boxes are centred at half this height, so they rest on the street and their tops stand
// 0.012 above it.
constexpr float kMarkingHeight = 0.012f;
constexpr float kPaint = 0.006f;        // painted quads float this far above what they cover
constexpr float kCrossingDepth = 2.5f;  // zebra stripes' length along the street

// Between-junction stretches of a street line: the other lines it crosses, minus the canal.
std::vector<float> CrossLines(const CityLayout& l, bool skipCanal) {
    std::vector<float> out;
    for (int i = 0; i <= l.desc.blocks; ++i)
        if (!skipCanal || i != l.desc.canalLine) out.push_back(l.Line(i));
    return out;
}

void AddDashes(CityBuildContext& c, Vec3 from, Vec3 to) {
    const Vec3 span = to - from;
    const float length = glm::length(span);
    // Less than one full period of dash and gap gets no paint. This also keeps a zero length away
    // from the division below.
    if (length < 6.0f) return;
    const Vec3 dir = span / length;
    const float yaw = YawOf(dir);
    const int count = static_cast<int>(length / 6.0f);
    // Dashes are 3 long with gaps of 3. Adding 3 discounts the gap after the last dash, which
    // centres the row: a length of 20 gives 3 dashes and a start of 2.5, so they cover 2.5 to 5.5,
    // 8.5 to 11.5 and 14.5 to 17.5, with 2.5 left at each end.
    const float start = (length - static_cast<float>(count) * 6.0f + 3.0f) * 0.5f;
    for (int k = 0; k < count; ++k) {
        const Vec3 at = from + dir * (start + static_cast<float>(k) * 6.0f + 1.5f);
        c.batch.AddBox(c.materials.marking, at + Vec3(0.0f, kMarkingHeight * 0.5f, 0.0f), {0.15f, kMarkingHeight, 3.0f},
                       yaw, false);
    }
}

// Zebra stripes across a carriageway just outside a junction, and the strip pedestrians cross on.
void AddCrossing(CityBuildContext& c, Vec3 centre, float roadYaw) {
    // The full road width here, whereas rw in BuildRoads and BuildCanal is half of it.
    const float rw = c.layout.desc.roadWidth;
    const Vec3 across = DirectionOf(roadYaw + 90.0f);
    const Vec3 along = DirectionOf(roadYaw);
    // Taking absolute values turns the two directions into half extents along x and z, whichever
    // way the road runs. It holds for yaws that are multiples of 90. A road 8 wide at yaw 0 gives
    // 4 in x and 1.25 in z.
    const Vec3 half = glm::abs(across) * (rw * 0.5f) + glm::abs(along) * (kCrossingDepth * 0.5f);
    AddNavQuad(*c.crossingNav, {centre.x - half.x, centre.z - half.z, centre.x + half.x, centre.z + half.z}, 0.0f);
    const int stripes = static_cast<int>(rw / 1.2f);
    for (int k = 0; k < stripes; ++k) {
        // The spacing is stretched so whole stripes fill the road evenly. For a width of 8, 8 /
        // 1.2 gives 6 stripes 1.33 apart, centred from -3.33 to 3.33.
        const float offset = (static_cast<float>(k) + 0.5f) * (rw / static_cast<float>(stripes)) - rw * 0.5f;
        c.batch.AddBox(c.materials.marking, centre + across * offset + Vec3(0.0f, kMarkingHeight * 0.5f, 0.0f),
                       {0.6f, kMarkingHeight, kCrossingDepth}, roadYaw, false);
    }
}

void BuildGround(CityBuildContext& c) {
    UseColliderGroup(c, "Ground");
    const CityLayout& l = c.layout;
    const GroundRect& b = l.bounds;
    const GroundRect& canal = l.canal.rect;
    // Two slabs either side of the canal trench; their faces are the canal walls.
    for (const GroundRect& r : {GroundRect{b.x0, b.z0, b.x1, canal.z0}, GroundRect{b.x0, canal.z1, b.x1, b.z1}}) {
        const engine::Vec2 mid = r.Centre(), size = r.Size();
        // Centred half its depth below zero, so its top is the street surface at y = 0. This is
        // the collider alone; asphalt and grass are drawn separately.
        AddStaticBox(c, {mid.x, -kSlabDepth * 0.5f, mid.y}, {size.x, kSlabDepth, size.y});
    }
    // Asphalt over the paved square, grass on the verge around it.
    const GroundRect& p = l.paved;
    for (const GroundRect& r : {GroundRect{p.x0, p.z0, p.x1, canal.z0}, GroundRect{p.x0, canal.z1, p.x1, p.z1}}) {
        const engine::Vec2 mid = r.Centre(), size = r.Size();
        // The top face lies at y = 0, level with the collider, so wheels meet the surface that is
        // seen.
        c.batch.AddBox(c.materials.asphalt, {mid.x, -0.05f, mid.y}, {size.x, 0.1f, size.y}, 0.0f, false);
    }
    // Two strips run the full width beyond the paved square; the side strips are split in two so
    // that the canal stays open.
    const std::vector<GroundRect> verge{{b.x0, b.z0, b.x1, p.z0}, {b.x0, p.z1, b.x1, b.z1},
                                        {b.x0, p.z0, p.x0, canal.z0}, {b.x0, canal.z1, p.x0, p.z1},
                                        {p.x1, p.z0, b.x1, canal.z0}, {p.x1, canal.z1, b.x1, p.z1}};
    for (const GroundRect& r : verge) {
        // Drops a strip without depth along z, as happens where the paved square reaches the
        // bounds.
        if (r.z1 <= r.z0) continue;
        const engine::Vec2 mid = r.Centre(), size = r.Size();
        c.batch.AddBox(c.materials.grass, {mid.x, -0.05f + kPaint, mid.y}, {size.x, 0.1f, size.y}, 0.0f, false);
    }
    // Boundary walls keep riders inside the city.
    const float wallHeight = 3.0f, t = 1.0f;
    const engine::Vec2 mid = b.Centre(), size = b.Size();
    // The inner faces of the walls lie on the bounds. These two are longer by one thickness at
    // each end, which closes the corners with the pair below.
    AddSolidBox(c, c.materials.wall, {mid.x, wallHeight * 0.5f, b.z0 - t * 0.5f}, {size.x + 2.0f * t, wallHeight, t});
    AddSolidBox(c, c.materials.wall, {mid.x, wallHeight * 0.5f, b.z1 + t * 0.5f}, {size.x + 2.0f * t, wallHeight, t});
    AddSolidBox(c, c.materials.wall, {b.x0 - t * 0.5f, wallHeight * 0.5f, mid.y}, {t, wallHeight, size.y});
    AddSolidBox(c, c.materials.wall, {b.x1 + t * 0.5f, wallHeight * 0.5f, mid.y}, {t, wallHeight, size.y});
}

void BuildRoads(CityBuildContext& c) {
    const CityLayout& l = c.layout;
    const float rw = l.desc.roadWidth * 0.5f;
    // Whole road rectangles are added, so the navigation continues through the junctions.
    for (const Road& road : l.roads) AddNavQuad(*c.roadNav, road.rect, 0.0f);
    // Centre-line dashes between junctions, zebra crossings at each junction's approaches.
    for (const Road& road : l.roads) {
        // The road's fixed coordinate: z for a street along x, x for one along z.
        const float at = l.Line(road.line);
        // East-west streets cross every north-south one; north-south ones cross all but the canal.
        const std::vector<float> cross = CrossLines(l, !road.alongX);
        for (std::size_t k = 0; k + 1 < cross.size(); ++k) {
            // The margin past the junction's edge leaves room for the crossing, which ends 2.75
            // beyond that edge. With a half width of 6 and lines at 0 and 60, the dashes get the
            // stretch from 9 to 51.
            const float a = cross[k] + rw + 3.0f, b = cross[k + 1] - rw - 3.0f;
            if (road.alongX) AddDashes(c, {a, 0.0f, at}, {b, 0.0f, at});
            else AddDashes(c, {at, 0.0f, a}, {at, 0.0f, b});
        }
        for (std::size_t k = 0; k < cross.size(); ++k) {
            const float j = cross[k];
            // The first and last lines have road on one side only, so the crossing that would face
            // out of the city is left out.
            const bool hasBefore = k > 0, hasAfter = k + 1 < cross.size();
            const float yaw = road.alongX ? 90.0f : 0.0f;
            // Places the crossing's centre 1.5 beyond the junction's edge. At a depth of 2.5, its
            // near side stays 0.25 clear of the junction.
            const float gap = rw + 1.5f;
            const auto place = [&](float along) {
                return road.alongX ? Vec3(along, 0.0f, at) : Vec3(at, 0.0f, along);
            };
            if (hasBefore) AddCrossing(c, place(j - gap), yaw);
            if (hasAfter) AddCrossing(c, place(j + gap), yaw);
        }
    }
}

void BuildBlocks(CityBuildContext& c) {
    UseColliderGroup(c, "Blocks");
    const CityLayout& l = c.layout;
    const float kerb = l.desc.kerbHeight;
    const float sw = l.desc.sidewalkWidth;
    for (const Block& block : l.blocks) {
        const GroundRect& r = block.rect;
        const engine::Vec2 mid = r.Centre(), size = r.Size();
        // The whole block is raised by the kerb height and is solid, so buildings and parks stand
        // on it too.
        AddSolidBox(c, c.materials.sidewalk, {mid.x, kerb * 0.5f, mid.y}, {size.x, kerb, size.y});
        // Kerb stones along the edge.
        const float k = 0.3f, h = kerb + 0.01f;
        // Stones are 0.01 higher than the sidewalk, so their tops do not share a plane with it and
        // flicker.
        c.batch.AddBox(c.materials.kerb, {mid.x, h * 0.5f, r.z0 + k * 0.5f}, {size.x, h, k}, 0.0f, false);
        c.batch.AddBox(c.materials.kerb, {mid.x, h * 0.5f, r.z1 - k * 0.5f}, {size.x, h, k}, 0.0f, false);
        // Shortened by a stone's width at both ends, because the two stones above already cover
        // the corners.
        c.batch.AddBox(c.materials.kerb, {r.x0 + k * 0.5f, h * 0.5f, mid.y}, {k, h, size.y - 2.0f * k}, 0.0f, false);
        c.batch.AddBox(c.materials.kerb, {r.x1 - k * 0.5f, h * 0.5f, mid.y}, {k, h, size.y - 2.0f * k}, 0.0f, false);
        // Pedestrians walk the ring of sidewalk; a park is walkable all over.
        if (block.kind == BlockKind::Park) {
            AddNavQuad(*c.walkNav, r, kerb);
            // The lawn is the block less a sidewalk on each side, so a park block must be wider
            // than two sidewalks.
            const GroundRect lawn{r.x0 + sw, r.z0 + sw, r.x1 - sw, r.z1 - sw};
            const engine::Vec2 lm = lawn.Centre(), ls = lawn.Size();
            // Grass ends at kerb + 0.006 and the two paths at kerb + 0.012, so the paths show on
            // top, crossing in the middle of the lawn.
            c.batch.AddBox(c.materials.grass, {lm.x, kerb, lm.y}, {ls.x, 2.0f * kPaint, ls.y}, 0.0f, false);
            c.batch.AddBox(c.materials.parkPath, {lm.x, kerb + kPaint, lm.y}, {3.0f, 2.0f * kPaint, ls.y}, 0.0f, false);
            c.batch.AddBox(c.materials.parkPath, {lm.x, kerb + kPaint, lm.y}, {ls.x, 2.0f * kPaint, 3.0f}, 0.0f, false);
        } else {
            AddNavQuad(*c.walkNav, {r.x0, r.z0, r.x1, r.z0 + sw}, kerb);
            AddNavQuad(*c.walkNav, {r.x0, r.z1 - sw, r.x1, r.z1}, kerb);
            // The side strips start and stop inside the two long ones, so the ring has no
            // overlaps. A block of 40 by 40 with a sidewalk of 3 gets two strips of 40 by 3 and
            // two of 3 by 34.
            AddNavQuad(*c.walkNav, {r.x0, r.z0 + sw, r.x0 + sw, r.z1 - sw}, kerb);
            AddNavQuad(*c.walkNav, {r.x1 - sw, r.z0 + sw, r.x1, r.z1 - sw}, kerb);
        }
    }
}

}  // namespace

void BuildStreets(CityBuildContext& c) {
    BuildGround(c);
    // Selects no collider group because roads add just paint and navigation.
    BuildRoads(c);
    BuildBlocks(c);
}

void BuildCanal(CityBuildContext& c) {
    UseColliderGroup(c, "CanalAndBridges");
    const CityLayout& l = c.layout;
    const Canal& canal = l.canal;
    const GroundRect& r = canal.rect;
    const engine::Vec2 mid = r.Centre(), size = r.Size();
    const float kerb = l.desc.kerbHeight;
    const float sw = l.desc.sidewalkWidth;
    const float rw = l.desc.roadWidth * 0.5f;

    // The top of this 1 m slab is the canal floor.
    AddSolidBox(c, c.materials.canalWall, {mid.x, canal.floor - 0.5f, mid.y}, {size.x, 1.0f, size.y});
    // Street level is 0, so the floor must be negative. It should also be no deeper than
    // kSlabDepth, because the sides of BuildGround's slabs are what stops a body here; the wall
    // boxes below are only drawn. For a floor at -3 they end at -0.01, just under the street.
    const float wallHeight = -canal.floor;
    c.batch.AddBox(c.materials.canalWall, {mid.x, canal.floor + wallHeight * 0.5f, r.z0 + 0.15f},
                   {size.x, wallHeight - 0.02f, 0.3f}, 0.0f, false);
    c.batch.AddBox(c.materials.canalWall, {mid.x, canal.floor + wallHeight * 0.5f, r.z1 - 0.15f},
                   {size.x, wallHeight - 0.02f, 0.3f}, 0.0f, false);
    // The surface lies at waterLevel, and the width leaves 0.3 on each side for the drawn walls.
    c.batch.AddBox(c.materials.water, {mid.x, canal.waterLevel - 0.05f, mid.y}, {size.x, 0.1f, size.y - 0.6f}, 0.0f,
                   false);

    // Water volumes, one per stretch between bridges: falling in ends the ride.
    engine::SceneObject& waterRoot = c.root.CreateChild("Canal");
    // Neighbouring cuts bound one volume, so volumes meet under the middle of each bridge. Bounds
    // of -100 and 100 with bridges at -30 and 30 give widths of 70, 60 and 70. Bridges must come
    // in rising x order, or a width turns negative.
    std::vector<float> cuts{l.bounds.x0};
    for (const Bridge& b : l.bridges) cuts.push_back(b.roadX);
    cuts.push_back(l.bounds.x1);
    // The trigger reaches 0.6 above the surface, so it fires before a falling vehicle is under
    // water.
    const float top = canal.waterLevel + 0.6f;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        engine::SceneObject& w = waterRoot.CreateChild("Water_" + std::to_string(k));
        w.SetTag("water");
        w.SetLayer(kWorldLayer);
        w.transform.SetPosition({(cuts[k] + cuts[k + 1]) * 0.5f, (canal.floor + top) * 0.5f, mid.y});
        w.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
            .size = {cuts[k + 1] - cuts[k], top - canal.floor, size.y}, .isTrigger = true});
        w.AddComponent<game::waterScript>();
    }

    // Bridges: a deck carrying the street, its sidewalks and railings.
    for (const Bridge& b : l.bridges) {
        const engine::Vec2 dm = b.deck.Centre(), ds = b.deck.Size();
        // The deck's top is at y = 0, level with the ground on both banks, so vehicles cross
        // without a step.
        AddSolidBox(c, c.materials.concrete, {dm.x, -0.4f, dm.y}, {ds.x, 0.8f, ds.y});
        c.batch.AddBox(c.materials.asphalt, {b.roadX, kPaint, dm.y}, {rw * 2.0f, 2.0f * kPaint, ds.y}, 0.0f, false);
        for (float sign : {-1.0f, 1.0f}) {
            const float x = b.roadX + sign * (rw + sw * 0.5f);
            AddSolidBox(c, c.materials.sidewalk, {x, kerb * 0.5f, dm.y}, {sw, kerb, ds.y});
            // At the same height as the blocks' sidewalk navigation, so the walking surface keeps
            // its level over the canal.
            AddNavQuad(*c.walkNav, {x - sw * 0.5f, b.deck.z0, x + sw * 0.5f, b.deck.z1}, kerb);
            // With a half width of 6 and a sidewalk of 3, the rail is centred 8.9 out. Being 0.2
            // thick, it ends flush with the sidewalk's outer edge at 9.
            const float rail = b.roadX + sign * (rw + sw - 0.1f);
            AddSolidBox(c, c.materials.railing, {rail, kerb + 0.55f, dm.y}, {0.2f, 1.1f, ds.y});
        }
    }
}

}  // namespace content::city_detail
