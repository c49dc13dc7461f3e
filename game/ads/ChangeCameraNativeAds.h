#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace game {

// While its object is shown, `canvas` renders through `UICamera` (a native advert drawn in
// camera mode); hidden, the canvas goes back to overlay mode.
class ChangeCameraNativeAds : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Camera> UICamera;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
