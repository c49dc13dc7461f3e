#include "content/gameplay/RideUi.h"

#include "content/gameplay/RideUiParts.h"
#include "content/templates/ModelParts.h"
#include "content/ui/UiBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ride/GamePlayScript.h"

namespace content {

namespace ride_ui_detail {

using engine::SceneObject;
using engine::Vec2;

SceneObject& Box(SceneObject& parent, std::string name, Vec2 anchor, Vec2 size, engine::Vec4 colour, Vec2 offset) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddComponent<engine::RectTransform>().Place(anchor, size, offset);
    o.AddComponent<engine::Image>().color = colour;
    return o;
}

engine::Text& Label(SceneObject& parent, std::string name, std::string text, int fontSize, Vec2 anchor, Vec2 size,
                    engine::Vec4 colour) {
    return *MakeLabel(parent, std::move(name), std::move(text), fontSize, anchor, size, colour)
                .GetComponent<engine::Text>();
}

SceneObject& Action(SceneObject& parent, std::string name, std::string label, Vec2 anchor, Vec2 size,
                    std::function<void()> onClick, engine::Vec4 colour) {
    return MakeButton(parent, std::move(name), std::move(label), anchor, size, std::move(onClick), colour);
}

SceneObject& Screen(SceneObject& canvas, std::string name, Vec2 cardSize, std::string title) {
    SceneObject& screen = MakePanel(canvas, std::move(name), colours::kBackdrop);
    SceneObject& card = Box(screen, "Card", Vec2(0.5f), cardSize, colours::kCard);
    Label(card, "Title", std::move(title), 44, {0.5f, 0.86f}, {cardSize.x - 40.0f, 64.0f}).bold = true;
    screen.SetActive(false);
    return screen;
}

SceneObject& CardOf(SceneObject& screen) { return screen.transform.Child(0).Object(); }

}  // namespace ride_ui_detail

engine::SceneObject& BuildRideUi(game::GamePlayScript& ride, game::TimerScript& timer, const RideUiLinks& links) {
    engine::SceneObject& canvas = MakeCanvas(ride_ui::kCanvas, 10);
    ride._canvas = canvas.GetComponent<engine::Canvas>();
    ride_ui_detail::Build b{ride, timer, links, canvas};
    ride_ui_detail::BuildHud(b);
    ride_ui_detail::BuildAdPanels(b);
    ride_ui_detail::BuildScreens(b);
    return canvas;
}

namespace {

engine::Template Popup(std::string name, std::string text, engine::Vec4 colour) {
    return engine::Template(name, [text, colour](engine::SceneObject& root) {
        root.AddComponent<engine::RectTransform>().Place(engine::Vec2(0.5f), {460.0f, 64.0f});
        root.AddComponent<engine::Image>().color = colour;
        MakeLabel(root, "Text", text, 30, engine::Vec2(0.5f), {440.0f, 60.0f});
    });
}

}  // namespace

RidePopups RidePopupTemplates() {
    using namespace ride_ui_detail::colours;
    return {Popup("RedLightWarning", "Red light ahead!", {0.85f, 0.55f, 0.1f, 0.92f}),
            Popup("RedLightPenalty", "You ran a red light!", {0.8f, 0.15f, 0.15f, 0.92f}),
            Popup("CrashedPopup", "Crashed!", {0.8f, 0.15f, 0.15f, 0.92f}),
            Popup("SpeedPopup", "Too fast! Slow down!", {0.85f, 0.35f, 0.1f, 0.92f})};
}

std::vector<engine::Template> RimTemplates() {
    std::vector<engine::Template> out;
    const engine::Vec4 colours[] = {{0.75f, 0.76f, 0.78f, 1.0f}, {0.85f, 0.65f, 0.15f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}};
    int k = 0;
    for (const engine::Vec4& c : colours) {
        auto material = MakeMaterial("Rim" + std::to_string(k), c);
        out.emplace_back("Rim" + std::to_string(k++), [material](engine::SceneObject& root) {
            AddPart(root, "Rim", CylinderMesh(), material, engine::Vec3(0.0f), {0.5f, 0.05f, 0.5f}, {0, 0, 90});
        });
    }
    return out;
}

}  // namespace content
