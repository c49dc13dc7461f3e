/*
 * Builds the template for a destination marker. Two translucent green materials are made once and
 * captured by the builder lambda, so every marker built from it shares them. The lambda hangs a
 * trigger box, a column, a ring and a high map disc under one child, then adds an empty second
 * child.
 */
#include "content/templates/DestinationMarker.h"

#include <memory>

#include "content/city/CityLook.h"
#include "content/templates/ModelParts.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/ride/CustomerDestinationTarget.h"

namespace content {

engine::Template DestinationMarkerTemplate() {
    auto column = MakeMaterial("DestinationColumn", {0.2f, 0.95f, 0.35f, 0.35f}, {0.1f, 0.8f, 0.25f, 1.0f});
    auto ring = MakeMaterial("DestinationRing", {0.2f, 0.95f, 0.35f, 0.8f}, {0.1f, 0.7f, 0.2f, 1.0f});
    return engine::Template("DestinationMarker", [column, ring](engine::SceneObject& root) {
        // The marker stands on the kerb lane, facing the way the lane runs.
        engine::SceneObject& reach = root.CreateChild("ReachPoint");
        reach.SetTag("ReachPoint");
        reach.SetLayer(kZoneLayer);
        // Centred at half its 4 m height, so the trigger runs from the marker's origin (2 - 4/2 =
        // 0) up to 4 m.
        reach.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDesc{.size = {4.5f, 4.0f, 9.0f}, .center = {0.0f, 2.0f, 0.0f}, .isTrigger = true});
        AddPart(reach, "Column", CylinderMesh(), column, {0.0f, 3.0f, 0.0f}, {3.6f, 6.0f, 3.6f}, engine::Vec3(0.0f),
                false);
        AddPart(reach, "Ring", CylinderMesh(), ring, {0.0f, 0.03f, 0.0f}, {4.2f, 0.03f, 4.2f}, engine::Vec3(0.0f),
                false);
        engine::SceneObject& icon = reach.CreateChild("MapIcon");
        icon.SetLayer(kMapIconLayer);
        // Above the roofs, where only the map camera looks.
        const float height = 70.0f;
        AddPart(icon, "Disc", CylinderMesh(), ring, {0.0f, height, 0.0f}, {kMapIconSize, 1.0f, kMapIconSize},
                engine::Vec3(0.0f), false)
            .SetLayer(kMapIconLayer);
        icon.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
            .size = {kMapIconSize, 1.0f, kMapIconSize}, .center = {0.0f, height, 0.0f}, .isTrigger = true});
        icon.AddComponent<game::CustomerDestinationTarget>();
        // Has to be created after ReachPoint: the header promises the route point as child 1, and
        // creating it first would swap the two.
        root.CreateChild("RoutePoint");
    });
}

}  // namespace content
