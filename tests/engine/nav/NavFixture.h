#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/render/Mesh.h"
#include "tests/support/RuntimeFixture.h"

namespace navtest {

using engine::NavArea;
using engine::Vec3;

// A runtime with helpers to lay out level floors and count log lines.
class NavFixture : public testsupport::RuntimeFixture {
protected:
    engine::NavMesh& Nav() { return engine::NavMesh::Current(); }

    // A level floor of `width` (x) by `depth` (z) metres centred on `centre`, given through a MeshFilter.
    engine::SceneObject& Floor(const std::string& name, Vec3 centre, float width, float depth,
                               NavArea area = NavArea::Walkable) {
        engine::SceneObject& o = engine::SceneObject::Create(name);
        o.transform.SetPosition(centre);
        o.AddComponent<engine::MeshFilter>(engine::Mesh::Plane(width, depth));
        o.AddComponent<engine::NavMeshSource>(engine::NavSourceDesc{.area = area});
        return o;
    }

    // Two road pads A (0, 0, 0) and B (20, 0, 0) joined by a straight 16 m walkable
    // strip and by a road U of about 60 m that bends out to z = 24.
    void BuildRoadU() {
        Floor("PadA", Vec3(0, 0, 0), 4, 4, NavArea::Road);
        Floor("PadB", Vec3(20, 0, 0), 4, 4, NavArea::Road);
        Floor("Strip", Vec3(10, 0, 0), 16, 4, NavArea::Walkable);
        Floor("LegA", Vec3(0, 0, 12), 4, 20, NavArea::Road);
        Floor("Top", Vec3(10, 0, 24), 24, 4, NavArea::Road);
        Floor("LegB", Vec3(20, 0, 12), 4, 20, NavArea::Road);
    }
    static inline const Vec3 kPadA{0, 0, 0};
    static inline const Vec3 kPadB{20, 0, 0};

    engine::NavMeshAgent& Agent(Vec3 at, engine::NavAgentDesc desc = {}) {
        engine::SceneObject& o = engine::SceneObject::Create("Walker");
        o.transform.SetPosition(at);
        return o.AddComponent<engine::NavMeshAgent>(desc);
    }

    static int ErrorLines(const std::string& fragment) {
        int count = 0;
        for (const engine::LogLine& line : engine::Log::Snapshot())
            if (line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos) ++count;
        return count;
    }
};

}  // namespace navtest
