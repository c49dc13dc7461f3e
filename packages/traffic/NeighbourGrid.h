#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Glm.h"

namespace packages::traffic {

// A uniform grid on the ground plane (x and z) over a list of points, rebuilt from a
// snapshot, so that "who is within r of here" looks at the few cells around a point
// instead of at every point.
class NeighbourGrid {
public:
    // Sorts `points` into square cells `cellSize` metres wide; indices refer to `points`.
    void Build(const std::vector<engine::Vec3>& points, float cellSize);

    // Calls `visit(index)` once for every point whose flat distance to `centre` is at most
    // `radius` metres, in no particular order. Points (or a centre) that are not finite
    // are always visited: the caller's own test decides about them.
    template <typename Visit>
    void ForEachNear(engine::Vec3 centre, float radius, Visit&& visit) const {
        for (std::uint32_t i : unplaced_) visit(static_cast<std::size_t>(i));
        const bool finite = std::isfinite(centre.x) && std::isfinite(centre.z) && std::isfinite(radius);
        const float r = finite ? std::abs(radius) : 0.0f;
        const std::int64_t x0 = Cell(centre.x - r), x1 = Cell(centre.x + r);
        const std::int64_t z0 = Cell(centre.z - r), z1 = Cell(centre.z + r);
        if (!finite || (x1 - x0 + 1) * (z1 - z0 + 1) > kMaxQueryCells) {
            // Too wide to walk cell by cell: every placed point, filtered.
            for (const Entry& e : entries_)
                if (!finite || Within(e, centre, r)) visit(static_cast<std::size_t>(e.index));
            return;
        }
        for (std::int64_t cx = x0; cx <= x1; ++cx) {
            for (std::int64_t cz = z0; cz <= z1; ++cz) {
                const std::uint64_t key = Key(cx, cz);
                const std::size_t bucket = Bucket(key);
                for (std::uint32_t k = starts_[bucket]; k < starts_[bucket + 1]; ++k) {
                    const Entry& e = entries_[k];
                    // Buckets are shared by cells far apart: only this cell's points count.
                    if (e.key == key && Within(e, centre, r)) visit(static_cast<std::size_t>(e.index));
                }
            }
        }
    }

private:
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t index = 0;
        float x = 0.0f;
        float z = 0.0f;
    };
    static constexpr std::int64_t kCellLimit = std::int64_t{1} << 30;
    static constexpr std::int64_t kMaxQueryCells = 256;

    std::int64_t Cell(float v) const {
        const double c = std::floor(static_cast<double>(v) * inverseCell_);
        if (!(c > -static_cast<double>(kCellLimit))) return -kCellLimit;
        if (!(c < static_cast<double>(kCellLimit))) return kCellLimit;
        return static_cast<std::int64_t>(c);
    }
    static std::uint64_t Key(std::int64_t cx, std::int64_t cz) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cz) & 0xffffffffu);
    }
    std::size_t Bucket(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & bucketMask_;
    }
    static bool Within(const Entry& e, engine::Vec3 centre, float r) {
        const float dx = e.x - centre.x;
        const float dz = e.z - centre.z;
        return dx * dx + dz * dz <= r * r;
    }

    double inverseCell_ = 1.0;
    std::size_t bucketMask_ = 0;                // bucket count (a power of two) - 1
    std::vector<std::uint32_t> starts_ = {0, 0};  // where each bucket's entries begin, and the end
    std::vector<Entry> entries_;                  // sorted by bucket
    std::vector<std::uint32_t> unplaced_;         // points that are not finite
    std::vector<Entry> scratch_;
    std::vector<std::uint32_t> fill_;
};

}  // namespace packages::traffic
