/*
 * Keeps the Detour navigation mesh in step with its registered sources and answers point and path
 * queries on it. Adding, removing or refreshing a source only re-reads geometry and marks what it
 * touches, and the rebuild waits for Sync(), which the queries and the end of the frame call. A
 * query builds a filter from its area mask, snaps its points to polygons, then searches. Settings,
 * source entries, mesh and path buffers are shared through Impl, which NavMeshAgent also uses
 * directly.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourStatus.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

using navdetail::SourceEntry;

namespace {

using navdetail::Describe;



// The polygon nearest a point in full 3D distance, among those a box query touches.
class NearestPoly : public dtPolyQuery {
public:
    // Both arguments are kept by reference or pointer, so the query and the centre must outlive
    // this object.
    NearestPoly(const dtNavMeshQuery& query, const float* center) : query_(query), center_(center) {}
    // Detour may deliver the polygons in several batches, so the best one so far lives in members
    // and carries over between calls.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, closest, nullptr))) continue;
            const float d = dtVdistSqr(center_, closest);
            // Strictly less, so of two equally near polygons the first one seen wins.
            if (d < bestSqr) {
                bestSqr = d;
                best = refs[i];
                dtVcopy(point, closest);
            }
        }
    }
    dtPolyRef best = 0;
    float bestSqr = std::numeric_limits<float>::max();
    float point[3] = {0, 0, 0};

private:
    const dtNavMeshQuery& query_;
    const float* center_;
};

}  // namespace

// Detour's include flags are 16 bits wide, so only the low half of the mask counts: kAllNavAreas
// (-1) becomes 0xffff. A mask of 0 includes nothing.
dtQueryFilter NavMesh::Impl::Filter(int areaMask) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    for (int i = 0; i < kNavAreaCount; ++i) filter.setAreaCost(i, kNavAreaCosts[static_cast<std::size_t>(i)]);
    return filter;
}

// Returns 0 when there is no mesh or nothing is close enough. `point` must not be null, since it
// is read below, and it means something only when the result is not 0.
dtPolyRef NavMesh::Impl::Nearest(const Vec3& pos, const dtQueryFilter& filter, float* point) const {
    if (!query) return 0;
    const Vec3& extents = settings.queryExtents;
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(&pos.x, &extents.x, &filter, &ref, point)) || !ref) return 0;
    // Detour picks polygons whose bounds touch the box, so the closest point on a large one can
    // still lie outside it. With extents of 2 m, a point 2.5 m away along x is refused here.
    for (int axis = 0; axis < 3; ++axis)
        if (std::abs(point[axis] - pos[axis]) > extents[axis] + 1e-3f) return 0;
    return ref;
}

// Each kind is one bit in `reported`: while it is set, repeats stay silent, so a query failing
// every frame does not flood the log.
void NavMesh::Impl::Fail(unsigned kind, const std::string& text) {
    if (reported & kind) return;
    reported |= kind;
    Log::Error("nav", text);
}

// ---- NavMesh ----

NavMesh::NavMesh(Runtime&) : impl_(std::make_unique<Impl>()) {
    // Scratch space sized once, matching the limit handed to the searches. NavMeshAgent::Plan
    // writes to `polys` too, so its contents last only until the next search.
    impl_->polys.resize(navdetail::kMaxPathPolys);
    impl_->straight.resize(static_cast<std::size_t>(navdetail::kMaxPathPolys) * 3);
    impl_->straightFlags.resize(navdetail::kMaxPathPolys);
    impl_->straightRefs.resize(navdetail::kMaxPathPolys);
}

NavMesh::~NavMesh() {
    // Sources outliving the mesh must not call back into it.
    for (SourceEntry& e : impl_->entries) e.source->registeredWith_ = nullptr;
}

NavMesh& NavMesh::Current() { return Runtime::Current().System<NavMesh>(); }

// The match is exact, including case and spaces: "Not Walkable" gives 1, "walkable" gives -1.
int NavMesh::AreaFromName(std::string_view name) {
    for (int i = 0; i < kNavAreaCount; ++i)
        if (kNavAreaNames[static_cast<std::size_t>(i)] == name) return i;
    Log::Error("nav", "unknown navigation area \"" + std::string(name) + "\"");
    return -1;
}

int NavMesh::AreaMask(std::string_view name) {
    const int index = AreaFromName(name);
    // The sign is tested first because shifting by -1 is undefined. "Road" has index 3 and gives
    // 8.
    return index < 0 ? 0 : 1 << index;
}

bool NavMesh::SetSettings(const NavMeshSettings& s) {
    const auto bad = [](const char* field) {
        Log::Error("nav", std::string("settings: ") + field + " is out of range; settings unchanged");
        return false;
    };
    // NaN compares false with everything, so a plain range test would let it through; hence the
    // finite check.
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!positive(s.cellSize)) return bad("cellSize");
    if (!positive(s.cellHeight)) return bad("cellHeight");
    if (!std::isfinite(s.agentRadius) || s.agentRadius < 0.0f) return bad("agentRadius");
    // Headroom must span at least three voxels: at a cellHeight of 0.2 that is 0.6 m, while a
    // cellHeight of 0.7 refuses the default 2 m agent.
    if (!positive(s.agentHeight) || s.agentHeight < 3.0f * s.cellHeight) return bad("agentHeight");
    if (!std::isfinite(s.agentClimb) || s.agentClimb < 0.0f) return bad("agentClimb");
    if (!positive(s.maxSlopeDegrees) || s.maxSlopeDegrees >= 90.0f) return bad("maxSlopeDegrees");
    if (s.tileCells < 16 || s.tileCells > 1024) return bad("tileCells");
    if (!positive(s.queryExtents.x) || !positive(s.queryExtents.y) || !positive(s.queryExtents.z))
        return bad("queryExtents");
    // Reached only once every field has passed, so a refused call changes nothing.
    impl_->settings = s;
    // Slopes are judged when geometry is read, so read it again.
    for (SourceEntry& e : impl_->entries) impl_->Snapshot(e);
    impl_->fullRebuild = true;
    return true;
}

const NavMeshSettings& NavMesh::Settings() const { return impl_->settings; }

void NavMesh::Build() {
    for (SourceEntry& e : impl_->entries) impl_->Snapshot(e);
    // A full build covers all pending changes, so they are dropped to keep the next Sync() from
    // repeating the work.
    impl_->dirty.clear();
    impl_->fullRebuild = false;
    impl_->FullBuild();
}

void NavMesh::Update() { impl_->Sync(); }

void NavMesh::OnFrameEnd() { impl_->Sync(); }

bool NavMesh::IsEmpty() {
    impl_->Sync();
    return impl_->tileCount == 0;
}

int NavMesh::TileCount() {
    impl_->Sync();
    return impl_->tileCount;
}
int NavMesh::SourceCount() const { return static_cast<int>(impl_->entries.size()); }
// Unlike the counts above, this and DetourMesh() do not sync, so they describe the mesh as last
// built.
std::uint64_t NavMesh::Version() const { return impl_->version; }
const dtNavMesh* NavMesh::DetourMesh() const { return impl_->mesh.get(); }

void NavMesh::AddSource(NavMeshSource& source) {
    // Adding a source twice is harmless; the second call does nothing.
    if (impl_->Find(source)) return;
    SourceEntry entry;
    entry.source = &source;
    impl_->entries.push_back(std::move(entry));
    impl_->Snapshot(impl_->entries.back());
    impl_->MarkDirty(impl_->entries.back());
}

void NavMesh::RemoveSource(NavMeshSource& source) {
    auto& entries = impl_->entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const SourceEntry& e) { return e.source == &source; });
    if (it == entries.end()) return;
    // Marked before the erase, while the entry still says which ground the source covered.
    impl_->MarkDirty(*it);
    entries.erase(it);
}

void NavMesh::RefreshSource(NavMeshSource& source) {
    SourceEntry* e = impl_->Find(source);
    if (!e) return;
    // Marked before and after the new snapshot, so that both the ground the source left and the
    // ground it now covers are rebuilt.
    impl_->MarkDirty(*e);
    impl_->Snapshot(*e);
    impl_->MarkDirty(*e);
}

std::optional<NavHit> NavMesh::SamplePosition(Vec3 point, float maxDistance, int areaMask) {
    Impl& m = *impl_;
    if (!IsFinite(point) || !std::isfinite(maxDistance) || maxDistance <= 0.0f) {
        m.Fail(navdetail::kReportSampleInput, "sample at " + Describe(point) + " needs a finite point and a radius above 0 (got " +
                                                  std::to_string(maxDistance) + ")");
        return std::nullopt;
    }
    m.Succeed(navdetail::kReportSampleInput);
    m.Sync();
    if (!m.query) return std::nullopt;
    const dtQueryFilter filter = m.Filter(areaMask);
    // The search box follows maxDistance, not the settings' queryExtents.
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    NearestPoly nearest(*m.query, &point.x);
    m.query->queryPolygons(&point.x, extents, &filter, &nearest);
    // The box reaches further at its corners than the radius, so the sphere is enforced here: with
    // a radius of 2, an offset of (1.5, 1.5, 0) fits the box but 4.5 exceeds 4.
    if (!nearest.best || nearest.bestSqr > maxDistance * maxDistance) return std::nullopt;
    unsigned char area = 0;
    m.mesh->getPolyArea(nearest.best, &area);
    return NavHit{.position = Vec3(nearest.point[0], nearest.point[1], nearest.point[2]),
                  .area = area,
                  .distance = std::sqrt(nearest.bestSqr)};
}

NavPath NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask) {
    NavPath path;
    CalculatePath(from, to, areaMask, path);
    return path;
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path) {
    Impl& m = *impl_;
    path.Clear();
    // The early returns below rely on this status and the cleared corners.
    path.status = NavPathStatus::OffMesh;
    if (!IsFinite(from) || !IsFinite(to)) {
        m.Fail(navdetail::kReportPathInput, "path from " + Describe(from) + " to " + Describe(to) +
                                                " needs finite points");
        return false;
    }
    m.Sync();
    if (!m.query) {
        m.Fail(navdetail::kReportNoMesh, "path requested, but there is no navigation mesh");
        return false;
    }
    const dtQueryFilter filter = m.Filter(areaMask);
    float start[3], end[3];
    const dtPolyRef startRef = m.Nearest(from, filter, start);
    if (!startRef) {
        m.Fail(navdetail::kReportStartOff, "path start " + Describe(from) + " is off the navigation mesh");
        return false;
    }
    const dtPolyRef endRef = m.Nearest(to, filter, end);
    if (!endRef) {
        m.Fail(navdetail::kReportEndOff, "path target " + Describe(to) + " is off the navigation mesh");
        return false;
    }
    int count = 0;
    const dtStatus found =
        m.query->findPath(startRef, endRef, start, end, &filter, m.polys.data(), &count, navdetail::kMaxPathPolys);
    // Detour reports success for a partial path ending at the polygon nearest the target, so only
    // a last polygon equal to endRef proves arrival.
    if (dtStatusFailed(found) || count == 0 || m.polys[static_cast<std::size_t>(count) - 1] != endRef) {
        path.status = NavPathStatus::Unreachable;
        // Running out of nodes or buffer still gives Unreachable; only the log line differs.
        if (dtStatusDetail(found, DT_OUT_OF_NODES) || dtStatusDetail(found, DT_BUFFER_TOO_SMALL))
            m.Fail(navdetail::kReportTooLong, "path from " + Describe(from) + " to " + Describe(to) +
                                                  " is too long to search");
        else
            m.Fail(navdetail::kReportUnreachable, "no path from " + Describe(from) + " to " + Describe(to) +
                                                      " inside area mask " + std::to_string(areaMask));
        return false;
    }
    int corners = 0;
    // Pulls the polygon corridor tight into corner points, both ends included. Options of 0 add no
    // extra points where the path merely crosses polygon edges.
    m.query->findStraightPath(start, end, m.polys.data(), count, m.straight.data(), m.straightFlags.data(),
                              m.straightRefs.data(), &corners, navdetail::kMaxPathPolys, 0);
    path.corners.resize(static_cast<std::size_t>(corners));
    for (int i = 0; i < corners; ++i) {
        // Corners are packed as x, y, z, so corner 2 starts at float 6.
        const float* c = &m.straight[static_cast<std::size_t>(i) * 3];
        path.corners[static_cast<std::size_t>(i)] = Vec3(c[0], c[1], c[2]);
    }
    path.status = NavPathStatus::Complete;
    m.Succeed(navdetail::kReportPathAll);
    return true;
}

}  // namespace engine
