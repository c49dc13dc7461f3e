/*
 * Labels a node by whether its next object carries a TrafficJunction, checking on creation and
 * again at Start.
 */
#include "packages/traffic/Node.h"

#include "engine/core/SceneObject.h"
#include "packages/traffic/TrafficJunction.h"

namespace packages::traffic {

void Node::UpdateNodeState() {
    engine::SceneObject* next = nextNode.Get();
    if (!next) return;
    nodeState = next->GetComponent<TrafficJunction>() ? "NextPoint" : "PreviousPoint";
}

void Node::OnCreate() { UpdateNodeState(); }

void Node::Start() { UpdateNodeState(); }

}  // namespace packages::traffic
