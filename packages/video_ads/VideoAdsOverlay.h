#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace packages::video_ads {

// The second network's own full-screen player, drawn over every canvas of the game while one
// of its videos shows: the video's frame, a bar of how much has played, the time left, a skip
// control until it has played out and a close control after. It also keeps the network's clock.
class VideoAdsOverlay : public engine::Behaviour {
public:
    inline static engine::Ref<VideoAdsOverlay> instance;

    static constexpr int kSortingOrder = 10001;  // above every canvas, the other network's included

    // The overlay, made on first use on an object that survives scene loads.
    static VideoAdsOverlay& Ensure();
    // The time line under the bar for `millisecondsLeft`: "0:05", whole seconds rounded up.
    static std::string TimeLeftText(int millisecondsLeft);

    void Update() override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Build();

    engine::Ref<engine::SceneObject> screen_;
    engine::Ref<engine::Image> played_;
    engine::Ref<engine::Text> timeLeft_;
    engine::Ref<engine::SceneObject> skip_;
    engine::Ref<engine::SceneObject> close_;
};

}  // namespace packages::video_ads
