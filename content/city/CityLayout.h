#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Glm.h"

namespace content {

// The seed both city scenes are generated from, so that day and night share one layout.
inline constexpr std::uint64_t kCitySeed = 20240611u;

// What the city generator makes; every length in metres.
struct CityDesc {
    std::uint64_t seed = kCitySeed;
    int blocks = 8;               // blocks along each side, 3 or more
    float pitch = 80.0f;          // road centre to road centre, more than the road and two sidewalks
    float roadWidth = 9.0f;       // two lanes, more than 4
    float sidewalkWidth = 4.0f;   // more than 1
    float kerbHeight = 0.15f;     // sidewalks stand this high above the road, 0.05 to 0.3
    int canalLine = 4;            // the east-west street line the canal takes, 1 to blocks - 1
    float canalWidth = 14.0f;     // at least the road width
    float canalDepth = 3.0f;      // bank to canal floor, more than 1
    float verge = 20.0f;          // grass between the outer road and the boundary wall, more than 2
    int parks = 6;                // park blocks, 0 to blocks * blocks / 4
    int zones = 32;               // pick-up zones, 24 or more
    float minTrip = 110.0f;       // straight-line trip from a zone to its destination, more than 0
    float maxTrip = 690.0f;       // more than minTrip
    int startPoints = 8;          // taxi start points, 1 or more
    int hurdles = 4;              // barriers on side streets, 0 or more
};

// An axis-aligned rectangle on the ground plane (x east, z north).
struct GroundRect {
    float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;

    // Middle point (x, z), metres.
    engine::Vec2 Centre() const { return {(x0 + x1) * 0.5f, (z0 + z1) * 0.5f}; }
    // Width along x and depth along z, metres.
    engine::Vec2 Size() const { return {x1 - x0, z1 - z0}; }
    // True when the ground point (x, z) lies inside or on an edge.
    bool Contains(engine::Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= z0 && p.y <= z1; }
};

// A place and a heading: yaw in degrees, 0 facing north (+Z), 90 facing east (+X).
struct GroundPose {
    engine::Vec3 position{0.0f};
    float yaw = 0.0f;
};

enum class BlockKind { Buildings, Park };

// The four sides of a block, by the way they face.
enum class Side { North = 0, East = 1, South = 2, West = 3 };

struct Block {
    int bx = 0, bz = 0;  // column (west to east) and row (south to north)
    GroundRect rect;     // the whole raised block, sidewalk ring included
    BlockKind kind = BlockKind::Buildings;
};

// A two-lane carriageway strip, junctions included.
struct Road {
    GroundRect rect;
    bool alongX = true;  // runs east-west
    int line = 0;        // grid line index
};

struct Building {
    engine::Vec3 centre{0.0f};  // of the box, metres
    engine::Vec3 size{1.0f};
    int colour = 0;             // palette index
};

struct Tree {
    engine::Vec3 base{0.0f};
    float height = 6.0f;
    float crown = 2.0f;  // crown radius
};

struct Lamp {
    engine::Vec3 base{0.0f};  // foot of the pole on the sidewalk
    float yaw = 0.0f;         // the arm reaches this way, over the road
};

// A barrier across one lane of a side street, with the trigger that fails the ride.
struct Hurdle {
    engine::Vec3 centre{0.0f};  // of the barrier box
    engine::Vec3 size{1.0f};    // in its own axes
    float yaw = 0.0f;
};

enum class StationKind { Service, Gas };

// A service or gas station on a block side: its volume covers the kerb lane and the forecourt.
struct Station {
    StationKind kind = StationKind::Service;
    int number = 1;             // 1 to 4 within its kind
    int block = 0;              // index into blocks
    Side side = Side::North;
    GroundPose roadPoint;       // kerb lane in front of it, facing the way the lane runs
    engine::Vec3 volumeCentre{0.0f};
    engine::Vec3 volumeSize{1.0f};  // in the side's axes: x along the street, z across
    float yaw = 0.0f;           // the station faces the road this way
    engine::Vec3 frontCentre{0.0f};  // middle of the block edge it stands at
};

// A pick-up zone on a sidewalk at the kerb, facing the road, with the zone whose kerb its
// customers ride to.
struct Zone {
    GroundPose pose;     // on the sidewalk; yaw faces the road
    int block = 0;
    Side side = Side::North;
    int target = 0;      // index of the zone whose drop point is the destination
    GroundPose dropPoint;  // kerb lane in front of this zone, facing the way the lane runs
};

struct Canal {
    GroundRect rect;           // water between the banks
    float bankHeight = 0.0f;   // the road level
    float waterLevel = -1.2f;  // surface, metres
    float floor = -3.0f;       // canal bottom
};

struct Bridge {
    GroundRect deck;   // carriageway and both sidewalks across the canal
    float roadX = 0.0f;
};

// Everything the city scenes are built from; plain data, generated once from a seed.
struct CityLayout {
    CityDesc desc;
    GroundRect paved;    // outer edge of the outer ring road
    GroundRect bounds;   // inside the boundary walls
    std::vector<Block> blocks;
    std::vector<Road> roads;
    Canal canal;
    std::vector<Bridge> bridges;
    std::vector<Building> buildings;
    std::vector<Tree> trees;
    std::vector<Lamp> lamps;
    std::vector<Hurdle> hurdles;
    std::vector<Station> stations;  // the four service stations first, then the four gas stations
    std::vector<Zone> zones;
    std::vector<GroundPose> startPoints;

    // Grid line position (x of a north-south line, z of an east-west one), metres.
    float Line(int index) const;
    // Straight-line distance from zone `from` to the drop point of its target, metres.
    float TripLength(int from) const;
};

// The city for `desc`, or nothing (and one log line) when a field is out of range.
std::optional<CityLayout> GenerateCityLayout(const CityDesc& desc = {});

// Outward unit direction of a block side on the ground plane.
engine::Vec3 SideNormal(Side side);
// Yaw in degrees that faces `direction` on the ground plane (0 north, 90 east).
float YawOf(engine::Vec3 direction);
// The unit ground direction a yaw faces.
engine::Vec3 DirectionOf(float yaw);

}  // namespace content
