#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
}

namespace packages::traffic {

// A node's state as its junction controller sets it; compared as numbers.
enum class TrafficMode { Go = 1, Wait = 2, Stop = 3 };

// A point of a traffic path; traffic vehicles follow chains of nodes.
class Node : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> previousNode;
    engine::Ref<engine::SceneObject> nextNode;
    float widthDistance = 5.0f;                              // lane width at the node, metres
    engine::Vec4 nodeColor{0.0f, 1.0f, 0.0f, 1.0f};          // the editor marker's colour
    TrafficMode trafficMode = TrafficMode::Go;               // written by the junction controller
    std::string nodeState;                                   // "NextPoint" or "PreviousPoint"
    std::string mode = "OneWay";                             // the path's direction kind
    std::string parentPath;                                  // name of the path the node belongs to
    bool firistNode = false;
    bool lastNode = false;
    bool trafficNode = false;                                // a node at a junction
    engine::Vec3 directionLookAt{0.0f};                      // facing direction at the node

    // Sets nodeState from nextNode: "NextPoint" when nextNode's object carries a
    // TrafficJunction, "PreviousPoint" otherwise; leaves it as it is without a nextNode.
    // Runs on creation and again before the first frame, so nodes whose links are filled
    // after AddComponent get it too; call it again after changing nextNode later.
    void UpdateNodeState();

    void Start() override;

protected:
    void OnCreate() override;
};

}  // namespace packages::traffic
