#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
class Slider;
class Text;
}  // namespace engine

namespace content {

// Of the way from the menu into a ride through a city, the share of the bar the city's own
// load fills (behind the scene loader's screen); its loading card fills the rest while the
// ride scene loads on top.
inline constexpr float kCityShareOfTheWay = 0.85f;

// The riding tips the loading screens show, a new one for each load.
std::string NextLoadingTip();
// The tip NextLoadingTip gave last, for a card that continues the same load.
std::string CurrentLoadingTip();

struct LoadingCardDesc {
    std::string subtitle = {};
    bool night = false;
    float barMaximum = 1.0f;  // the bar runs from 0 to this
    std::string tip = {};
    std::string prompt = {};  // a line under the bar, hidden until asked for; none when empty
};

struct LoadingCard {
    engine::Ref<engine::SceneObject> root;
    engine::Ref<engine::Slider> bar;
    engine::Ref<engine::Text> percent;
    engine::Ref<engine::SceneObject> prompt;
    engine::Ref<engine::SceneObject> pedicab;  // rides along the street as the bar fills
};

// The look every loading screen of the game shares: the title over the city's skyline, a
// pedicab riding along the street as the bar fills, the percentage and a riding tip. Made
// under `parent`, covering it, blocking the pointer from what lies below.
LoadingCard BuildLoadingCard(engine::SceneObject& parent, const LoadingCardDesc& desc);

// Moves a bar to a load's progress every frame.
class LoadProgressView : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> bar;
    std::function<float()> progress;  // 0..1 of the bar's range

    void Start() override { Update(); }
    void Update() override;
};

// The scene loader's screen: the loading card following the scene loader's progress.
engine::Template SceneLoaderScreen();

}  // namespace content
