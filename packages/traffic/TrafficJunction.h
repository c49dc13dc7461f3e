#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
}

namespace packages::traffic {

class Node;

// A junction's controller: lets one approach go at a time. The approach whose turn it is
// shows Go for `goSeconds`, then Wait for `waitSeconds`, then every approach shows Stop for
// `clearSeconds` before the next approach goes. All other approaches show Stop. Times are
// game seconds, so the cycle freezes while the game is paused.
//
// A node whose `nextNode` is this controller's object reads "NextPoint"; a vehicle arriving
// there continues on one of `exits` (chosen at random), or on the object's own Node if it has one.
class TrafficJunction : public engine::Behaviour {
public:
    // One way into the junction: the node (or nodes, one per lane) at its stop line.
    struct Approach {
        std::vector<engine::Ref<engine::SceneObject>> nodes;
    };

    std::vector<Approach> approaches;
    // Nodes that lead away from the junction; vehicles pick one when they cross.
    std::vector<engine::Ref<engine::SceneObject>> exits;
    float goSeconds = 8.0f;
    float waitSeconds = 2.0f;
    float clearSeconds = 1.0f;  // all approaches Stop between two turns
    float startOffsetSeconds = 0.0f;  // how far into its cycle the junction starts, so neighbours differ

    // The approach whose turn it is (it shows Go or Wait, or just had its turn while all stop).
    int CurrentApproach() const { return current_; }
    // Game seconds into the current approach's turn.
    float TurnSeconds() const { return turnSeconds_; }
    // Length of one approach's turn, game seconds.
    float TurnLength() const;
    // A node vehicles take after crossing, chosen with the runtime's random source among the
    // exits that do not lie behind `heading` seen from `from` (any exit when all do); empty
    // when there is none.
    engine::Ref<engine::SceneObject> PickExit(engine::Vec3 from, engine::Vec3 heading) const;

    void Start() override;
    void Update() override;

private:
    // Writes every approach's mode for the current turn and time.
    void Apply();

    int current_ = 0;
    float turnSeconds_ = 0.0f;
};

}  // namespace packages::traffic
