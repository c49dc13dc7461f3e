#pragma once

#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshSource;

// The mesh some sources will make once they are active, built ahead of time a share at a
// time (a scene being loaded behind a loading screen, its objects not yet active), so that
// NavMesh::Adopt only has to put it in place when they arrive.
class NavMeshBake {
public:
    // Reads the sources' geometry now, where their objects stand, with the current mesh's settings.
    explicit NavMeshBake(const std::vector<NavMeshSource*>& sources);
    ~NavMeshBake();
    NavMeshBake(const NavMeshBake&) = delete;
    NavMeshBake& operator=(const NavMeshBake&) = delete;

    // Cells of the tile grid laid over the geometry; each is one share of the work.
    int TileCount() const;
    int TilesDone() const { return next_; }
    bool Done() const { return next_ >= TileCount(); }
    // Builds up to `tiles` more tiles; true once every tile is built.
    bool Step(int tiles);

private:
    friend class NavMesh;

    std::unique_ptr<NavMesh::Impl> impl_;
    bool prepared_ = false;
    int next_ = 0;
};

}  // namespace engine
