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

// The menu's palette, with the button colours deep enough that white reads on them at 4.5:1
// and the bright ones (accent, gold) carrying dark lettering instead.
namespace colours {
inline constexpr engine::Vec4 kBackdrop{0.02f, 0.03f, 0.05f, 0.72f};
inline constexpr engine::Vec4 kCard{0.11f, 0.13f, 0.17f, 0.97f};
inline constexpr engine::Vec4 kCardRaised{0.17f, 0.2f, 0.26f, 1.0f};
inline constexpr engine::Vec4 kHud{0.06f, 0.07f, 0.1f, 0.8f};
inline constexpr engine::Vec4 kAccent{0.95f, 0.55f, 0.15f, 1.0f};
inline constexpr engine::Vec4 kGo{0.13f, 0.52f, 0.25f, 1.0f};
inline constexpr engine::Vec4 kStop{0.74f, 0.2f, 0.18f, 1.0f};
inline constexpr engine::Vec4 kCalm{0.2f, 0.4f, 0.75f, 1.0f};
inline constexpr engine::Vec4 kQuiet{0.26f, 0.29f, 0.36f, 1.0f};
inline constexpr engine::Vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kDim{0.76f, 0.79f, 0.86f, 1.0f};
inline constexpr engine::Vec4 kGold{1.0f, 0.84f, 0.2f, 1.0f};
inline constexpr engine::Vec4 kInk{0.06f, 0.07f, 0.1f, 1.0f};
// What the maps and the legend mark.
inline constexpr engine::Vec4 kMarkPlayer{0.1f, 0.55f, 0.95f, 1.0f};
inline constexpr engine::Vec4 kMarkCustomer{0.95f, 0.5f, 0.1f, 1.0f};
inline constexpr engine::Vec4 kMarkDestination{0.12f, 0.62f, 0.3f, 1.0f};
inline constexpr engine::Vec4 kMarkService{0.3f, 0.35f, 0.95f, 1.0f};
inline constexpr engine::Vec4 kMarkGas{0.85f, 0.2f, 0.2f, 1.0f};
}  // namespace colours

inline constexpr float kRadius = 16.0f;      // corners of buttons and head-up boxes
inline constexpr float kCardRadius = 26.0f;  // corners of cards
inline constexpr float kMargin = 24.0f;      // from the safe area's edges

// White or dark lettering, whichever reads better on `background`.
engine::Vec4 InkOn(engine::Vec4 background);

// A rectangle of one colour at `anchor` of its parent (fractions), `size` reference pixels,
// moved by `offset` pixels, its corners rounded by `radius`.
engine::SceneObject& Box(engine::SceneObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec4 colour, engine::Vec2 offset = engine::Vec2(0.0f), float radius = 0.0f);
// A text in a rectangle; the returned object carries the text. It never takes the pointer.
engine::Text& Label(engine::SceneObject& parent, std::string name, std::string text, int fontSize, engine::Vec2 anchor,
                    engine::Vec2 size, engine::Vec4 colour = colours::kText);
// A picture from the texture library, its shape kept; it never takes the pointer.
engine::SceneObject& Icon(engine::SceneObject& parent, std::string name, const char* sprite, engine::Vec2 anchor,
                          engine::Vec2 size, engine::Vec4 colour = colours::kText);
// A rounded button at `anchor` of its parent calling `onClick`, its bold label in the ink that
// reads on `colour`; none leaves it without a listener.
engine::SceneObject& Action(engine::SceneObject& parent, std::string name, std::string label, engine::Vec2 anchor,
                            engine::Vec2 size, std::function<void()> onClick, engine::Vec4 colour = colours::kAccent);
// A screen: a dimmed backdrop over the whole canvas with a rounded card in its middle; inactive.
// The card is the screen's first child.
engine::SceneObject& Screen(engine::SceneObject& canvas, std::string name, engine::Vec2 cardSize,
                            std::string title);
// A panel over the whole canvas in `colour`; inactive.
engine::SceneObject& Overlay(engine::SceneObject& canvas, const char* name, engine::Vec4 colour = colours::kBackdrop);
// The card of a screen made by Screen().
engine::SceneObject& CardOf(engine::SceneObject& screen);
// Moves a control placed with its anchor as pivot so that its middle sits at `centre` pixels
// from its parent's bottom-left corner.
engine::SceneObject& CentreAt(engine::SceneObject& o, engine::Vec2 centre);

struct Build {
    game::GamePlayScript& ride;
    game::TimerScript& timer;
    const RideUiLinks& links;
    engine::SceneObject& canvas;
};

// The head-up display, the objective line, the guide's arrow and the on-screen ride buttons.
void BuildHud(Build& b);
// The free ride's advert break (a countdown card, then the advert); under the screens.
void BuildAdPanels(Build& b);
// The ride's screens and panels.
void BuildScreens(Build& b);
// The refuel and repair offers, their notices and the store.
void BuildOffers(Build& b);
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
