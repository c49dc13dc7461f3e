#pragma once

// The main menu's look: one palette, one type scale and the few builders every screen uses,
// so that all screens read as one game. Sizes are reference pixels (1280 x 720); an offset
// goes from the anchor point of the parent to the middle of the rectangle placed.

#include <functional>
#include <string>

#include "engine/math/Glm.h"
#include "engine/ui/Text.h"

namespace engine {
class SceneObject;
}

namespace content::menu_ui {

namespace colours {
inline constexpr engine::Vec4 kBackdrop{0.02f, 0.03f, 0.05f, 0.72f};
inline constexpr engine::Vec4 kCard{0.11f, 0.13f, 0.17f, 0.97f};
inline constexpr engine::Vec4 kCardRaised{0.17f, 0.2f, 0.26f, 1.0f};
inline constexpr engine::Vec4 kBar{0.06f, 0.07f, 0.1f, 0.82f};
inline constexpr engine::Vec4 kAccent{0.95f, 0.55f, 0.15f, 1.0f};
inline constexpr engine::Vec4 kGo{0.2f, 0.66f, 0.32f, 1.0f};
inline constexpr engine::Vec4 kStop{0.78f, 0.24f, 0.2f, 1.0f};
inline constexpr engine::Vec4 kCalm{0.22f, 0.42f, 0.78f, 1.0f};
inline constexpr engine::Vec4 kQuiet{0.26f, 0.29f, 0.36f, 1.0f};
inline constexpr engine::Vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kDim{0.76f, 0.79f, 0.86f, 1.0f};
inline constexpr engine::Vec4 kGold{1.0f, 0.84f, 0.2f, 1.0f};
inline constexpr engine::Vec4 kTrack{0.05f, 0.06f, 0.08f, 1.0f};
}  // namespace colours

namespace type {
inline constexpr int kTitle = 46;
inline constexpr int kHeading = 32;
inline constexpr int kBody = 24;
inline constexpr int kSmall = 20;
inline constexpr int kButton = 28;
}  // namespace type

inline constexpr float kRadius = 18.0f;        // corners of cards and buttons
inline constexpr float kButtonHeight = 76.0f;  // a thumb's width and more
inline constexpr float kMargin = 28.0f;        // from the screen's edges

// A full-size, invisible rectangle under `parent`; screens are built inside one.
engine::SceneObject& Panel(engine::SceneObject& parent, std::string name);
// A filled rectangle with rounded corners at `anchor` of its parent.
engine::SceneObject& Box(engine::SceneObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec4 colour, engine::Vec2 offset = engine::Vec2(0.0f), float radius = kRadius);
// A text; it never takes the pointer.
engine::Text& Label(engine::SceneObject& parent, std::string name, std::string text, int fontSize,
                    engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset = engine::Vec2(0.0f),
                    engine::Vec4 colour = colours::kText,
                    engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter, bool bold = false);
// A picture from the texture library, its shape kept.
engine::SceneObject& Icon(engine::SceneObject& parent, std::string name, const char* sprite, engine::Vec2 anchor,
                          engine::Vec2 size, engine::Vec2 offset = engine::Vec2(0.0f),
                          engine::Vec4 colour = colours::kText);

struct ButtonLook {
    engine::Vec4 colour = colours::kAccent;
    int fontSize = type::kButton;
    const char* icon = nullptr;  // drawn left of the label
    float radius = kRadius;
    bool main = false;  // the screen's main action: the keyboard's highlight starts on it
};
// A rounded button with a bold label (and an icon); `onClick` may be empty.
engine::SceneObject& Button(engine::SceneObject& parent, std::string name, std::string label, engine::Vec2 anchor,
                            engine::Vec2 size, std::function<void()> onClick, ButtonLook look = {},
                            engine::Vec2 offset = engine::Vec2(0.0f));
// A dimmed backdrop over its parent with a card in the middle and a title at the card's top;
// the card is the dialog's first child. Inactive.
engine::SceneObject& Dialog(engine::SceneObject& parent, std::string name, engine::Vec2 cardSize, std::string title);
engine::SceneObject& CardOf(engine::SceneObject& dialog);
// The backdrop of a screen opened over another one: the menu's evening sky, opaque so
// that the screen under it does not show through, reaching past the safe area to the edges;
// it takes every tap. `sprite` is the backdrop picture.
engine::SceneObject& ScreenShade(engine::SceneObject& screen, const char* sprite);
// A labelled fill bar: the returned object carries the filled image.
engine::SceneObject& Bar(engine::SceneObject& parent, std::string name, std::string label, engine::Vec2 anchor,
                         float width, engine::Vec2 offset, engine::Vec4 colour);

}  // namespace content::menu_ui
