/*
 * Runs nodes linked to nothing, to a plain node or to a junction and checks the nodeState text
 * they end up with. The parameterised cases make the link either inside a BeginBuild/EndBuild pair
 * or on a live object, then step one frame. A separate test links a node after its first frame,
 * when the state changes only through UpdateNodeState.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "packages/traffic/TrafficJunction.h"
#include "tests/packages/traffic/TrafficFixture.h"

namespace traffictest {
namespace {

enum class NextKind { None, PlainNode, Junction };

struct StateCase {
    NextKind next;
    bool builtTogether;  // fields set before creation (scene build) or after AddComponent (code)
    std::string expected;
};

class NodeStateTest : public TrafficFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(NodeStateTest, FollowsWhatTheNextNodeCarries) {
    const StateCase c = GetParam();
    // The next object is created first and the link is set after AddComponent<Node>, so a node
    // made outside a build exists for a moment with no link and can take it only by the following
    // frame.
    auto build = [&]() -> Node& {
        SceneObject* next = nullptr;
        if (c.next != NextKind::None) {
            next = &SceneObject::Create("Next");
            if (c.next == NextKind::Junction) next->AddComponent<packages::traffic::TrafficJunction>();
            else next->AddComponent<Node>();
        }
        Node& node = SceneObject::Create("Node").AddComponent<Node>();
        node.nextNode = next;
        return node;
    };
    Node* node = nullptr;
    if (c.builtTogether) {
        Rt().BeginBuild();
        node = &build();
        Rt().EndBuild();
        // Creation alone sets it when the links were there first.
        EXPECT_EQ(node->nodeState, c.expected);
    } else {
        node = &build();
    }
    Frames(1);
    EXPECT_EQ(node->nodeState, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeStateTest,
                         ::testing::Values(StateCase{NextKind::Junction, false, "NextPoint"},
                                           StateCase{NextKind::Junction, true, "NextPoint"},
                                           StateCase{NextKind::PlainNode, false, "PreviousPoint"},
                                           StateCase{NextKind::PlainNode, true, "PreviousPoint"},
                                           StateCase{NextKind::None, false, ""},
                                           StateCase{NextKind::None, true, ""}));

TEST_F(NodeStateTest, ALinkMadeAfterTheFirstFrameIsTakenOnRequest) {
    Node& node = SceneObject::Create("Node").AddComponent<Node>();
    Frames(1);
    SceneObject& junction = SceneObject::Create("Junction");
    junction.AddComponent<packages::traffic::TrafficJunction>();
    node.nextNode = &junction;
    Frames(1);
    // One more frame does not pick up the late link: the state stays empty until UpdateNodeState
    // is called.
    EXPECT_EQ(node.nodeState, "");
    node.UpdateNodeState();
    EXPECT_EQ(node.nodeState, "NextPoint");
}

}  // namespace
}  // namespace traffictest
