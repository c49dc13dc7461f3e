/*
 * Supplies the city's colours and its physics layer rules. MakeCityMaterials builds a new set of
 * materials for a look, in which day and night share the same base colours and differ in emission
 * alone; SkyColour makes the matching choice for the background. ConfigureCityPhysicsLayers
 * changes the current physics world instead and keeps nothing here. The three share no state, so
 * they need no order among themselves.
 */
#include "content/city/CityLook.h"

#include <memory>
#include <string>

#include "engine/physics/PhysicsWorld.h"

namespace content {
namespace {

using engine::Vec4;

// Every call allocates a new material, so two surfaces with equal colours can still be changed
// apart. Leaving out the emission gives black, which means no glow.
engine::MaterialRef Make(std::string name, Vec4 colour, Vec4 emission = Vec4(0.0f, 0.0f, 0.0f, 1.0f)) {
    auto m = std::make_shared<engine::Material>();
    m->name = std::move(name);
    m->color = colour;
    m->emission = emission;
    return m;
}

}  // namespace

CityMaterials MakeCityMaterials(CityLook look) {
    const bool night = look == CityLook::Night;
    // The same value as Make's default emission, so by day a glowing surface is built just like
    // one without a third argument.
    const Vec4 off(0.0f, 0.0f, 0.0f, 1.0f);
    CityMaterials m;
    m.asphalt = Make("Asphalt", {0.20f, 0.21f, 0.23f, 1.0f});
    m.sidewalk = Make("Sidewalk", {0.66f, 0.65f, 0.62f, 1.0f});
    m.kerb = Make("Kerb", {0.82f, 0.81f, 0.78f, 1.0f});
    m.grass = Make("Grass", {0.36f, 0.58f, 0.27f, 1.0f});
    m.parkPath = Make("ParkPath", {0.78f, 0.70f, 0.52f, 1.0f});
    m.marking = Make("Marking", {0.95f, 0.95f, 0.92f, 1.0f}, night ? Vec4(0.12f, 0.12f, 0.12f, 1.0f) : off);
    m.concrete = Make("Concrete", {0.58f, 0.57f, 0.55f, 1.0f});
    // The one colour here with an alpha below 1.
    m.water = Make("Water", {0.16f, 0.42f, 0.62f, 0.85f});
    m.canalWall = Make("CanalWall", {0.52f, 0.47f, 0.40f, 1.0f});
    m.railing = Make("Railing", {0.25f, 0.30f, 0.33f, 1.0f});
    m.roof = Make("Roof", {0.30f, 0.30f, 0.32f, 1.0f});
    m.windowLit = Make("WindowLit", {0.22f, 0.30f, 0.40f, 1.0f}, night ? Vec4(0.78f, 0.62f, 0.32f, 1.0f) : off);
    m.windowDark = Make("WindowDark", {0.20f, 0.27f, 0.36f, 1.0f}, night ? Vec4(0.05f, 0.06f, 0.10f, 1.0f) : off);
    m.lampPole = Make("LampPole", {0.18f, 0.20f, 0.22f, 1.0f});
    m.lampHead = Make("LampHead", {0.92f, 0.90f, 0.80f, 1.0f}, night ? Vec4(1.0f, 0.86f, 0.55f, 1.0f) : off);
    m.trunk = Make("Trunk", {0.40f, 0.28f, 0.18f, 1.0f});
    m.leaves = Make("Leaves", {0.25f, 0.52f, 0.22f, 1.0f});
    m.leavesDark = Make("LeavesDark", {0.18f, 0.42f, 0.20f, 1.0f});
    m.serviceRoof = Make("ServiceRoof", {0.15f, 0.40f, 0.80f, 1.0f}, night ? Vec4(0.10f, 0.25f, 0.55f, 1.0f) : off);
    m.gasRoof = Make("GasRoof", {0.85f, 0.20f, 0.15f, 1.0f}, night ? Vec4(0.55f, 0.12f, 0.08f, 1.0f) : off);
    m.kiosk = Make("Kiosk", {0.90f, 0.90f, 0.88f, 1.0f});
    m.pump = Make("Pump", {0.95f, 0.75f, 0.10f, 1.0f});
    m.hurdleRed = Make("HurdleRed", {0.85f, 0.12f, 0.10f, 1.0f}, night ? Vec4(0.35f, 0.04f, 0.03f, 1.0f) : off);
    m.hurdleWhite = Make("HurdleWhite", {0.95f, 0.95f, 0.95f, 1.0f});
    m.cone = Make("Cone", {1.0f, 0.45f, 0.05f, 1.0f}, night ? Vec4(0.30f, 0.12f, 0.01f, 1.0f) : off);
    // The two map materials take a fixed emission rather than testing night, so the icons look the
    // same on the map in both looks.
    m.mapService = Make("MapService", {0.15f, 0.45f, 0.95f, 1.0f}, {0.10f, 0.30f, 0.70f, 1.0f});
    m.mapGas = Make("MapGas", {0.95f, 0.25f, 0.15f, 1.0f}, {0.70f, 0.15f, 0.10f, 1.0f});
    m.wall = Make("BoundaryWall", {0.48f, 0.44f, 0.40f, 1.0f});
    // Facades: warm brick, sand, cream, teal, slate, terracotta, pale blue, olive.
    const Vec4 facades[8] = {{0.66f, 0.33f, 0.25f, 1.0f}, {0.85f, 0.74f, 0.55f, 1.0f}, {0.93f, 0.90f, 0.80f, 1.0f},
                             {0.30f, 0.56f, 0.56f, 1.0f}, {0.45f, 0.50f, 0.56f, 1.0f}, {0.78f, 0.45f, 0.30f, 1.0f},
                             {0.62f, 0.74f, 0.85f, 1.0f}, {0.55f, 0.58f, 0.38f, 1.0f}};
    // The loop runs to the size of m.buildings while the colours come from the local table of
    // eight. Enlarging the array in CityMaterials needs as many new rows here, or the index runs
    // past the table.
    for (std::size_t i = 0; i < m.buildings.size(); ++i)
        m.buildings[i] = Make("Facade" + std::to_string(i), facades[i]);
    return m;
}

engine::Vec4 SkyColour(CityLook look) {
    return look == CityLook::Night ? Vec4(0.03f, 0.05f, 0.12f, 1.0f) : Vec4(0.55f, 0.75f, 0.95f, 1.0f);
}

// Acts on whichever world is current at the call, so that world must be the one the city will use.
void ConfigureCityPhysicsLayers() {
    engine::PhysicsWorld& world = engine::PhysicsWorld::Current();
    for (int layer = 0; layer < 32; ++layer) {
        // Passes true for the zone layer and false for the other 31, the controller's own layer
        // included, so this overwrites any earlier setting for the controller.
        world.SetLayerCollision(kPickControllerLayer, layer, layer == kZoneLayer);
        world.SetLayerCollision(kMapIconLayer, layer, false);
    }
    world.SetLayerCollision(kZoneLayer, kWorldLayer, false);
    world.SetLayerCollision(kZoneLayer, kZoneLayer, false);
}

}  // namespace content
