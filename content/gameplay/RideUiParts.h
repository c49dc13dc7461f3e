#pragma once

// Inside content/gameplay only: the layout helpers and pieces of the ride's interface.

#include <functional>
#include <string>

#include "content/gameplay/RideUi.h"
#include "engine/math/Glm.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace content::ride_ui_detail {

namespace colours {
inline constexpr engine::Vec4 kBackdrop{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr engine::Vec4 kCard{0.11f, 0.13f, 0.17f, 0.96f};
inline constexpr engine::Vec4 kHud{0.08f, 0.09f, 0.12f, 0.7f};
inline constexpr engine::Vec4 kAccent{0.95f, 0.55f, 0.15f, 1.0f};
inline constexpr engine::Vec4 kGo{0.25f, 0.7f, 0.35f, 1.0f};
inline constexpr engine::Vec4 kStop{0.8f, 0.22f, 0.2f, 1.0f};
inline constexpr engine::Vec4 kCalm{0.25f, 0.45f, 0.8f, 1.0f};
inline constexpr engine::Vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kDim{0.75f, 0.78f, 0.85f, 1.0f};
inline constexpr engine::Vec4 kGold{1.0f, 0.84f, 0.2f, 1.0f};
}  // namespace colours

// A rectangle of one colour at `anchor` of its parent (fractions), `size` reference pixels,
// moved by `offset` pixels.
engine::SceneObject& Box(engine::SceneObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec4 colour, engine::Vec2 offset = engine::Vec2(0.0f));
// A text in a rectangle; the returned object carries the text.
engine::Text& Label(engine::SceneObject& parent, std::string name, std::string text, int fontSize, engine::Vec2 anchor,
                    engine::Vec2 size, engine::Vec4 colour = colours::kText);
// A button at `anchor` of its parent calling `onClick`; none leaves it without a listener.
engine::SceneObject& Action(engine::SceneObject& parent, std::string name, std::string label, engine::Vec2 anchor,
                            engine::Vec2 size, std::function<void()> onClick, engine::Vec4 colour = colours::kAccent);
// A screen: a dimmed backdrop over the whole canvas with a card in its middle; inactive.
// The card is the screen's first child.
engine::SceneObject& Screen(engine::SceneObject& canvas, std::string name, engine::Vec2 cardSize,
                            std::string title);
// A panel over the whole canvas in `colour`; inactive.
engine::SceneObject& Overlay(engine::SceneObject& canvas, const char* name, engine::Vec4 colour = colours::kBackdrop);
// The card of a screen made by Screen().
engine::SceneObject& CardOf(engine::SceneObject& screen);

struct Build {
    game::GamePlayScript& ride;
    game::TimerScript& timer;
    const RideUiLinks& links;
    engine::SceneObject& canvas;
};

// The head-up display and the on-screen ride buttons.
void BuildHud(Build& b);
// The free ride's advert break (a countdown card, then the advert); under the screens.
void BuildAdPanels(Build& b);
// The ride's screens and panels.
void BuildScreens(Build& b);
// The missions' and driving tests' progress line and passed panel, and the texts they write on
// the failed and objective screens; wired to the ride's two judges. After the other screens.
void BuildGoalScreens(Build& b);
// The control schemes' panels under `buttons` (the game's ride buttons) and the package's
// control set they fill.
void BuildControlPanel(Build& b, engine::SceneObject& buttons);
// The pause screen: the ride's resume, restart and home, and the pause menu's settings
// (quality, volume, control scheme). Built after the control panel, whose scheme it sets.
void BuildPauseScreen(Build& b);

}  // namespace content::ride_ui_detail
