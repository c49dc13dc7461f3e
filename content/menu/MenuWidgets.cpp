/*
 * Builds the menu's interface parts as children of an object the caller passes in. A builder
 * creates a child, gives it a RectTransform, adds its image or text and returns a reference the
 * caller can adjust further. The larger parts are made from the smaller: a button is a Box with an
 * optional Icon and Label inside, a dialog is a Panel holding a Box with its title. No state is
 * kept between calls.
 */
#include "content/menu/MenuWidgets.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace content::menu_ui {

namespace {
// Menu layouts give each rectangle's centre: from the anchor point to the rectangle's middle.
void PlaceCentre(engine::RectTransform& rect, engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset) {
    rect.Place(anchor, size, offset);
    // Set after Place, so the pivot ends at the centre whatever Place left in it.
    rect.pivot = engine::Vec2(0.5f);
}
}  // namespace

using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

SceneObject& Panel(SceneObject& parent, std::string name) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().StretchToParent();
    return o;
}

SceneObject& Box(SceneObject& parent, std::string name, Vec2 anchor, Vec2 size, Vec4 colour, Vec2 offset,
                 float radius) {
    SceneObject& o = parent.CreateChild(std::move(name));
    PlaceCentre(o.AddComponent<engine::RectTransform>(), anchor, size, offset);
    auto& image = o.AddComponent<engine::Image>();
    image.color = colour;
    image.cornerRadius = radius;
    return o;
}

engine::Text& Label(SceneObject& parent, std::string name, std::string text, int fontSize, Vec2 anchor, Vec2 size,
                    Vec2 offset, Vec4 colour, engine::TextAlignment alignment, bool bold) {
    SceneObject& o = parent.CreateChild(std::move(name));
    PlaceCentre(o.AddComponent<engine::RectTransform>(), anchor, size, offset);
    auto& t = o.AddComponent<engine::Text>(std::move(text));
    t.fontSize = fontSize;
    t.alignment = alignment;
    t.color = colour;
    t.bold = bold;
    // Text lies over buttons and cards; as a pointer target it would take the tap meant for the
    // part under it.
    t.raycastTarget = false;
    return t;
}

SceneObject& Icon(SceneObject& parent, std::string name, const char* sprite, Vec2 anchor, Vec2 size, Vec2 offset,
                  Vec4 colour) {
    SceneObject& o = parent.CreateChild(std::move(name));
    PlaceCentre(o.AddComponent<engine::RectTransform>(), anchor, size, offset);
    auto& image = o.AddComponent<engine::Image>(sprite);
    image.color = colour;
    image.preserveAspect = true;
    image.raycastTarget = false;
    return o;
}

SceneObject& Button(SceneObject& parent, std::string name, std::string label, Vec2 anchor, Vec2 size,
                    std::function<void()> onClick, ButtonLook look, Vec2 offset) {
    SceneObject& o = Box(parent, std::move(name), anchor, size, look.colour, offset, look.radius);
    auto& button = o.AddComponent<engine::Button>();
    button.keyboardDefault = look.main;
    // An empty function adds no listener, so a caller can pass nullptr and connect the click
    // later.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    // The icon takes 56% of the height up to 44: a 76-high button gets 42.56.
    const float iconSize = look.icon ? std::min(size.y * 0.56f, 44.0f) : 0.0f;
    if (look.icon) {
        // The icon sits just left of the label, the pair centred in the button.
        const float shift = label.empty() ? 0.0f : -size.x * 0.5f + 18.0f + iconSize * 0.5f;
        // With a label, the icon's left edge lies 18 inside the button's: at 300 by 76 its centre
        // is at -150 + 18 + 21.28 = -110.72. Without one it sits in the middle.
        Icon(o, "Icon", look.icon, Vec2(0.5f), Vec2(iconSize), {shift, 0.0f});
    }
    if (!label.empty()) {
        const float inset = look.icon ? iconSize + 22.0f : 0.0f;
        // In the same 300 by 76 button the inset is 64.56, so the text box is 219.44 wide and
        // moves right by 32.28, which leaves 12 between icon and box. The label is moved from
        // here, so the tests for an empty one must come before.
        Label(o, "Label", std::move(label), look.fontSize, Vec2(0.5f), {size.x - 16.0f - inset, size.y},
              {inset * 0.5f, 0.0f}, colours::kText, engine::TextAlignment::MiddleCenter, true);
    }
    return o;
}

SceneObject& Dialog(SceneObject& parent, std::string name, Vec2 cardSize, std::string title) {
    SceneObject& dialog = Panel(parent, std::move(name));
    auto& shade = dialog.AddComponent<engine::Image>();
    shade.color = colours::kBackdrop;
    // The card has to be created before any other child, because CardOf finds it by position.
    SceneObject& card = Box(dialog, "Card", Vec2(0.5f), cardSize, colours::kCard, Vec2(0.0f), 26.0f);
    Label(card, "Title", std::move(title), type::kTitle, {0.5f, 1.0f}, {cardSize.x - 60.0f, 70.0f}, {0.0f, -52.0f},
          colours::kText, engine::TextAlignment::MiddleCenter, true);
    dialog.SetActive(false);
    return dialog;
}

SceneObject& ScreenShade(SceneObject& screen, const char* sprite) {
    SceneObject& shade = screen.CreateChild("Shade");
    auto& rect = shade.AddComponent<engine::RectTransform>();
    rect.StretchToParent();
    rect.sizeDelta = {600.0f, 600.0f};  // past a notch's strip on every side
    auto& image = shade.AddComponent<engine::Image>(sprite);
    image.color = {1.0f, 1.0f, 1.0f, 1.0f};
    return shade;
}

SceneObject& CardOf(SceneObject& dialog) { return dialog.transform.Child(0).Object(); }

SceneObject& Bar(SceneObject& parent, std::string name, std::string label, Vec2 anchor, float width, Vec2 offset,
                 Vec4 colour) {
    SceneObject& row = parent.CreateChild(std::move(name));
    PlaceCentre(row.AddComponent<engine::RectTransform>(), anchor, {width, 58.0f}, offset);
    Label(row, "Name", std::move(label), type::kSmall, {0.0f, 1.0f}, {width, 26.0f}, {width * 0.5f, -13.0f},
          colours::kDim, engine::TextAlignment::MiddleLeft);
    // In the 58-high row the name fills the top 26 and the track spans 4 to 20 above the bottom,
    // leaving 12 between them.
    Box(row, "Track", {0.5f, 0.0f}, {width, 16.0f}, colours::kTrack, {0.0f, 12.0f}, 8.0f);
    // Covers the track exactly, so where the fill is cut short the track shows.
    SceneObject& fill = Box(row, "Fill", {0.5f, 0.0f}, {width, 16.0f}, colour, {0.0f, 12.0f}, 8.0f);
    auto* image = fill.GetComponent<engine::Image>();
    image->type = engine::ImageType::Filled;
    image->fillMethod = engine::FillMethod::Horizontal;
    image->raycastTarget = false;
    return fill;
}

}  // namespace content::menu_ui
