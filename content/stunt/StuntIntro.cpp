/*
 * Drives the intro camera once per frame from a single clock. Update adds the frame's time, fires
 * the cues that have fallen due on the StartCamScript of the same object, then places the camera
 * on a curve through the way points and turns it. Cues run even without way points, while the
 * flight needs at least one.
 */
#include "content/stunt/StuntIntro.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "game/cameras/StartCamScript.h"

namespace content {
namespace {

// Catmull-Rom through the way points, t from 0 to 1 over the whole path.
engine::Vec3 PathPoint(const std::vector<engine::Vec3>& p, float t) {
    if (p.size() == 1) return p[0];
    const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(p.size() - 1);
    // The cap matters at t = 1: with six points scaled is 5, i stays 4 and u becomes 1, so p[i +
    // 1] is still the last point. The list must not be empty.
    const std::size_t i = std::min(static_cast<std::size_t>(scaled), p.size() - 2);
    const float u = scaled - static_cast<float>(i);
    const engine::Vec3 p0 = p[i == 0 ? 0 : i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(i + 2, p.size() - 1)];
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u * u +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u * u * u);
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

std::vector<IntroFlight::Cue> IntroFlight::StandardCues(float flight) {
    using S = game::StartCamScript;
    // Keep these in rising order, because Update stops at the first cue that is not yet due. A
    // flight of 5.5 s fades at 4.9, shows 3 at 5.5 and hands over at 8.5.
    return {
        {0.0f, [](S& s) { s.ActiveFadePanel2(); }},
        {flight - 0.6f, [](S& s) { s.ActiveFadePanel(); }},
        {flight, [](S& s) {
             if (s.c3) s.c3->SetActive(true);
             s.play3sound();
         }},
        {flight + 1.0f, [](S& s) {
             s.hideAllCounts();
             s.c2Active();
             s.play2sound();
         }},
        {flight + 2.0f, [](S& s) {
             s.hideAllCounts();
             s.c1Active();
             s.play1sound();
         }},
        {flight + 3.0f, [](S& s) {
             s.hideAllCounts();
             s.goActive();
             s.playgosound();
             s.HideCam();
         }},
    };
}

void IntroFlight::Update() {
    auto* script = Object().GetComponent<game::StartCamScript>();
    time_ += engine::Time::DeltaTime();
    while (script && nextCue_ < cues.size() && cues[nextCue_].at <= time_) cues[nextCue_++].call(*script);

    std::vector<engine::Vec3> points;
    for (const auto& p : path)
        if (p) points.push_back(p->transform.Position());
    if (points.empty()) return;
    engine::Transform& self = Object().transform;
    const float t = Smooth(std::min(time_ / flightSeconds, 1.0f));
    const engine::Vec3 at = PathPoint(points, t);
    self.SetPosition(at);
    // Looking a little way ahead along the path, then at the vehicle as the flight ends.
    engine::Vec3 target = PathPoint(points, std::min(t + 0.08f, 1.0f)) + engine::Vec3(0.0f, -4.0f, 0.0f);
    if (lookAt) {
        const engine::Vec3 car = lookAt->transform.Position() + engine::Vec3(0.0f, 1.0f, 0.0f);
        // The weight is 0 up to t = 0.75, 0.5 at 0.875 and 1 at the end.
        target = glm::mix(target, car, std::clamp((t - 0.75f) * 4.0f, 0.0f, 1.0f));
    }
    if (glm::length(target - at) > 0.01f) self.LookAt(target);
}

}  // namespace content
