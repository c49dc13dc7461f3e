/*
 * Gives each approach of a junction its turn and writes the resulting mode to the approach's
 * nodes. current_ and turnSeconds_ hold the whole cycle state: Start sets them from the offset,
 * Update advances them, and Apply derives every node's mode from them. PickExit is separate from
 * the cycle and chooses a random way out for a given position and heading.
 */
#include "packages/traffic/TrafficJunction.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "packages/traffic/Node.h"

namespace packages::traffic {

namespace {
// A NaN or infinite duration counts as 0, so it cannot spread into the turn arithmetic.
float NonNegative(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; }
}  // namespace

float TrafficJunction::TurnLength() const {
    return NonNegative(goSeconds) + NonNegative(waitSeconds) + NonNegative(clearSeconds);
}

engine::Ref<engine::SceneObject> TrafficJunction::PickExit(engine::Vec3 from, engine::Vec3 heading) const {
    std::vector<engine::SceneObject*> live;
    std::vector<engine::SceneObject*> ahead;
    const engine::Vec3 flatHeading(heading.x, 0.0f, heading.z);
    for (const auto& e : exits) {
        engine::SceneObject* o = e.Get();
        if (!o) continue;
        live.push_back(o);
        const engine::Vec3 offset = o->transform.Position() - from;
        // Scaling by both lengths avoids normalising, which would divide by zero for a zero
        // heading. Such a heading makes both sides 0, so no exit passes and the fallback below
        // applies.
        const engine::Vec3 to(offset.x, 0.0f, offset.z);
        // A turn of up to about 115 degrees; a U-turn back the way it came is not taken.
        if (glm::dot(to, flatHeading) > -0.4f * glm::length(to) * glm::length(flatHeading)) ahead.push_back(o);
    }
    // With no exit ahead, live keeps all existing exits, so a dead end still allows turning back.
    if (!ahead.empty()) live.swap(ahead);
    if (live.empty()) return {};
    const int pick = engine::Runtime::Current().random.Range(0, static_cast<int>(live.size()));
    return engine::Ref<engine::SceneObject>(live[static_cast<std::size_t>(pick)]);
}

void TrafficJunction::Start() {
    for (const Approach& a : approaches)
        for (const auto& n : a.nodes)
            if (n)
                if (Node* node = n->GetComponent<Node>()) node->trafficNode = true;
    current_ = 0;
    turnSeconds_ = 0.0f;
    const float turn = TurnLength();
    const int count = static_cast<int>(approaches.size());
    if (turn > 0.0f && count > 0) {
        // Wraps the offset to one full cycle. With turns of 10 seconds, 3 approaches and an offset
        // of 47, 17 remains: approach 1, 7 seconds into its turn.
        const float offset = std::fmod(NonNegative(startOffsetSeconds), turn * static_cast<float>(count));
        current_ = static_cast<int>(offset / turn) % count;
        turnSeconds_ = offset - static_cast<float>(current_) * turn;
    }
    Apply();
}

void TrafficJunction::Update() {
    const int count = static_cast<int>(approaches.size());
    if (count == 0) return;
    const float turn = TurnLength();
    turnSeconds_ += engine::Time::DeltaTime();
    if (turn <= 0.0f) {
        // Without a turn length the cycle stands still, and Apply then sets every node to Stop.
        turnSeconds_ = 0.0f;
    } else {
        // A long frame may span several turns.
        while (turnSeconds_ >= turn) {
            turnSeconds_ -= turn;
            current_ = (current_ + 1) % count;
        }
    }
    Apply();
}

void TrafficJunction::Apply() {
    const int count = static_cast<int>(approaches.size());
    if (count == 0) return;
    // The list of approaches may have shrunk since current_ was set.
    current_ = std::clamp(current_, 0, count - 1);
    const float go = NonNegative(goSeconds);
    const float wait = NonNegative(waitSeconds);
    // Stop remains for the clearing time at the end of a turn, when all approaches are held before
    // the next one goes.
    TrafficMode own = TrafficMode::Stop;
    if (turnSeconds_ < go) own = TrafficMode::Go;
    else if (turnSeconds_ < go + wait) own = TrafficMode::Wait;
    for (int i = 0; i < count; ++i) {
        const TrafficMode mode = i == current_ ? own : TrafficMode::Stop;
        for (const auto& n : approaches[static_cast<std::size_t>(i)].nodes)
            if (n)
                if (Node* node = n->GetComponent<Node>()) node->trafficMode = mode;
    }
}

}  // namespace packages::traffic
