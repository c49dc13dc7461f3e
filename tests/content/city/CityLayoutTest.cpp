/*
 * Checks the city plan that GenerateCityLayout returns as plain data, with no scene, physics or
 * navigation mesh. Most tests read one default layout shared through City() and compare its parts
 * with each other: zones with blocks and roads, lamps with customers, hurdles with the ring road.
 * The rest generate their own, to show that a seed fixes the result and that a bad description
 * yields no city and a single logged error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/city/CityLayout.h"
#include "engine/core/Log.h"

namespace {

using content::CityDesc;
using content::CityLayout;
using content::GenerateCityLayout;
using content::GroundRect;
using engine::Vec2;
using engine::Vec3;

// Generated on the first call and kept for the whole run; it is const, so no test can change it
// for the next. It relies on the default description being accepted, as the result is dereferenced
// directly.
const CityLayout& City() {
    static const CityLayout city = *GenerateCityLayout();
    return city;
}

bool OnAnyRoad(const CityLayout& city, Vec3 p) {
    return std::any_of(city.roads.begin(), city.roads.end(),
                       [&](const content::Road& r) { return r.rect.Contains({p.x, p.z}); });
}

// Buildings are taken as boxes along the axes, without rotation. The comparison is strict, so a
// point exactly on a wall counts as outside.
bool InsideAnyBuilding(const CityLayout& city, Vec3 p) {
    return std::any_of(city.buildings.begin(), city.buildings.end(), [&](const content::Building& b) {
        return std::abs(p.x - b.centre.x) < b.size.x * 0.5f && std::abs(p.z - b.centre.z) < b.size.z * 0.5f;
    });
}

TEST(CityLayout, HasEnoughZonesEachRidingToAnotherZoneOverAUsefulDistance) {
    const CityLayout& city = City();
    ASSERT_GE(city.zones.size(), 24u);
    // Both start beyond any allowed trip, so the first zone replaces them.
    float shortest = 1e9f, longest = 0.0f;
    for (std::size_t i = 0; i < city.zones.size(); ++i) {
        const content::Zone& z = city.zones[i];
        EXPECT_NE(z.target, static_cast<int>(i)) << "zone " << i;
        // The target's range is asserted before TripLength is asked about this zone, because the
        // trip ends at the target.
        ASSERT_GE(z.target, 0);
        ASSERT_LT(z.target, static_cast<int>(city.zones.size()));
        const float trip = city.TripLength(static_cast<int>(i));
        EXPECT_GE(trip, 100.0f) << "zone " << i;
        EXPECT_LE(trip, 700.0f) << "zone " << i;
        shortest = std::min(shortest, trip);
        longest = std::max(longest, trip);
    }
    // The trips spread over the range rather than bunching in one distance.
    EXPECT_LT(shortest, 250.0f);
    EXPECT_GT(longest, 500.0f);
}

TEST(CityLayout, ZonesWaitOnSidewalksAndDropOnTheKerbLaneInFrontOfThem) {
    const CityLayout& city = City();
    for (std::size_t i = 0; i < city.zones.size(); ++i) {
        const content::Zone& z = city.zones[i];
        const content::Block& block = city.blocks[static_cast<std::size_t>(z.block)];
        EXPECT_TRUE(block.rect.Contains({z.pose.position.x, z.pose.position.z})) << "zone " << i;
        EXPECT_FLOAT_EQ(z.pose.position.y, city.desc.kerbHeight);
        EXPECT_FALSE(InsideAnyBuilding(city, z.pose.position)) << "zone " << i;
        EXPECT_TRUE(OnAnyRoad(city, z.dropPoint.position)) << "zone " << i;
        // The zone faces the road its drop point lies on.
        const Vec3 toDrop = z.dropPoint.position - z.pose.position;
        // A dot product above 0.99 allows about 8 degrees between the way the zone faces and the
        // way to its drop point.
        EXPECT_GT(glm::dot(glm::normalize(Vec3(toDrop.x, 0.0f, toDrop.z)), content::DirectionOf(z.pose.yaw)), 0.99f);
        // Traffic keeps right: the kerb is on the right of the way the drop point faces.
        const Vec3 right = content::DirectionOf(z.dropPoint.yaw + 90.0f);
        // `toDrop` runs from the kerb out to the lane. With the kerb on the right that is
        // leftwards, so its product with `right` is negative.
        EXPECT_LT(glm::dot(right, toDrop), 0.0f) << "zone " << i;
    }
}

TEST(CityLayout, ZonesSpreadOverEveryQuarterOfTheCity) {
    int quarters[4] = {0, 0, 0, 0};
    // Each point is sorted by sign: one is added for x at or above zero, two for z. A zone at x =
    // -50, z = 80 lands in quarter 2.
    for (const content::Zone& z : City().zones)
        ++quarters[(z.pose.position.x >= 0.0f ? 1 : 0) + (z.pose.position.z >= 0.0f ? 2 : 0)];
    for (int q : quarters) EXPECT_GE(q, 5);
}

TEST(CityLayout, FourServiceAndFourGasStationsNumberedOneToFourOnDistinctBlocks) {
    const CityLayout& city = City();
    ASSERT_EQ(city.stations.size(), 8u);
    std::set<int> service, gas, blocks;
    for (const content::Station& s : city.stations) {
        (s.kind == content::StationKind::Service ? service : gas).insert(s.number);
        blocks.insert(s.block);
        EXPECT_TRUE(OnAnyRoad(city, s.roadPoint.position));
        EXPECT_EQ(city.blocks[static_cast<std::size_t>(s.block)].kind, content::BlockKind::Buildings);
        EXPECT_FALSE(InsideAnyBuilding(city, s.volumeCentre));
    }
    // Eight stations filling both sets with 1 to 4 leaves no room for a repeated number, since one
    // repeat would leave some other number out.
    EXPECT_EQ(service, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(gas, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(blocks.size(), 8u);
}

TEST(CityLayout, StartPointsAndHurdlesSitOnCarriageways) {
    const CityLayout& city = City();
    EXPECT_EQ(static_cast<int>(city.startPoints.size()), city.desc.startPoints);
    for (const content::GroundPose& p : city.startPoints) EXPECT_TRUE(OnAnyRoad(city, p.position));
    EXPECT_EQ(static_cast<int>(city.hurdles.size()), city.desc.hurdles);
    // The first and last lines are the ring road, on both axes. A hurdle's nearest distance to any
    // of the four sides must exceed a whole road width, which keeps it off the ring's carriageway.
    const float outer = city.Line(0), last = city.Line(city.desc.blocks);
    for (const content::Hurdle& h : city.hurdles) {
        EXPECT_TRUE(OnAnyRoad(city, h.centre));
        // Side streets only: never on the ring road round the city.
        EXPECT_GT(std::min({std::abs(h.centre.x - outer), std::abs(h.centre.x - last), std::abs(h.centre.z - outer),
                            std::abs(h.centre.z - last)}),
                  city.desc.roadWidth);
    }
}

TEST(CityLayout, LampsLightEveryStreetAndKeepClearOfWaitingCustomers) {
    const CityLayout& city = City();
    // At least nine tenths of one lamp per road and block. The multiplication comes first because
    // this is integer arithmetic: 12 roads and 6 blocks give 648 / 10 = 64, whereas 9 / 10 alone
    // would be 0.
    EXPECT_GE(city.lamps.size(), city.roads.size() * static_cast<std::size_t>(city.desc.blocks) * 9 / 10);
    for (const content::Lamp& lamp : city.lamps) {
        for (const content::Zone& z : city.zones)
            EXPECT_GT(glm::distance(lamp.base, z.pose.position), 2.0f) << "a pole where a customer stands";
        EXPECT_FALSE(OnAnyRoad(city, lamp.base));
        EXPECT_FALSE(InsideAnyBuilding(city, lamp.base));
    }
}

TEST(CityLayout, TheCanalHasABridgeForEveryNorthSouthStreet) {
    const CityLayout& city = City();
    // There is one more north-south street than there are blocks in a row, and each needs its own
    // way over the water.
    EXPECT_EQ(static_cast<int>(city.bridges.size()), city.desc.blocks + 1);
    // The canal takes the place of the street on its line, so no road may run along it there.
    for (const content::Road& r : city.roads) EXPECT_FALSE(r.alongX && r.line == city.desc.canalLine);
    for (const content::Building& b : city.buildings)
        EXPECT_FALSE(city.canal.rect.Contains({b.centre.x, b.centre.z}));
    EXPECT_LT(city.canal.floor, city.canal.waterLevel);
    EXPECT_LT(city.canal.waterLevel, city.canal.bankHeight);
}

TEST(CityLayout, BuildingsVaryInHeightAndColour) {
    const CityLayout& city = City();
    ASSERT_GT(city.buildings.size(), 100u);
    std::set<int> colours;
    float low = 1e9f, high = 0.0f;
    for (const content::Building& b : city.buildings) {
        colours.insert(b.colour);
        low = std::min(low, b.size.y);
        high = std::max(high, b.size.y);
    }
    EXPECT_GE(colours.size(), 6u);
    // The tallest must be more than three times the lowest: with a lowest of 6, above 18.
    EXPECT_GT(high, 3.0f * low);
}

TEST(CityLayout, OneSeedAlwaysGivesOneCityAndAnotherSeedAnother) {
    const CityLayout again = *GenerateCityLayout();
    ASSERT_EQ(again.zones.size(), City().zones.size());
    for (std::size_t i = 0; i < again.zones.size(); ++i) {
        // Compared without tolerance: the same seed has to give identical numbers, not merely
        // close ones.
        EXPECT_EQ(again.zones[i].pose.position, City().zones[i].pose.position);
        EXPECT_EQ(again.zones[i].target, City().zones[i].target);
    }
    const CityLayout other = *GenerateCityLayout(CityDesc{.seed = 7});
    bool differs = false;
    // Two seeds may give different numbers of zones, so the comparison stops at the shorter list.
    for (std::size_t i = 0; i < std::min(other.zones.size(), again.zones.size()); ++i)
        differs = differs || other.zones[i].pose.position != again.zones[i].pose.position;
    EXPECT_TRUE(differs);
}

// One rejected description and the name its test case is shown under.
struct BadDesc {
    const char* name;
    CityDesc desc;
};

class CityLayoutRejects : public ::testing::TestWithParam<BadDesc> {};

TEST_P(CityLayoutRejects, WithOneErrorLineAndNoCity) {
    // The error is expected, so it is kept off the console, and the log is emptied so that the
    // snapshot holds only what this one call wrote.
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    EXPECT_FALSE(GenerateCityLayout(GetParam().desc).has_value());
    const auto lines = engine::Log::Snapshot();
    // Asserted because the next checks read the first line. Exactly one also means that generation
    // stops at the first bad field without further messages.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[0].category, "city");
}

// Each entry departs from the defaults only in the fields it names, so the refusal can be put down
// to them. The names end up in the test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    BadFields, CityLayoutRejects,
    ::testing::Values(BadDesc{"TooFewBlocks", CityDesc{.blocks = 2}},
                      BadDesc{"NarrowRoad", CityDesc{.roadWidth = 3.0f}},
                      BadDesc{"PitchTooSmall", CityDesc{.pitch = 30.0f}},
                      BadDesc{"CanalOnTheEdge", CityDesc{.canalLine = 0}},
                      BadDesc{"NarrowCanal", CityDesc{.canalWidth = 5.0f}},
                      BadDesc{"TooFewZones", CityDesc{.zones = 12}},
                      BadDesc{"TripsBackwards", CityDesc{.minTrip = 500.0f, .maxTrip = 400.0f}},
                      BadDesc{"NoStartPoint", CityDesc{.startPoints = 0}},
                      BadDesc{"NegativeHurdles", CityDesc{.hurdles = -1}}),
    [](const ::testing::TestParamInfo<BadDesc>& p) { return p.param.name; });

}  // namespace
