#pragma once

#include "content/city/CityLook.h"
#include "engine/math/Glm.h"

namespace content {

struct CityLayout;

// Names of the ride's pictures, painted in code and registered with the texture library.
namespace ride_art {
// The passenger's mood faces, in the ride controller's order: Happy, Scared, Sad, Angry.
inline constexpr const char* kFaces[] = {"emoji_happy", "emoji_scared", "emoji_sad", "emoji_angry"};
inline constexpr const char* kHeading = "ride_heading";    // an arrow pointing up: the player on the maps
inline constexpr const char* kPointer = "ride_pointer";    // a triangle pointing up: where the target lies
inline constexpr const char* kCustomer = "ride_customer";  // a person
inline constexpr const char* kFlag = "ride_flag";          // the destination
inline constexpr const char* kWrench = "ride_wrench";      // a service station
inline constexpr const char* kFuel = "ride_fuel";          // a gas station
inline constexpr const char* kStreets = "ride_streets";    // the city from above, for the minimap
}  // namespace ride_art

// Paints and registers the ride's pictures for the current runtime; calling it again repaints nothing.
void RegisterRideArt();

// The ground the street picture covers, metres: x west to east, y south to north.
struct GroundArea {
    engine::Vec2 min{0.0f};
    engine::Vec2 max{0.0f};
};
// Paints the city of `layout` from above (streets, blocks, buildings, parks, the canal) in the
// day's or the night's colours as ride_art::kStreets, and gives the ground it covers.
GroundArea RegisterStreetPicture(const CityLayout& layout, CityLook look);

}  // namespace content
