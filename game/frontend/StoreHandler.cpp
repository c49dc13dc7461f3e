/*
 * Slides the store panel sideways in timed steps when the left or right button is pressed. Start
 * connects the buttons, each press starts a coroutine, and the coroutine moves the panel through
 * Place until its offset leaves the range 0 to kLength. Only then are the buttons switched, so
 * that the one for the opposite direction becomes usable.
 */
#include "game/frontend/StoreHandler.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/MenuSupport.h"

namespace game {

namespace {

constexpr std::string_view kName = "StoreHandler";
constexpr float kStepSeconds = 0.1f;
constexpr float kStep = 200.0f;   // reference pixels
constexpr float kLength = 1500.0f;  // reference pixels

void SetInteractable(const engine::Ref<engine::Button>& button, bool on, std::string_view field) {
    if (menu::Present(static_cast<bool>(button), kName, field)) button->interactable = on;
}

}  // namespace

void StoreHandler::Start() {
    const engine::Ref<StoreHandler> self(this);
    // The handlers hold a Ref and test it on each click instead of capturing a raw `this`.
    if (menu::Present(static_cast<bool>(left), kName, "left")) left->onClick.AddListener([self] {
            if (self) self->MoveLeft();
        });
    if (menu::Present(static_cast<bool>(right), kName, "right")) right->onClick.AddListener([self] {
            if (self) self->MoveRight();
        });
}

// A second press while a slide runs starts a second slide alongside it.
void StoreHandler::MoveRight() {
    engine::Log::Info(kName, "Move Right");
    StartRoutine(SlideRight());
}

void StoreHandler::MoveLeft() {
    engine::Log::Info(kName, "Move Left");
    StartRoutine(SlideLeft());
}

void StoreHandler::Place(float offset) {
    if (!menu::Present(static_cast<bool>(storePannel), kName, "storePannel")) return;
    // The offset is how far the panel has moved left, hence the minus sign: 400 puts it at x =
    // -400. Its y position is reset to 0 each time.
    if (auto* rect = storePannel->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {-offset, 0.0f};
}

engine::Routine StoreHandler::SlideRight() {
    float offset = 0.0f;
    co_await engine::WaitSeconds{kStepSeconds};
    while (true) {
        Place(offset);
        offset += kStep;
        // The offset is tested after the step, so a value past kLength is never placed: the panel
        // gets 0, 200 and so on up to 1400, and 1600 ends the slide. That makes eight placements
        // in about 0.8 seconds.
        if (offset > kLength) {
            SetInteractable(right, false, "right");
            SetInteractable(left, true, "left");
            co_return;
        }
        co_await engine::WaitSeconds{kStepSeconds};
    }
}

engine::Routine StoreHandler::SlideLeft() {
    float offset = kLength;
    co_await engine::WaitSeconds{kStepSeconds};
    while (true) {
        Place(offset);
        offset -= kStep;
        // Counting down from 1500, the offsets placed are 1500, 1300 and so on to 100; the next
        // one, -100, ends the slide without being placed.
        if (offset < 0.0f) {
            SetInteractable(right, true, "right");
            SetInteractable(left, false, "left");
            co_return;
        }
        co_await engine::WaitSeconds{kStepSeconds};
    }
}

}  // namespace game
