/*
 * Runs a timed fade of the image found on the component's own object. Enabling restores the alpha
 * saved in OnCreate and starts the coroutine, which holds, lowers the alpha frame by frame and
 * switches the picture off.
 */
#include "game/frontend/Blackout.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

namespace game {

void Blackout::OnCreate() {
    blackImg = GetComponent<engine::Image>();
    if (blackImg) alpha_ = blackImg->color.a;
    else engine::Log::Error("frontend", "Blackout on \"" + Object().Path() + "\" has no image");
}

void Blackout::OnEnable() {
    engine::Image* image = blackImg.Get();
    if (!image) return;
    image->color.a = alpha_;
    image->Object().SetActive(true);
    StartRoutine(FadeOut());
}

engine::Routine Blackout::FadeOut() {
    co_await engine::WaitSeconds(kHoldSeconds);
    for (float faded = 0.0f; faded < kFadeSeconds;) {
        co_await engine::WaitNextFrame{};
        faded += engine::Time::DeltaTime();
        // With alpha_ at 0.8 the picture stands at 0.6 after 0.5 s of fading; min stops a long
        // last frame from taking it below zero.
        if (engine::Image* image = blackImg.Get()) image->color.a = alpha_ * (1.0f - std::min(faded / kFadeSeconds, 1.0f));
    }
    if (engine::Image* image = blackImg.Get()) image->Object().SetActive(false);
}

}  // namespace game
