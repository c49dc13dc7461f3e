/*
 * Ties a window and its renderer to the runtime. Open builds both or gives null; after that Pump
 * feeds events in and Present shows the drawn frame. The two share the F12 request: Pump notes it
 * and Present writes the picture. The safe area goes to the UI from both Pump and Screenshot, but
 * only when it has changed.
 */
#include "app/Presentation.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/GamepadDatabase.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"

namespace app {

// The window comes first because the renderer needs its GL context. If the renderer fails, the
// window is closed again as its pointer goes out of scope.
std::unique_ptr<Presentation> Presentation::Open(engine::Runtime& runtime, bool offscreen, int width, int height) {
    std::unique_ptr<engine::Window> window =
        engine::Window::Open({.title = "pedicab", .width = width, .height = height, .offscreen = offscreen});
    if (!window) return nullptr;
    // A player's own pad mappings, before the pads already plugged in are opened.
    if (const auto& folder = runtime.DataFolder()) engine::GamepadDatabase::Load(*folder / "gamecontrollerdb.txt");
    std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::Create(runtime);
    if (!renderer) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Presentation>(new Presentation(runtime, std::move(window), std::move(renderer)));
}

Presentation::Presentation(engine::Runtime& runtime, std::unique_ptr<engine::Window> window,
                           std::unique_ptr<engine::GlRenderer> renderer)
    : runtime_(runtime), window_(std::move(window)), renderer_(std::move(renderer)) {
    // A phone can end a backgrounded app without a word: what is stored goes to disk first.
    window_->SetLifecycleListener([this](bool inBackground) {
        if (!inBackground) return;
        // A run may have no store, so that is asked before saving.
        if (runtime_.HasPrefs()) runtime_.Prefs().Save();
    });
}

Presentation::~Presentation() {
    // The renderer's GL objects go while their context still exists.
    if (window_) window_->MakeCurrent();
    // Released here by hand while window_ is still alive; the members themselves are destroyed
    // only after this body.
    renderer_.reset();
}

void Presentation::Pump() {
    // Events go first, so the quit and F12 checks below see what arrived in this call.
    window_->PumpEvents(runtime_.input);
    HandSafeAreaToUi();
    if (window_->QuitRequested()) runtime_.RequestQuit();
    if (runtime_.input.GetKeyDown("f12")) screenshotRequested_ = true;
}

void Presentation::Present() {
    if (screenshotRequested_) {
        // Cleared before the write, so a failed write or a missing data folder drops the request
        // instead of repeating it every frame.
        screenshotRequested_ = false;
        if (const auto& folder = runtime_.DataFolder()) {
            if (auto file = engine::Screenshot::WriteNumbered(*folder))
                engine::Log::Info("screenshot", "wrote " + file->string());
        }
    }
    // Swapping comes last: after it, OpenGL leaves the back buffer's content undefined.
    window_->SwapBuffers();
}

bool Presentation::Paused() const { return window_->InBackground(); }

bool Presentation::OnDisplay() const { return !window_->IsOffscreen(); }

bool Presentation::Screenshot(const std::filesystem::path& file) {
    // This can run outside the Pump and Present cycle, so it makes the context current and
    // refreshes the safe area itself. It does not swap buffers.
    window_->MakeCurrent();
    HandSafeAreaToUi();
    renderer_->RenderFrame();
    return engine::Screenshot::Write(file);
}

void Presentation::HandSafeAreaToUi() {
    const engine::ScreenRect safe = engine::Screen::SafeArea();
    // Handing it on walks every canvas, so only a change is handed on.
    if (handedSafeArea_ == safe) return;
    // Empty at first, so the first call hands an area on whatever its value.
    handedSafeArea_ = safe;
    std::optional<engine::Rect> area;
    // A safe area without width or height is passed on as no area at all. Otherwise position and
    // size become two corners: x 0, y 40, 1280 by 680 gives (0, 40) and (1280, 720).
    if (safe.width > 0 && safe.height > 0)
        area = engine::Rect{engine::Vec2(static_cast<float>(safe.x), static_cast<float>(safe.y)),
                            engine::Vec2(static_cast<float>(safe.x + safe.width), static_cast<float>(safe.y + safe.height))};
    runtime_.System<engine::UiSystem>().SetSafeArea(area);
}

}  // namespace app
