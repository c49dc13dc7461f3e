#pragma once

#include <array>
#include <string_view>

namespace engine {

// The areas navigation geometry can carry. The value is the area index: a mask
// of 1 << index selects it, so an area mask of 1 means "Walkable" only.
enum class NavArea : int {
    Walkable = 0,
    NotWalkable = 1,  // rasterised as an obstacle: it blocks, nobody walks on it
    Jump = 2,
    Road = 3,
    Crossing = 4,  // a zebra crossing: on the road, and walkable across it
};

constexpr int kNavAreaCount = 5;
// A mask that lets every area through.
constexpr int kAllNavAreas = -1;

// Names as content and game code spell them.
constexpr std::array<std::string_view, kNavAreaCount> kNavAreaNames{"Walkable", "Not Walkable", "Jump", "Road",
                                                                    "Crossing"};

// Cost per metre of walking each area; the search prefers cheap areas.
constexpr std::array<float, kNavAreaCount> kNavAreaCosts{1.0f, 1.0f, 2.0f, 1.0f, 1.0f};

constexpr int NavAreaIndex(NavArea area) { return static_cast<int>(area); }
constexpr int NavAreaMask(NavArea area) { return 1 << NavAreaIndex(area); }
// The masks a polygon of `area` lets through: its own bit, and for a crossing those of both
// areas it joins, so that a "Walkable" path crosses the road there and a "Road" path is not cut.
constexpr int NavAreaPassMask(NavArea area) {
    return area == NavArea::Crossing ? NavAreaMask(area) | NavAreaMask(NavArea::Walkable) | NavAreaMask(NavArea::Road)
                                     : NavAreaMask(area);
}
constexpr bool IsValidNavArea(NavArea area) {
    return NavAreaIndex(area) >= 0 && NavAreaIndex(area) < kNavAreaCount;
}

}  // namespace engine
