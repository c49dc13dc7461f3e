/*
 * Turns held on-screen buttons into virtual axis values, recomputing the whole axis at each
 * change, and key presses into bound calls.
 */
#include "content/gameplay/RideControls.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace content {

void VirtualAxisButton::OnPointerDown(const engine::PointerEventData&) { SetHeld(true); }

void VirtualAxisButton::OnPointerUp(const engine::PointerEventData&) { SetHeld(false); }

// Being disabled counts as a release, so a button hidden mid-press does not keep pushing its axis.
void VirtualAxisButton::OnDisable() { SetHeld(false); }

void VirtualAxisButton::SetHeld(bool held) {
    if (held_ == held) return;
    held_ = held;
    engine::Runtime& rt = engine::Runtime::Current();
    float sum = 0.0f;
    bool any = false;
    for (VirtualAxisButton* b : rt.FindObjectsOfType<VirtualAxisButton>(true)) {
        if (b->axis != axis || !b->held_) continue;
        sum += b->value;
        any = true;
    }
    // Buttons of -1 and 1 held together sum to 0, which is still set rather than cleared.
    if (any) rt.input.SetVirtualAxis(axis, std::clamp(sum, -1.0f, 1.0f));
    else rt.input.ClearVirtualAxis(axis);
}

void KeyShortcuts::Update() {
    const engine::Input& input = engine::Runtime::Current().input;
    for (const Binding& b : bindings) {
        // Several keys of one binding going down together still make one call.
        const bool down = std::any_of(b.keys.begin(), b.keys.end(), [&](const std::string& key) {
            return input.GetKeyDown(key) || input.GetButtonDown(key);
        });
        if (down && b.call) b.call();
    }
}

}  // namespace content
