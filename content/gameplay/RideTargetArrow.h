#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Glm.h"

namespace engine {
class Camera;
class RectTransform;
class Text;
}  // namespace engine
namespace game {
class RideGuide;
}

namespace content {

// Shows where the guide's target lies from the chase camera: over the target with its
// distance while it is on screen, and at the edge of the screen pointing its way while it is
// not (behind the camera counts as off screen). Sits on a full-size rectangle of the HUD; the
// marker is a child of it, pivoted at its middle.
class RideTargetArrow : public engine::Behaviour {
public:
    engine::Ref<game::RideGuide> guide;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::RectTransform> marker;   // moved and shown or hidden
    engine::Ref<engine::RectTransform> pointer;  // inside the marker: turned toward the target
    engine::Ref<engine::Text> distance;          // inside the marker
    // Reference pixels from the rectangle's left, bottom, right and top edges that the
    // off-screen marker keeps out of, so that it rides between the HUD's corners.
    engine::Vec4 keepOut{90.0f, 90.0f, 90.0f, 90.0f};
    float lift = 2.5f;  // metres above the target the on-screen marker points at

    // "458 m", "1.2 km": a distance as the marker shows it.
    static std::string DistanceText(float metres);

    // True while the target is on screen (the marker sits over it).
    bool OnScreen() const { return onScreen_; }

protected:
    void LateUpdate() override;

private:
    bool onScreen_ = false;
};

}  // namespace content
