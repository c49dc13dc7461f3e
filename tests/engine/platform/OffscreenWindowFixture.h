#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/Window.h"
#include "tests/support/RuntimeFixture.h"

namespace testsupport {

// SDL with no display and no sound card: the dummy audio driver, and pads that are
// heard although an offscreen window never has the keyboard focus.
inline void UseHeadlessSdl() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

// A headless runtime with an offscreen window whose events are pushed by hand.
class OffscreenWindowFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        UseHeadlessSdl();
        RuntimeFixture::SetUp();
        window = engine::Window::Open({.width = 1280, .height = 720, .offscreen = true});
        ASSERT_NE(window, nullptr);
        Pump();  // what opening queued is not the test's
    }
    void TearDown() override {
        window.reset();
        RuntimeFixture::TearDown();
    }

    void Pump() { window->PumpEvents(Rt().input); }
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) const {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = window->Id();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        return event;
    }
    SDL_Event WindowEvent(SDL_WindowEventID id) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window->Id();
        event.window.event = static_cast<Uint8>(id);
        return event;
    }
    SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) const {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window->Id();
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) const {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 7;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.windowID = window->Id();
        return event;
    }

    std::unique_ptr<engine::Window> window;
};

}  // namespace testsupport
