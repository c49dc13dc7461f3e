#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "packages/traffic/Node.h"
#include "packages/traffic/TrafficVehicle.h"
#include "tests/support/RuntimeFixture.h"

namespace traffictest {

using engine::SceneObject;
using engine::Vec3;
using packages::traffic::Node;
using packages::traffic::TrafficMode;
using packages::traffic::TrafficVehicle;
using packages::traffic::VehicleStatus;

// A runtime with helpers for straight roads of nodes, vehicles and flat nav floors.
class TrafficFixture : public testsupport::RuntimeFixture {
protected:
    // `count` nodes from `start`, `spacing` metres apart along `direction`, linked in order.
    std::vector<SceneObject*> Road(int count, Vec3 start = Vec3(0.0f), Vec3 direction = Vec3(0, 0, 1),
                                   float spacing = 20.0f, const std::string& name = "Node") {
        std::vector<SceneObject*> nodes;
        for (int i = 0; i < count; ++i) {
            SceneObject& o = SceneObject::Create(name + std::to_string(i));
            o.transform.SetPosition(start + direction * (spacing * static_cast<float>(i)));
            Node& n = o.AddComponent<Node>();
            n.parentPath = name;
            n.firistNode = i == 0;
            n.lastNode = i == count - 1;
            if (!nodes.empty()) {
                n.previousNode = nodes.back();
                nodes.back()->GetComponent<Node>()->nextNode = &o;
            }
            nodes.push_back(&o);
        }
        return nodes;
    }

    static Node& NodeOf(SceneObject* o) { return *o->GetComponent<Node>(); }

    // A vehicle at `at` facing `facing`, heading for `target`; with `body`, a kinematic body and a box.
    TrafficVehicle& Vehicle(Vec3 at, SceneObject* target, Vec3 facing = Vec3(0, 0, 1), bool body = false,
                            const std::string& name = "Car") {
        SceneObject& o = SceneObject::Create(name);
        o.transform.SetPosition(at);
        o.transform.SetRotation(engine::LookRotation(facing));
        if (body) {
            o.AddComponent<engine::Rigidbody>(engine::BodyDesc{.useGravity = false, .isKinematic = true});
            o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {1.8f, 1.4f, 4.0f}});
        }
        TrafficVehicle& v = o.AddComponent<TrafficVehicle>();
        v.targetNode = target;
        return v;
    }

    // A flat nav floor of `width` (x) by `depth` (z) metres centred on `centre`.
    SceneObject& Floor(const std::string& name, Vec3 centre, float width, float depth,
                       engine::NavArea area = engine::NavArea::Walkable) {
        SceneObject& o = SceneObject::Create(name);
        o.transform.SetPosition(centre);
        o.AddComponent<engine::MeshFilter>(engine::Mesh::Plane(width, depth));
        o.AddComponent<engine::NavMeshSource>(engine::NavSourceDesc{.area = area});
        return o;
    }

    static Vec3 At(const TrafficVehicle& v) { return v.ObjectTransform().Position(); }
};

}  // namespace traffictest
