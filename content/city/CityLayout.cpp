/*
 * Turns a CityDesc into a street grid with a canal, parks, stations, barriers, customer zones,
 * buildings, trees and lamps, all as plain geometry. GenerateCityLayout checks the description,
 * then a Generator fills the CityLayout in a fixed sequence of passes that build on what earlier
 * passes left there. Two pieces of state tie the passes together: a table of what has claimed each
 * block side, and one random stream, so an added or removed draw shifts the numbers that later
 * passes get. The grid is centred on the origin, and headings come from YawOf, with 0 along +Z.
 */
#include "content/city/CityLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kPi = 3.14159265358979f;
constexpr float kCornerClearance = 12.0f;  // zones and start points keep off the junctions
constexpr float kZoneSetBack = 1.2f;       // a waiting customer stands this far from the kerb
constexpr float kStartHeight = 0.5f;       // taxis are dropped onto their wheels from here
constexpr float kFloorHeight = 3.5f;
// Passed as the upper end of an integer Range, which this code takes as exclusive, so colours run
// from 0 to 7.
constexpr int kPaletteSize = 8;
constexpr float kStationDepth = 16.0f;     // forecourt kept free of buildings

// Hands `ok` back so that Valid can chain its rules with &&: the first broken rule is logged and
// the later ones are not evaluated, which keeps a bad description to one log line.
bool Check(bool ok, const std::string& problem) {
    if (!ok) engine::Log::Error("city", "bad city description: " + problem);
    return ok;
}

// The passes do not check these limits again. Some of them interact: at least 24 zones on no more
// than half the blocks needs 7 blocks a side, since 7 * 7 / 2 is 24 but 6 * 6 / 2 is only 18.
bool Valid(const CityDesc& d) {
    return Check(d.blocks >= 3, "blocks must be 3 or more") &&
           Check(d.roadWidth > 4.0f, "roadWidth must be more than 4") &&
           Check(d.sidewalkWidth > 1.0f, "sidewalkWidth must be more than 1") &&
           Check(d.pitch > d.roadWidth + 2.0f * d.sidewalkWidth + 2.0f * kCornerClearance,
                 "pitch too small for the road, sidewalks and junction clearance") &&
           Check(d.kerbHeight >= 0.05f && d.kerbHeight <= 0.3f, "kerbHeight must be 0.05 to 0.3") &&
           Check(d.canalLine >= 1 && d.canalLine <= d.blocks - 1, "canalLine must be 1 to blocks - 1") &&
           Check(d.canalWidth >= d.roadWidth && d.canalWidth < d.pitch - 2.0f * d.sidewalkWidth,
                 "canalWidth must be at least the road width and leave the blocks room") &&
           Check(d.canalDepth > 1.0f, "canalDepth must be more than 1") &&
           Check(d.verge > 2.0f, "verge must be more than 2") &&
           Check(d.parks >= 0 && d.parks <= d.blocks * d.blocks / 4, "parks must be 0 to a quarter of the blocks") &&
           Check(d.zones >= 24 && d.zones <= d.blocks * d.blocks / 2, "zones must be 24 to half the blocks") &&
           Check(d.minTrip > 0.0f && d.maxTrip > d.minTrip, "trips need 0 < minTrip < maxTrip") &&
           Check(d.startPoints >= 1 && d.startPoints <= d.blocks * 2, "startPoints must be 1 to twice the blocks") &&
           Check(d.hurdles >= 0 && d.hurdles <= d.blocks, "hurdles must be 0 to the number of blocks");
}

// Which block sides are taken, and by what.
enum class SideUse { Free, Canal, Station, Hurdle, Zone, Start };

// Holds the working state for one layout. It keeps references to the description and the output,
// so both must outlive it, and Run is meant for an empty layout because the passes append to its
// lists.
class Generator {
public:
    Generator(const CityDesc& desc, CityLayout& out) : d_(desc), out_(out), random_(desc.seed) {}

    void Run() {
        // Must come first: CityLayout::Line reads the grid size and pitch from out_.desc, and
        // nearly every pass places things through Line.
        out_.desc = d_;
        const float half = static_cast<float>(d_.blocks) * d_.pitch * 0.5f;
        const float rw = d_.roadWidth * 0.5f;
        // With the defaults half is 320 and rw 4.5, so the paved square spans -324.5 to 324.5 and
        // the bounds, one verge further out, -344.5 to 344.5.
        out_.paved = {-half - rw, -half - rw, half + rw, half + rw};
        out_.bounds = {out_.paved.x0 - d_.verge, out_.paved.z0 - d_.verge, out_.paved.x1 + d_.verge,
                       out_.paved.z1 + d_.verge};
        // The order matters. Blocks create the side table, parks must exist before stations can
        // avoid them, and stations, hurdles, zones and start points then claim free sides in that
        // priority. Targets need the full zone list, buildings need the stations' forecourts, and
        // lamps need both the side claims and the zone positions.
        MakeBlocks();
        MakeRoads();
        MakeCanal();
        MakeParks();
        MakeStations();
        MakeHurdles();
        MakeZones();
        MakeTargets();
        MakeStartPoints();
        MakeBuildings();
        MakeTrees();
        MakeLamps();
    }

private:
    int BlockIndex(int bx, int bz) const { return bz * d_.blocks + bx; }
    // Four entries per block, indexed by the numeric value of Side, so those values must stay 0 to
    // 3. The reference is writable: assigning through it is how a pass claims a side. MakeBlocks
    // has to size the table first.
    SideUse& Use(int block, Side side) {
        return uses_[static_cast<std::size_t>(block) * 4 + static_cast<std::size_t>(side)];
    }

    void MakeBlocks() {
        const float rw = d_.roadWidth * 0.5f;
        // The canal is at least as wide as the road it replaces, so the rows on both banks give up
        // half the difference each. With the defaults that is (14 - 9) / 2 = 2.5 m, which moves
        // their edges from 4.5 m to 7 m from the line, exactly onto the bank.
        const float canalExtra = (d_.canalWidth - d_.roadWidth) * 0.5f;
        uses_.assign(static_cast<std::size_t>(d_.blocks * d_.blocks) * 4, SideUse::Free);
        for (int bz = 0; bz < d_.blocks; ++bz) {
            for (int bx = 0; bx < d_.blocks; ++bx) {
                Block b;
                b.bx = bx;
                b.bz = bz;
                b.rect = {out_.Line(bx) + rw, out_.Line(bz) + rw, out_.Line(bx + 1) - rw, out_.Line(bz + 1) - rw};
                if (bz == d_.canalLine - 1) b.rect.z1 -= canalExtra;
                if (bz == d_.canalLine) b.rect.z0 += canalExtra;
                // Pushed row by row, west to east, so that a block's position in the list equals
                // its BlockIndex.
                out_.blocks.push_back(b);
                // Canal sides are claimed at once, so no station, zone or start point can land
                // where there is water instead of a road.
                if (bz == d_.canalLine - 1) Use(BlockIndex(bx, bz), Side::North) = SideUse::Canal;
                if (bz == d_.canalLine) Use(BlockIndex(bx, bz), Side::South) = SideUse::Canal;
            }
        }
    }

    void MakeRoads() {
        const float rw = d_.roadWidth * 0.5f;
        const GroundRect& p = out_.paved;
        for (int i = 0; i <= d_.blocks; ++i)
            out_.roads.push_back({{out_.Line(i) - rw, p.z0, out_.Line(i) + rw, p.z1}, false, i});
        for (int j = 0; j <= d_.blocks; ++j) {
            // The canal takes the place of this street. The north-south roads are not cut; they
            // cross it on the bridges.
            if (j == d_.canalLine) continue;
            out_.roads.push_back({{p.x0, out_.Line(j) - rw, p.x1, out_.Line(j) + rw}, true, j});
        }
    }

    void MakeCanal() {
        const float z = out_.Line(d_.canalLine);
        // The water runs the full width of the bounds, past the ring road and through the verge on
        // both ends.
        out_.canal.rect = {out_.bounds.x0, z - d_.canalWidth * 0.5f, out_.bounds.x1, z + d_.canalWidth * 0.5f};
        out_.canal.bankHeight = 0.0f;
        out_.canal.waterLevel = -0.4f * d_.canalDepth;
        out_.canal.floor = -d_.canalDepth;
        // A deck carries the road and both sidewalks: 4.5 + 4 = 8.5 m each side of the line, 17 m
        // in all. Every north-south line gets one, the outer two included.
        const float half = d_.roadWidth * 0.5f + d_.sidewalkWidth;
        for (int i = 0; i <= d_.blocks; ++i) {
            const float x = out_.Line(i);
            out_.bridges.push_back({{x - half, out_.canal.rect.z0, x + half, out_.canal.rect.z1}, x});
        }
    }

    void MakeParks() {
        std::vector<int> order = Shuffled(d_.blocks * d_.blocks);
        int made = 0;
        for (int index : order) {
            if (made == d_.parks) break;
            Block& b = out_.blocks[static_cast<std::size_t>(index)];
            // Parks keep apart, so the green is spread over the city.
            bool near = false;
            // Neighbours count diagonally too. If the shuffled list runs out of blocks that are
            // far enough apart, the city simply gets fewer parks than asked for.
            for (const Block& o : out_.blocks)
                if (o.kind == BlockKind::Park && std::abs(o.bx - b.bx) <= 1 && std::abs(o.bz - b.bz) <= 1) near = true;
            if (near) continue;
            b.kind = BlockKind::Park;
            ++made;
        }
    }

    // Blocks of one quarter of the city, in random order.
    std::vector<int> QuarterBlocks(int quarter) {
        const int n = d_.blocks;
        const int h = n / 2;
        std::vector<int> out;
        for (int bz = 0; bz < n; ++bz)
            for (int bx = 0; bx < n; ++bx) {
                // Bit 0 is the east half and bit 1 the north half: on an 8 by 8 grid, block (5, 2)
                // is in quarter 1. With an odd grid the middle row and column go to the upper
                // halves, so the quarters differ in size.
                const int q = (bx >= h ? 1 : 0) + (bz >= h ? 2 : 0);
                if (q == quarter) out.push_back(BlockIndex(bx, bz));
            }
        Shuffle(out);
        return out;
    }

    // Shuffled, so callers take front() as a random choice. An empty result means every side is
    // claimed, and callers must test for that before using it.
    std::vector<Side> FreeSides(int block) {
        std::vector<Side> sides;
        for (int s = 0; s < 4; ++s)
            if (Use(block, static_cast<Side>(s)) == SideUse::Free) sides.push_back(static_cast<Side>(s));
        Shuffle(sides);
        return sides;
    }

    // Kerb point at `t` metres along a side from its middle, with the side's axes.
    struct SideFrame {
        Vec3 middle{0.0f};  // on the kerb line, at road level
        Vec3 normal{0.0f};  // toward the road
        Vec3 along{0.0f};   // the way the kerb lane runs (traffic keeps right)
        float length = 0.0f;
    };
    // The middle lies at road level, so callers add kerbHeight for anything that stands on the
    // sidewalk.
    SideFrame Frame(int block, Side side) const {
        const GroundRect& r = out_.blocks[static_cast<std::size_t>(block)].rect;
        const Vec2 c = r.Centre();
        SideFrame f;
        f.normal = SideNormal(side);
        // Up cross normal gives the direction of the near lane. For a north side the normal is +Z
        // and the result +X: the lane beside the block runs east with the block on its right.
        f.along = glm::cross(Vec3(0.0f, 1.0f, 0.0f), f.normal);
        switch (side) {
            case Side::North: f.middle = {c.x, 0.0f, r.z1}; f.length = r.x1 - r.x0; break;
            case Side::South: f.middle = {c.x, 0.0f, r.z0}; f.length = r.x1 - r.x0; break;
            // Centre() returns a 2D point, so c.y is the z coordinate here.
            case Side::East: f.middle = {r.x1, 0.0f, c.y}; f.length = r.z1 - r.z0; break;
            case Side::West: f.middle = {r.x0, 0.0f, c.y}; f.length = r.z1 - r.z0; break;
        }
        return f;
    }
    // From the kerb to the middle of the near lane: a quarter of the road, 2.25 m for a 9 m road.
    float LaneOffset() const { return d_.roadWidth * 0.25f; }

    void MakeStations() {
        for (int k = 0; k < 8; ++k) {
            Station s;
            s.kind = k < 4 ? StationKind::Service : StationKind::Gas;
            s.number = k % 4 + 1;
            // Service stations take one quarter each, and so do gas stations.
            bool placed = false;
            // Walks the quarter in random order to the first building block that has no station
            // yet and still has a free side. One station per block keeps MakeBuildings from
            // cutting several forecourts out of the same block.
            for (int index : QuarterBlocks(k % 4)) {
                const Block& b = out_.blocks[static_cast<std::size_t>(index)];
                if (b.kind != BlockKind::Buildings || StationOn(index)) continue;
                std::vector<Side> sides = FreeSides(index);
                if (sides.empty()) continue;
                s.block = index;
                s.side = sides.front();
                placed = true;
                break;
            }
            if (!placed) continue;  // cannot happen for a valid description: each quarter has blocks to spare
            Use(s.block, s.side) = SideUse::Station;
            const SideFrame f = Frame(s.block, s.side);
            s.yaw = YawOf(f.normal);
            s.frontCentre = f.middle + Vec3(0.0f, d_.kerbHeight, 0.0f);
            s.roadPoint = {f.middle + f.normal * LaneOffset(), YawOf(f.along)};
            // From the kerb lane's centre line to the middle of the forecourt.
            const float fromLane = LaneOffset() + 2.0f;
            // With the defaults the volume reaches 2.25 + 2 = 4.25 m onto the road and 4 + 6 = 10
            // m into the block, 14.25 m deep in total.
            const float intoBlock = d_.sidewalkWidth + 6.0f;
            s.volumeSize = {16.0f, 4.0f, fromLane + intoBlock};
            // The middle of an uneven span: (4.25 - 10) / 2 puts the centre 2.875 m behind the
            // kerb. Raising it by 2 m, half the height, rests the volume on road level.
            s.volumeCentre = f.middle + f.normal * ((fromLane - intoBlock) * 0.5f) + Vec3(0.0f, 2.0f, 0.0f);
            out_.stations.push_back(s);
        }
    }
    bool StationOn(int block) const {
        for (const Station& s : out_.stations)
            if (s.block == block) return true;
        return false;
    }

    void MakeHurdles() {
        // Side streets: the inner lines, away from the canal and its bridges.
        std::vector<std::pair<int, int>> segments;  // (line, segment), north-south lines first
        for (int line = 1; line < d_.blocks; ++line)
            for (int seg = 0; seg < d_.blocks; ++seg)
                if (seg != d_.canalLine - 1 && seg != d_.canalLine) segments.emplace_back(line, seg);
        // Marks where the north-south candidates end. A pick below this index runs along z, and
        // any other along x, because the pairs themselves do not record the direction.
        const std::size_t northSouth = segments.size();
        for (int line = 1; line < d_.blocks; ++line)
            for (int seg = 0; seg < d_.blocks; ++seg)
                if (line != d_.canalLine && line != d_.canalLine - 1 && line != d_.canalLine + 1)
                    segments.emplace_back(line, seg);
        std::vector<int> order = Shuffled(static_cast<int>(segments.size()));
        std::vector<std::pair<int, int>> usedLines;
        for (int pick : order) {
            if (static_cast<int>(out_.hurdles.size()) == d_.hurdles) break;
            const auto [line, seg] = segments[static_cast<std::size_t>(pick)];
            const bool alongZ = static_cast<std::size_t>(pick) < northSouth;
            // One barrier per street line, so every street stays passable somewhere.
            if (std::find(usedLines.begin(), usedLines.end(), std::make_pair(line, alongZ ? 0 : 1)) != usedLines.end())
                continue;
            // A and B are the blocks on either side of the street segment: west and east of a
            // north-south line, or south and north of an east-west one.
            const int blockA = alongZ ? BlockIndex(line - 1, seg) : BlockIndex(seg, line - 1);
            const int blockB = alongZ ? BlockIndex(line, seg) : BlockIndex(seg, line);
            const Side sideA = alongZ ? Side::East : Side::North;
            const Side sideB = alongZ ? Side::West : Side::South;
            // Both sides must be free and both are then claimed, so no later zone or start point
            // lands on a blocked segment, in either lane. When candidates run out, fewer hurdles
            // are made.
            if (Use(blockA, sideA) != SideUse::Free || Use(blockB, sideB) != SideUse::Free) continue;
            usedLines.emplace_back(line, alongZ ? 0 : 1);
            Use(blockA, sideA) = SideUse::Hurdle;
            Use(blockB, sideB) = SideUse::Hurdle;
            // The barrier closes the lane beside block B and leaves the other one open.
            const SideFrame f = Frame(blockB, sideB);
            Hurdle h;
            h.centre = f.middle + f.normal * LaneOffset() + Vec3(0.0f, 0.5f, 0.0f);
            // Yaw follows the lane, so x is the width across it. With the defaults 4.5 - 0.4 = 4.1
            // m leaves 0.2 m at the kerb and 0.2 m at the centre line.
            h.size = {d_.roadWidth * 0.5f - 0.4f, 1.0f, 0.5f};
            h.yaw = YawOf(f.along);
            out_.hurdles.push_back(h);
        }
    }

    void MakeZones() {
        // Round the quarters, so that zones spread over the whole city.
        std::array<std::vector<int>, 4> quarters;
        for (int q = 0; q < 4; ++q) quarters[static_cast<std::size_t>(q)] = QuarterBlocks(q);
        // One cursor per quarter. Blocks are used up as they are visited, so a block gets at most
        // one zone, even if it has other sides free.
        std::array<std::size_t, 4> next{};
        int q = 0;
        int idle = 0;
        // `idle` counts quarters in a row that yielded nothing. At 4 all the lists are exhausted,
        // and the loop ends with fewer zones instead of spinning forever.
        while (static_cast<int>(out_.zones.size()) < d_.zones && idle < 4) {
            auto& list = quarters[static_cast<std::size_t>(q)];
            auto& at = next[static_cast<std::size_t>(q)];
            bool made = false;
            while (at < list.size() && !made) {
                const int block = list[at++];
                std::vector<Side> sides = FreeSides(block);
                if (sides.empty()) continue;
                const Side side = sides.front();
                Use(block, side) = SideUse::Zone;
                const SideFrame f = Frame(block, side);
                // Measured from the middle of the side: a 71 m side allows 71 / 2 - 12 = 23.5 m
                // either way.
                const float reach = f.length * 0.5f - kCornerClearance;
                const Vec3 kerb = f.middle + f.along * random_.Range(-reach, reach);
                Zone z;
                z.block = block;
                z.side = side;
                // The customer stands behind the kerb and faces the road, while the drop point
                // lies in the near lane and faces along it, so the two yaws are a quarter turn
                // apart.
                z.pose = {kerb - f.normal * kZoneSetBack + Vec3(0.0f, d_.kerbHeight, 0.0f), YawOf(f.normal)};
                z.dropPoint = {kerb + f.normal * LaneOffset(), YawOf(f.along)};
                out_.zones.push_back(z);
                made = true;
            }
            idle = made ? 0 : idle + 1;
            q = (q + 1) % 4;
        }
    }

    void MakeTargets() {
        const int n = static_cast<int>(out_.zones.size());
        for (int i = 0; i < n; ++i) {
            // Drawing a wanted length first and then taking the closest match varies trip lengths;
            // picking a zone directly would favour whatever distances are common on the grid.
            // Equal misses keep the lower index, and several zones may share a target.
            const float wanted = random_.Range(d_.minTrip, d_.maxTrip);
            int best = -1;
            float bestMiss = std::numeric_limits<float>::max();
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                const float trip = glm::distance(out_.zones[static_cast<std::size_t>(i)].dropPoint.position,
                                                 out_.zones[static_cast<std::size_t>(j)].dropPoint.position);
                if (trip < d_.minTrip || trip > d_.maxTrip) continue;
                const float miss = std::abs(trip - wanted);
                if (miss < bestMiss) {
                    bestMiss = miss;
                    best = j;
                }
            }
            // Without a candidate inside the limits the next zone is used, so that target always
            // holds a usable index. Such a trip lies outside minTrip to maxTrip.
            out_.zones[static_cast<std::size_t>(i)].target = best < 0 ? (i + 1) % n : best;
        }
    }

    void MakeStartPoints() {
        // Each step tries one quarter and adds at most one point, so 8 points normally means two
        // per quarter. The limit on k ends the loop when the quarters have no free sides left.
        for (int k = 0; static_cast<int>(out_.startPoints.size()) < d_.startPoints && k < d_.startPoints * 4; ++k) {
            for (int index : QuarterBlocks(k % 4)) {
                std::vector<Side> sides = FreeSides(index);
                if (sides.empty()) continue;
                Use(index, sides.front()) = SideUse::Start;
                const SideFrame f = Frame(index, sides.front());
                out_.startPoints.push_back(
                    {f.middle + f.normal * LaneOffset() + Vec3(0.0f, kStartHeight, 0.0f), YawOf(f.along)});
                break;
            }
        }
    }

    void MakeBuildings() {
        const Vec2 cityCentre(0.0f);
        const float half = static_cast<float>(d_.blocks) * d_.pitch * 0.5f;
        for (std::size_t i = 0; i < out_.blocks.size(); ++i) {
            const Block& b = out_.blocks[i];
            if (b.kind != BlockKind::Buildings) continue;
            const float inset = d_.sidewalkWidth + 1.0f;
            // Buildings keep 1 m behind the sidewalk. A 71 m block with a 5 m inset leaves 61 m,
            // or 45 m across the side where a station takes its forecourt.
            GroundRect inner{b.rect.x0 + inset, b.rect.z0 + inset, b.rect.x1 - inset, b.rect.z1 - inset};
            for (const Station& s : out_.stations) {
                if (s.block != static_cast<int>(i)) continue;
                switch (s.side) {
                    case Side::North: inner.z1 -= kStationDepth; break;
                    case Side::South: inner.z0 += kStationDepth; break;
                    case Side::East: inner.x1 -= kStationDepth; break;
                    case Side::West: inner.x0 += kStationDepth; break;
                }
            }
            const int cols = random_.Range(2, 4);
            const int rows = random_.Range(2, 4);
            const float lotW = (inner.x1 - inner.x0) / static_cast<float>(cols);
            const float lotD = (inner.z1 - inner.z0) / static_cast<float>(rows);
            // Taller towers toward the middle of the city.
            const float fromCentre = glm::length(b.rect.Centre() - cityCentre) / (half * 1.41421356f);
            const float baseHeight = 48.0f - 34.0f * fromCentre;
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c) {
                    const float w = lotW * random_.Range(0.7f, 0.94f);
                    const float dd = lotD * random_.Range(0.7f, 0.94f);
                    // Heights are whole floors, at least two. A base of 18.25 m gives 2 floors at
                    // the low factor (8.2 / 3.5) and 7 at the high one (23.7 / 3.5).
                    const float floors = std::max(2.0f, std::round(baseHeight * random_.Range(0.45f, 1.3f) / kFloorHeight));
                    const float h = floors * kFloorHeight;
                    // The shift is at most half of the slack between lot and building, so a
                    // building never leaves its lot and cannot overlap a neighbour.
                    const float x = inner.x0 + (static_cast<float>(c) + 0.5f) * lotW + random_.Range(-0.5f, 0.5f) * (lotW - w);
                    const float z = inner.z0 + (static_cast<float>(r) + 0.5f) * lotD + random_.Range(-0.5f, 0.5f) * (lotD - dd);
                    out_.buildings.push_back({{x, d_.kerbHeight + h * 0.5f, z}, {w, h, dd}, random_.Range(0, kPaletteSize)});
                }
            }
        }
    }

    void MakeTrees() {
        for (const Block& b : out_.blocks) {
            if (b.kind != BlockKind::Park) continue;
            const float inset = d_.sidewalkWidth + 3.0f;
            const GroundRect inner{b.rect.x0 + inset, b.rect.z0 + inset, b.rect.x1 - inset, b.rect.z1 - inset};
            const int wanted = random_.Range(10, 15);
            std::vector<Vec3> placed;
            // Random points are tried and those within 7 m of an earlier tree dropped. The cap of
            // eight tries per wanted tree guarantees an end in a small park, at the price of fewer
            // trees.
            for (int attempt = 0; attempt < wanted * 8 && static_cast<int>(placed.size()) < wanted; ++attempt) {
                const Vec3 p(random_.Range(inner.x0, inner.x1), d_.kerbHeight, random_.Range(inner.z0, inner.z1));
                bool crowded = false;
                for (const Vec3& o : placed)
                    if (glm::distance(o, p) < 7.0f) crowded = true;
                if (crowded) continue;
                placed.push_back(p);
                out_.trees.push_back({p, random_.Range(5.0f, 9.0f), random_.Range(1.8f, 3.2f)});
            }
        }
        // A row along the verge outside the ring road.
        const GroundRect& p = out_.paved;
        const float offset = d_.verge * 0.5f;
        const float spacing = 30.0f;
        const int count = static_cast<int>((p.x1 - p.x0) / spacing);
        for (int k = 0; k <= count; ++k) {
            // The paved area is a square centred on the origin, so the same t serves as x for the
            // north and south rows and as z for the other two.
            const float t = p.x0 + static_cast<float>(k) * spacing;
            const std::array<Vec3, 4> row{Vec3(t, 0.0f, p.z0 - offset), Vec3(t, 0.0f, p.z1 + offset),
                                          Vec3(p.x0 - offset, 0.0f, t), Vec3(p.x1 + offset, 0.0f, t)};
            for (const Vec3& base : row) {
                // With the defaults this drops trees less than 14 m from z = 0: the one at -324.5
                // + 11 * 30 = 5.5 goes from both the west and east rows, and the one at -24.5
                // stays.
                if (std::abs(base.z - out_.canal.rect.Centre().y) < d_.canalWidth) continue;  // the canal's mouth
                out_.trees.push_back({base, random_.Range(6.0f, 10.0f), random_.Range(2.2f, 3.4f)});
            }
        }
    }

    void MakeLamps() {
        const int n = d_.blocks;
        auto lampAt = [&](int block, Side side) {
            // Station sides stay clear of lamp posts. Every other use, canal sides included, still
            // gets its lamp.
            if (Use(block, side) == SideUse::Station) return;
            const SideFrame f = Frame(block, side);
            // Mid-block, or a little aside where a customer waits there.
            float along = 0.0f;
            for (const Zone& z : out_.zones) {
                if (z.block != block || z.side != side) continue;
                // The offsets across the kerb and upward are perpendicular to `along`, so the dot
                // product leaves only the distance along the side.
                const float at = glm::dot(z.pose.position - f.middle, f.along);
                // Moves 8 m toward the middle, or past it: a customer at 3 puts the lamp at -5,
                // one at 23.5 puts it at 15.5. A side is claimed only once, so at most one zone
                // matches.
                along = at > 0.0f ? at - 8.0f : at + 8.0f;
            }
            out_.lamps.push_back(
                {f.middle + f.along * along - f.normal * 0.6f + Vec3(0.0f, d_.kerbHeight, 0.0f), YawOf(f.normal)});
        };
        for (int line = 0; line <= n; ++line) {
            for (int seg = 0; seg < n; ++seg) {
                // North-south street `line`, between rows: the west or east sidewalk, alternating.
                const bool east = line == n || (line > 0 && (line + seg) % 2 == 0);
                if (east) lampAt(BlockIndex(line - 1, seg), Side::East);
                else lampAt(BlockIndex(line, seg), Side::West);
                // East-west street `line` (or the canal promenade), between columns.
                const bool north = line == 0 || (line < n && (line + seg) % 2 == 1);
                if (north) lampAt(BlockIndex(seg, line), Side::South);
                else lampAt(BlockIndex(seg, line - 1), Side::North);
            }
        }
    }

    template <typename T>
    void Shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            // The upper end must be exclusive: on the first step i equals the size, and drawing i
            // itself would index past the end.
            const auto j = static_cast<std::size_t>(random_.Range(0, static_cast<int>(i)));
            std::swap(v[i - 1], v[j]);
        }
    }
    std::vector<int> Shuffled(int count) {
        std::vector<int> v(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = i;
        Shuffle(v);
        return v;
    }

    const CityDesc& d_;
    CityLayout& out_;
    engine::Random random_;
    std::vector<SideUse> uses_;
};

}  // namespace

float CityLayout::Line(int index) const {
    return (static_cast<float>(index) - static_cast<float>(desc.blocks) * 0.5f) * desc.pitch;
}

// Measures between drop points, as MakeTargets does. `from` must be a valid zone index; it is not
// checked.
float CityLayout::TripLength(int from) const {
    const Zone& z = zones[static_cast<std::size_t>(from)];
    return glm::distance(z.dropPoint.position, zones[static_cast<std::size_t>(z.target)].dropPoint.position);
}

std::optional<CityLayout> GenerateCityLayout(const CityDesc& desc) {
    if (!Valid(desc)) return std::nullopt;
    CityLayout layout;
    // A pass that runs short of room leaves a shorter list and the layout is still returned, so
    // callers should go by the list sizes, not by the counts in desc.
    Generator(desc, layout).Run();
    return layout;
}

engine::Vec3 SideNormal(Side side) {
    switch (side) {
        case Side::North: return {0.0f, 0.0f, 1.0f};
        case Side::East: return {1.0f, 0.0f, 0.0f};
        case Side::South: return {0.0f, 0.0f, -1.0f};
        case Side::West: return {-1.0f, 0.0f, 0.0f};
    }
    // Reached only by a value outside the four sides, which is treated as north.
    return {0.0f, 0.0f, 1.0f};
}

// x comes before z, so that 0 is +Z and angles grow toward +X. Results lie in -180 to 180, so west
// is -90 and not 270. Height is ignored and the length does not matter.
float YawOf(engine::Vec3 direction) { return std::atan2(direction.x, direction.z) * 180.0f / kPi; }

engine::Vec3 DirectionOf(float yaw) {
    const float r = yaw * kPi / 180.0f;
    return {std::sin(r), 0.0f, std::cos(r)};
}

}  // namespace content
