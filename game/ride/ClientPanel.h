#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace game {

// The client panel: fills itself from the carried customer's requirements when shown.
class ClientPanel : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> redlight;
    engine::Ref<engine::SceneObject> Overspeed;
    engine::Ref<engine::Text> clientName;
    engine::Ref<engine::Text> clientType;

protected:
    void OnEnable() override;
};

}  // namespace game
