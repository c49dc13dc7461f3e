/*
 * Builds the ride's canvas and the templates for its pop-ups and wheel rims. BuildRideUi registers
 * the art, makes the canvas and passes one Build record to the builders in turn, then enters the
 * cards they left as direct children into a DialogStack. The helpers in ride_ui_detail are the
 * shared pieces: Action and Screen are put together from Box and Label, and InkOn picks lettering
 * by contrast. Templates hold copies of what they need, because their functions run after the code
 * that made them has returned.
 */
#include "content/gameplay/RideUi.h"

#include <algorithm>
#include <cmath>

#include "content/gameplay/RideArt.h"
#include "content/gameplay/RideUiParts.h"
#include "content/menu/MenuArt.h"
#include "content/templates/ModelParts.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DialogStack.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ride/GamePlayScript.h"

namespace content {

namespace ride_ui_detail {

using engine::SceneObject;
using engine::Vec2;

namespace {

// Relative luminance, the WCAG way.
float Luminance(engine::Vec4 c) {
    // Alpha plays no part, so a translucent colour is judged as if it were opaque.
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// The lighter colour goes on top, so the order of the arguments does not matter; the ratio runs
// from 1 for equal luminance to 1.05 / 0.05 = 21 for white on black.
float Contrast(engine::Vec4 a, engine::Vec4 b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace

// Ties go to white. On kAccent (luminance about 0.38) white reaches about 2.4:1 and kInk about
// 7.7:1, so the dark ink is returned.
engine::Vec4 InkOn(engine::Vec4 background) {
    return Contrast(colours::kText, background) >= Contrast(colours::kInk, background) ? colours::kText : colours::kInk;
}

SceneObject& Box(SceneObject& parent, std::string name, Vec2 anchor, Vec2 size, engine::Vec4 colour, Vec2 offset,
                 float radius) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().Place(anchor, size, offset);
    auto& image = o.AddComponent<engine::Image>();
    image.color = colour;
    image.cornerRadius = radius;
    return o;
}

engine::Text& Label(SceneObject& parent, std::string name, std::string text, int fontSize, Vec2 anchor, Vec2 size,
                    engine::Vec4 colour) {
    return *MakeLabel(parent, std::move(name), std::move(text), fontSize, anchor, size, colour)
                .GetComponent<engine::Text>();
}

SceneObject& Icon(SceneObject& parent, std::string name, const char* sprite, Vec2 anchor, Vec2 size, engine::Vec4 colour) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().Place(anchor, size);
    auto& image = o.AddComponent<engine::Image>(sprite);
    image.color = colour;
    image.preserveAspect = true;
    // Keeps the picture from taking presses meant for the control it decorates.
    image.raycastTarget = false;
    return o;
}

SceneObject& Action(SceneObject& parent, std::string name, std::string label, Vec2 anchor, Vec2 size,
                    std::function<void()> onClick, engine::Vec4 colour) {
    SceneObject& o = Box(parent, std::move(name), anchor, size, colour, Vec2(0.0f), kRadius);
    auto& button = o.AddComponent<engine::Button>();
    // An empty function is not added, since calling an empty std::function throws.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    // Lettering grows with the button up to 30: a height of 60 gives 25.2, cut to 25, and a height
    // of 80 gives 33.6, held at 30.
    const int fontSize = static_cast<int>(std::min(size.y * 0.42f, 30.0f));
    engine::Text& text = Label(o, "Label", std::move(label), fontSize, Vec2(0.5f), size - Vec2(16.0f, 0.0f), InkOn(colour));
    text.bold = true;
    return o;
}

SceneObject& Screen(SceneObject& canvas, std::string name, Vec2 cardSize, std::string title) {
    SceneObject& screen = MakePanel(canvas, std::move(name), colours::kBackdrop);
    // CardOf finds the card by position, so nothing may be put into the screen ahead of it.
    SceneObject& card = Box(screen, "Card", Vec2(0.5f), cardSize, colours::kCard, Vec2(0.0f), kCardRadius);
    // Label takes no offset, so the title is moved 28 pixels down from the card's top edge
    // afterwards.
    Label(card, "Title", std::move(title), 42, {0.5f, 1.0f}, {cardSize.x - 60.0f, 64.0f})
        .Object()
        .GetComponent<engine::RectTransform>()
        ->anchoredPosition = {0.0f, -28.0f};
    card.transform.Find("Title")->Object().GetComponent<engine::Text>()->bold = true;
    screen.SetActive(false);
    return screen;
}

SceneObject& CardOf(SceneObject& screen) { return screen.transform.Child(0).Object(); }

// Needs a RectTransform on `o`. Anchors and pivot change along with the position, because the same
// numbers would otherwise be measured from the old anchor. A 100 x 60 control centred at (200,
// 100) then spans 150 to 250 across and 70 to 130 up.
SceneObject& CentreAt(SceneObject& o, Vec2 centre) {
    auto& rect = *o.GetComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = Vec2(0.0f);
    rect.pivot = Vec2(0.5f);
    rect.anchoredPosition = centre;
    return o;
}

}  // namespace ride_ui_detail

engine::SceneObject& BuildRideUi(game::GamePlayScript& ride, game::TimerScript& timer, const RideUiLinks& links) {
    // Both sets of pictures are registered before any widget names one of them.
    RegisterRideArt();
    RegisterMenuArt();
    engine::SceneObject& canvas = MakeCanvas(ride_ui::kCanvas, 10);
    ride._canvas = canvas.GetComponent<engine::Canvas>();
    // `b` holds references and ends with this call, so a listener must copy what it needs and not
    // keep `b`.
    ride_ui_detail::Build b{ride, timer, links, canvas};
    ride_ui_detail::BuildHud(b);
    ride_ui_detail::BuildAdPanels(b);
    ride_ui_detail::BuildScreens(b);
    // Every card is a dialog of the stack. The head-up display and the buttons are not, nor are
    // the loading overlays of the way in and out: they go by themselves, on game time, and a card
    // under one (the pause card) must not wait for them.
    auto& stack = canvas.AddComponent<engine::DialogStack>();
    // A copy of the list, taken once the builders are done, so the loop does not depend on the
    // hierarchy holding still while cards are added.
    const std::vector<engine::Transform*> children = canvas.transform.Children();
    for (engine::Transform* child : children) {
        const std::string& name = child->Object().Name();
        // Matched by exact name: a new direct child of the canvas that is not a card has to be
        // listed here, or it becomes a dialog.
        if (name == "Hud" || name == "GPButtons" || name == "KitButtons" || name == "StatusText" || name == "NextButton" ||
            name == "Loading" || name == "LoadingAtStart")
            continue;
        stack.Add(child->Object());
    }
    return canvas;
}

namespace {

engine::Template Popup(std::string name, std::string text, engine::Vec4 colour) {
    // Text and colour are captured by value, as the template builds its strip long after Popup's
    // arguments are gone.
    return engine::Template(name, [text, colour](engine::SceneObject& root) {
        root.AddComponent<engine::RectTransform>().Place(engine::Vec2(0.5f), {460.0f, 64.0f});
        auto& image = root.AddComponent<engine::Image>();
        image.color = colour;
        image.cornerRadius = ride_ui_detail::kRadius;
        // The strip appears during the ride and must not swallow presses meant for the buttons
        // beneath it.
        image.raycastTarget = false;
        ride_ui_detail::Label(root, "Text", text, 30, engine::Vec2(0.5f), {440.0f, 60.0f}, ride_ui_detail::InkOn(colour))
            .bold = true;
    });
}

}  // namespace

RidePopups RidePopupTemplates() {
    // The order must match the fields of RidePopups; all four share a type, so a swap would still
    // compile.
    return {Popup("RedLightWarning", "Red light ahead!", {0.98f, 0.72f, 0.15f, 0.95f}),
            Popup("RedLightPenalty", "You ran a red light!", {0.74f, 0.16f, 0.14f, 0.95f}),
            Popup("CrashedPopup", "Crashed!", {0.74f, 0.16f, 0.14f, 0.95f}),
            Popup("SpeedPopup", "Too fast! Slow down!", {0.72f, 0.26f, 0.08f, 0.95f})};
}

std::vector<engine::Template> RimTemplates() {
    std::vector<engine::Template> out;
    const engine::Vec4 colours[] = {{0.75f, 0.76f, 0.78f, 1.0f}, {0.85f, 0.65f, 0.15f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}};
    int k = 0;
    for (const engine::Vec4& c : colours) {
        // Made here once per colour, not once per rim built from the template.
        auto material = MakeMaterial("Rim" + std::to_string(k), c);
        // The increment comes after the name is formed, so material and template share a number:
        // Rim0, Rim1, Rim2.
        out.emplace_back("Rim" + std::to_string(k++), [material](engine::SceneObject& root) {
            // The cylinder is flattened along its own axis and given a quarter turn about z, so
            // the disc stands upright like a wheel.
            AddPart(root, "Rim", CylinderMesh(), material, engine::Vec3(0.0f), {0.5f, 0.05f, 0.5f}, {0, 0, 90});
        });
    }
    return out;
}

}  // namespace content
