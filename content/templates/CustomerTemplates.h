#pragma once

#include <string>
#include <vector>

#include "content/templates/CharacterModel.h"
#include "engine/core/Template.h"
#include "game/passengers/RagdollScript.h"

namespace content {

// Who a customer template is: looks, voice type and what they object to.
struct CustomerProfile {
    std::string name;        // template name
    CharacterLook look;
    game::RagdollScript::CustomerType type = game::RagdollScript::CustomerType::male;
    std::string clientType;  // shown on the client panel
    std::string clientName;
    bool overspeed = false;
    bool redlightPanelty = false;
    bool vip = false;        // the pick zone is tagged "VIP" instead of "Customer"
};

// Every customer template's profile, in template order.
const std::vector<CustomerProfile>& CustomerProfiles();

// Where a customer's parts sit, in its own frame (metres, +Z toward the road it waits by).
namespace customer_points {
inline constexpr float kPickZoneAhead = 3.6f;  // the pick zone's centre in front of the customer
}

// The customer templates ("characters"), at least nine: each an animated person with a
// collider and rigid body, a pick zone child, CustomerData, ClientRequirement,
// IKScriptSingleHand, RagdollScript, the pedestrian walker components (off) and a
// DistanceCuller (off).
std::vector<engine::Template> CustomerTemplates();

}  // namespace content
