/*
 * Groups points by hash bucket with a counting sort, so a query reads each bucket as one
 * contiguous run of entries_. Points without a finite x or z go to unplaced_ instead.
 */
#include "packages/traffic/NeighbourGrid.h"

#include <algorithm>

namespace packages::traffic {

void NeighbourGrid::Build(const std::vector<engine::Vec3>& points, float cellSize) {
    inverseCell_ = cellSize > 0.0f && std::isfinite(cellSize) ? 1.0 / static_cast<double>(cellSize) : 1.0;
    unplaced_.clear();
    scratch_.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const engine::Vec3 p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) {
            unplaced_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        scratch_.push_back({Key(Cell(p.x), Cell(p.z)), static_cast<std::uint32_t>(i), p.x, p.z});
    }
    // About two buckets a point keeps them short without a large table to clear.
    std::size_t buckets = 16;
    while (buckets < 2 * scratch_.size()) buckets *= 2;
    bucketMask_ = buckets - 1;
    starts_.assign(buckets + 1, 0);
    // Counts sit one slot up, so the running sum turns them into offsets: counts 2, 0, 3 give
    // starts 0, 2, 2, 5.
    for (const Entry& e : scratch_) ++starts_[Bucket(e.key) + 1];
    for (std::size_t b = 1; b < starts_.size(); ++b) starts_[b] += starts_[b - 1];
    entries_.resize(scratch_.size());
    // These copies advance as write positions, while starts_ stays intact for queries.
    fill_.assign(starts_.begin(), starts_.end() - 1);
    for (const Entry& e : scratch_) entries_[fill_[Bucket(e.key)]++] = e;
}

}  // namespace packages::traffic
