#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace game {

// What the player is to do next and where: the objective line at the top of the screen, the
// place the on-screen arrow points at with its distance, the customers waiting to be shown on
// the maps, and the speedometer with the limit a carried customer minds. It reads the ride's
// state every frame and changes none of it. Sits beside the ride controller.
class RideGuide : public engine::Behaviour {
public:
    enum class Stage {
        Explore,           // a free ride with no route chosen
        FindCustomer,      // nobody aboard; customers wait
        Boarding,          // a customer walks up and climbs in
        Deliver,           // a customer aboard, the destination set
        ToStation,         // a route the player chose to a service station
        AtServiceStation,  // inside a service station's volume
        AtGasStation,      // inside a gas station's volume
        Course,            // a driving test's next checkpoint
    };

    // The guide of the loaded ride; the last one created.
    inline static engine::Ref<RideGuide> instance;

    // Scene data. The objective line; its parent is shown while the ride runs.
    engine::Ref<engine::Text> objectiveText;
    // The route points of the service stations, to tell a route the player chose on the map.
    std::vector<engine::Ref<engine::SceneObject>> serviceStations;
    // The speedometer's number, the limit notice shown while the passenger minds speeding,
    // and the warning shown while such a passenger is carried at the limit or faster.
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::SceneObject> speedLimit;
    engine::Ref<engine::SceneObject> speedWarning;

    // The objective line's text for a stage.
    static const char* ObjectiveFor(Stage stage);

    Stage CurrentStage() const { return stage_; }
    const std::string& Objective() const { return objective_; }
    // Where the arrow points: the destination, the nearest waiting customer, the chosen
    // station or the next checkpoint; null when there is nowhere to point.
    engine::SceneObject* Target() const { return target_.Get(); }
    // Metres to the target: along the route line while it leads there, else straight.
    float TargetDistance() const { return distance_; }
    // The customers waiting to be picked up, in no order.
    std::vector<engine::SceneObject*> WaitingCustomers() const;
    // The speed value the fines use: the bicycle controller's speed.
    float Speed() const;
    // True while the carried customer minds speeding, and with Speeding() the ride is at or over the limit.
    bool LimitApplies() const;
    bool Speeding() const;

    // Reads the ride's state now; every frame does.
    void Refresh();

protected:
    void OnCreate() override;
    void LateUpdate() override;

private:
    Stage Decide(engine::SceneObject*& target) const;
    engine::SceneObject* NearestWaiting() const;
    bool IsStationRoute(const engine::SceneObject* routeTarget) const;
    float DistanceTo(const engine::SceneObject& target) const;
    void Show();

    Stage stage_ = Stage::Explore;
    std::string objective_;
    engine::Ref<engine::SceneObject> target_;
    float distance_ = 0.0f;
};

}  // namespace game
