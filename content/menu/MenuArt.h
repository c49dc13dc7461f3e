#pragma once

namespace content {

// Names of the menu's pictures, painted in code and registered with the texture library.
namespace menu_art {
inline constexpr const char* kCoin = "menu_coin";
inline constexpr const char* kStar = "menu_star";
inline constexpr const char* kLock = "menu_lock";
inline constexpr const char* kGear = "menu_gear";
inline constexpr const char* kVideo = "menu_video";
inline constexpr const char* kTick = "menu_tick";
inline constexpr const char* kChevronLeft = "menu_chevron_left";
inline constexpr const char* kChevronRight = "menu_chevron_right";
inline constexpr const char* kTrophy = "menu_trophy";
inline constexpr const char* kCart = "menu_cart";
inline constexpr const char* kCityDay = "env_city_day";
inline constexpr const char* kCityNight = "env_city_night";
inline constexpr const char* kBackdrop = "menu_backdrop";
}  // namespace menu_art

// Paints and registers every menu picture for the current runtime; calling it again repaints nothing.
void RegisterMenuArt();

}  // namespace content
