// The ride's control panel: one panel per control scheme (touch buttons, steering wheel,
// tilt) and the vehicle-physics package's control set they are handed to. The pause card
// steps through the schemes.
#include "content/gameplay/RideControls.h"
#include "content/gameplay/RideUiParts.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ride/GamePlayScript.h"
#include "game/vehicle/ControlsType.h"
#include "game/vehicle/SetControls.h"
#include "game/vehicle/SteeringWheelControl.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/vehicle_physics/MobileButtons.h"
#include "packages/vehicle_physics/TouchButton.h"
#include "packages/vehicle_physics/VehicleInput.h"

namespace content::ride_ui_detail {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using packages::vehicle_physics::TouchButton;
using namespace colours;

namespace {

constexpr engine::Vec4 kSteer{0.06f, 0.07f, 0.1f, 0.72f};  // the steering buttons' face

// A rounded on-screen control held by a finger for the package's control set; with an axis
// it also pushes that virtual axis, as the touch panel's buttons always did. A light rim round
// its face keeps it in sight on the dark road and on a bright pavement alike.
TouchButton& HoldControl(SceneObject& parent, const char* name, const char* label, Vec2 anchor, Vec2 size,
                         Vec2 offset, engine::Vec4 colour, const char* axis = nullptr, float value = 0.0f,
                         float fontShare = 0.21f) {
    SceneObject& button = Box(parent, name, anchor, size, {1.0f, 1.0f, 1.0f, 0.85f}, offset, 30.0f);
    SceneObject& face = Box(button, "Face", Vec2(0.5f), size - Vec2(10.0f), colour, Vec2(0.0f), 26.0f);
    face.GetComponent<engine::Image>()->raycastTarget = false;
    engine::Text& text = Label(face, "Label", label, static_cast<int>(size.y * fontShare), Vec2(0.5f), size - Vec2(16.0f), InkOn(colour));
    text.bold = true;
    if (axis) button.AddComponent<VirtualAxisButton>(axis, value);
    return button.AddComponent<TouchButton>();
}

SceneObject& PanelRoot(SceneObject& parent, const char* name) {
    SceneObject& panel = parent.CreateChild(name);
    panel.AddComponent<engine::RectTransform>().StretchToParent();
    return panel;
}

// Pedal and brake in the bottom-right corner, where the touch panel has them.
void PedalAndBrake(SceneObject& panel, game::SetControls& controls, bool axes) {
    controls.gasButton =
        HoldControl(panel, "Pedal", "PEDAL", {1.0f, 0.0f}, {170.0f, 170.0f}, {-kMargin - 6.0f, 30.0f}, kGo,
                    axes ? "Vertical" : nullptr, 1.0f);
    controls.brakeButton =
        HoldControl(panel, "Brake", "BRAKE", {1.0f, 0.0f}, {140.0f, 140.0f}, {-220.0f, 30.0f}, kStop,
                    axes ? "Vertical" : nullptr, -1.0f);
}

// The wheel: a ring with a spoke so its turn shows, in the bottom-left corner.
SceneObject& Wheel(SceneObject& panel, const Ref<packages::vehicle_physics::VehicleInput>& input) {
    SceneObject& wheel = Box(panel, "SteeringWheel", {0.0f, 0.0f}, {180.0f, 180.0f}, kText, {40.0f, 12.0f});
    // It turns about its middle.
    auto& rect = *wheel.GetComponent<engine::RectTransform>();
    rect.pivot = Vec2(0.5f);
    rect.anchoredPosition += rect.sizeDelta * 0.5f;
    wheel.GetComponent<engine::Image>()->sprite = "ring";
    SceneObject& spoke = Box(wheel, "Spoke", Vec2(0.5f), {18.0f, 160.0f}, kDim);
    spoke.GetComponent<engine::Image>()->raycastTarget = false;
    SceneObject& hub = Box(wheel, "Hub", Vec2(0.5f), {56.0f, 56.0f}, kHud, Vec2(0.0f), 28.0f);
    hub.GetComponent<engine::Image>()->sprite = "disc";
    hub.GetComponent<engine::Image>()->raycastTarget = false;
    wheel.AddComponent<game::SteeringWheelControl>().inp = input;
    return wheel;
}

}  // namespace

void BuildControlPanel(Build& b, SceneObject& buttons) {
    // The package's control set lives with its (unused, hidden) kit; the panels fill its slots.
    SceneObject& kit = b.ride.kitButtons ? *b.ride.kitButtons : buttons;
    auto& set = kit.AddComponent<packages::vehicle_physics::MobileButtons>();
    const Ref<packages::vehicle_physics::MobileButtons> setRef(set);

    // The vehicle input feeds the player's bicycle through the bicycle camera, beside the axes.
    Ref<packages::vehicle_physics::VehicleInput> input;
    if (packages::bike_physics::BicycleCamera* camera = b.links.camera.Get()) {
        auto& in = camera->Object().AddComponent<packages::vehicle_physics::VehicleInput>();
        in.buttons = setRef;
        input = in;
        camera->extraInput = [input] {
            using Extra = packages::bike_physics::BicycleCamera::ExtraInput;
            if (!input || !input->IsActiveAndEnabled()) return Extra{};
            return Extra{input->Gas(), input->Brake(), input->Steer()};
        };
    }

    auto& controls = buttons.AddComponent<game::ControlsType>();

    // 0: the touch buttons, which also push the axes as they always did.
    SceneObject& touch = PanelRoot(buttons, "TouchControls");
    auto& touchSet = touch.AddComponent<game::SetControls>();
    touchSet.mobileButtons = setRef;
    touchSet.leftButton = HoldControl(touch, "Left", "\u25C0", {0.0f, 0.0f}, {150.0f, 150.0f}, {30.0f, 30.0f},
                                      kSteer, "Horizontal", -1.0f, 0.4f);
    touchSet.rightButton = HoldControl(touch, "Right", "\u25B6", {0.0f, 0.0f}, {150.0f, 150.0f}, {200.0f, 30.0f},
                                       kSteer, "Horizontal", 1.0f, 0.4f);
    PedalAndBrake(touch, touchSet, true);

    // 1: the steering wheel with pedal and brake.
    SceneObject& wheel = PanelRoot(buttons, "WheelControls");
    auto& wheelSet = wheel.AddComponent<game::SetControls>();
    wheelSet.mobileButtons = setRef;
    Wheel(wheel, input);
    PedalAndBrake(wheel, wheelSet, false);

    // 2: tilt the phone to steer, with pedal and brake.
    SceneObject& tilt = PanelRoot(buttons, "TiltControls");
    auto& tiltSet = tilt.AddComponent<game::SetControls>();
    tiltSet.mobileButtons = setRef;
    Label(Box(tilt, "TiltHint", {0.0f, 0.0f}, {320.0f, 60.0f}, kHud, {30.0f, 40.0f}, kRadius), "Text", "Tilt to steer", 26,
          Vec2(0.5f), {300.0f, 56.0f})
        .raycastTarget = false;
    PedalAndBrake(tilt, tiltSet, false);

    controls.Controls = {touch, wheel, tilt};
    // Built visible; the stored scheme picks one when the set is shown.
    wheel.SetActive(false);
    tilt.SetActive(false);
}

}  // namespace content::ride_ui_detail
