/*
 * Creates scene objects for screens: a canvas as a root object, and panels, labels and buttons as
 * children of a given parent. Each function returns a reference to the object it created, which
 * then serves as parent for the next, so a screen is built from the canvas down. Strings and
 * callbacks are taken by value and moved on.
 */
#include "content/ui/UiBuilder.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

engine::SceneObject& MakeCanvas(std::string name, int sortingOrder) {
    engine::SceneObject& o = engine::SceneObject::Create(std::move(name));
    o.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return o;
}

engine::SceneObject& MakePanel(engine::SceneObject& parent, std::string name, engine::Vec4 color) {
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().StretchToParent();
    o.AddComponent<engine::Image>().color = color;
    return o;
}

engine::SceneObject& MakeLabel(engine::SceneObject& parent, std::string name, std::string text, int fontSize,
                               engine::Vec2 anchor, engine::Vec2 size, engine::Vec4 color) {
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().Place(anchor, size);
    auto& t = o.AddComponent<engine::Text>(std::move(text));
    t.fontSize = fontSize;
    t.alignment = engine::TextAlignment::MiddleCenter;
    t.color = color;
    // Text must not take pointer hits, or a label lying over a button would catch the click meant
    // for the button.
    t.raycastTarget = false;
    return o;
}

engine::SceneObject& MakeButton(engine::SceneObject& parent, std::string name, std::string label,
                                engine::Vec2 anchor, engine::Vec2 size, std::function<void()> onClick,
                                engine::Vec4 color) {
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().Place(anchor, size);
    o.AddComponent<engine::Image>().color = color;
    auto& button = o.AddComponent<engine::Button>();
    // An empty callback is not added, because calling an empty std::function throws. Such a button
    // still shows, and listeners can be added later.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    // The font follows the button's height: 60 pixels give a size of 27.
    engine::SceneObject& text = MakeLabel(o, "Label", std::move(label), static_cast<int>(size.y * 0.45f),
                                          engine::Vec2(0.5f), size);
    // Replaces the fixed placement MakeLabel gave, so the text keeps filling the button if that is
    // resized.
    text.GetComponent<engine::RectTransform>()->StretchToParent();
    return o;
}

}  // namespace content
