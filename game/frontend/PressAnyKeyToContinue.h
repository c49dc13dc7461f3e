#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Text;
}

namespace game {

// In a loading scene with a held level: the text on the same object stays hidden until the
// level is ready and waits; then the first key or touch lets the level in.
class PressAnyKeyToContinue : public engine::Behaviour {
public:
    engine::Ref<engine::Text> text;
    bool sceneIsReady = false;

    void Start() override;
    void Update() override;

protected:
    void OnDestroy() override;

private:
    void OnLevelWaiting();
    engine::UiEvent<>::ListenerId listener_ = 0;
};

}  // namespace game
