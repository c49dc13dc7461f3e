// The ride's control panel: one panel per control scheme (touch buttons, steering wheel,
// tilt), the vehicle-physics package's control set they are handed to, and the pause
// menu's choice of scheme.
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

// A square on-screen control held by a finger for the package's control set; with an axis
// it also pushes that virtual axis, as the touch panel's buttons always did.
TouchButton& HoldControl(SceneObject& parent, const char* name, const char* label, Vec2 anchor, Vec2 size,
                         Vec2 offset, engine::Vec4 colour, const char* axis = nullptr, float value = 0.0f) {
    SceneObject& button = Box(parent, name, anchor, size, colour, offset);
    Label(button, "Label", label, static_cast<int>(size.y * 0.3f), Vec2(0.5f), size).raycastTarget = false;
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
        HoldControl(panel, "Pedal", "PEDAL", {1.0f, 0.0f}, {170.0f, 170.0f}, {-30.0f, 30.0f}, kGo,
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
    SceneObject& hub = Box(wheel, "Hub", Vec2(0.5f), {56.0f, 56.0f}, kHud);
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
    touchSet.leftButton = HoldControl(touch, "Left", "\u25C0", {0.0f, 0.0f}, {150.0f, 150.0f}, {30.0f, 30.0f}, kHud,
                                      "Horizontal", -1.0f);
    touchSet.rightButton = HoldControl(touch, "Right", "\u25B6", {0.0f, 0.0f}, {150.0f, 150.0f}, {200.0f, 30.0f},
                                       kHud, "Horizontal", 1.0f);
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
    Label(Box(tilt, "TiltHint", {0.0f, 0.0f}, {320.0f, 60.0f}, kHud, {30.0f, 40.0f}), "Text", "Tilt to steer", 26,
          Vec2(0.5f), {300.0f, 56.0f})
        .raycastTarget = false;
    PedalAndBrake(tilt, tiltSet, false);

    controls.Controls = {touch, wheel, tilt};
    // Built visible; the stored scheme picks one when the set is shown.
    wheel.SetActive(false);
    tilt.SetActive(false);
}

void BuildControlChoice(Build& b, SceneObject& pauseScreen) {
    auto* controls = b.ride.gpButtons ? b.ride.gpButtons->GetComponent<game::ControlsType>() : nullptr;
    if (!controls) return;
    const Ref<game::ControlsType> ref(controls);
    SceneObject& card = CardOf(pauseScreen);
    // Room under the card's buttons for one more row.
    auto* rect = card.GetComponent<engine::RectTransform>();
    rect->sizeDelta.y += 100.0f;
    Label(card, "ControlsCaption", "Controls", 24, {0.1f, 0.07f}, {120.0f, 40.0f}, kDim).raycastTarget = false;
    const char* names[] = {"Buttons", "Wheel", "Tilt"};
    // An anchor is also its control's pivot: these put the three 110-pixel buttons 10 apart.
    const float anchors[] = {0.356f, 0.622f, 0.889f};
    for (int type = 0; type < 3; ++type) {
        SceneObject& choice = Action(card, std::string("Controls") + names[type], names[type],
                                     {anchors[type], 0.07f}, {110.0f, 48.0f},
                                     [ref, type] {
                                         if (ref) ref->selectControls(type);
                                     },
                                     kCalm);
        choice.transform.Find("Label")->Object().GetComponent<engine::Text>()->fontSize = 22;
    }
}

}  // namespace content::ride_ui_detail
