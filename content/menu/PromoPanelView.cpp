/*
 * Builds the promotion tile as a small tree and hands its parts to one handler component on the
 * root. The tag and the play button hang from the icon, so they appear and vanish with it, while
 * the close button hangs from the root and is switched by itself. Only the close click is
 * connected here; the play button goes to the handler without a listener. The parts are hidden
 * before the handler is attached.
 */
#include "content/menu/PromoPanelView.h"

#include "content/menu/MenuWidgets.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/promo/GameLink2Handler.h"
#include "game/promo/GameLink3Handler.h"
#include "game/promo/IconLinkHandler.h"
#include "game/promo/PromoAddresses.h"
#include "game/promo/SelfCrossPromotionHandler.h"
#include "game/ride/GameConstants.h"

namespace content {

using engine::SceneObject;
using engine::Vec2;
using namespace menu_ui;

namespace {

// Works for any handler with these field names. The close field is called closeBtn in one class
// and closeButton in the others; if constexpr discards the branch that does not fit, which a plain
// if would still compile and fail on. Inside, Panel means the template parameter, not the menu_ui
// builder.
template <typename Panel>
Panel& Attach(SceneObject& root, const std::string& url, engine::Image& image, engine::Button& play, SceneObject& close) {
    auto& panel = root.AddComponent<Panel>();
    panel.configFileUrl = url;
    panel.PromoImage = image;
    panel.PlayBtn = play;
    panel.storePagePrefix = game::PromoAddresses::storePagePrefix;
    panel.ownId = game::GameConstants::_PackageName;
    if constexpr (std::is_same_v<Panel, game::SelfCrossPromotionHandler>) panel.closeBtn = close;
    else panel.closeButton = close;
    return panel;
}

}  // namespace

SceneObject& BuildPromoPanel(SceneObject& parent, const std::string& name, const PromoPanelDesc& desc) {
    const float side = desc.size;
    SceneObject& root = parent.CreateChild(name);
    root.AddComponent<engine::RectTransform>().Place(desc.anchor, Vec2(side, side), desc.offset);

    // The icon, untinted; the panel shows it (and what hangs from it) once it has chosen an entry.
    SceneObject& icon = Box(root, "PromoImage", Vec2(0.5f), Vec2(side, side), colours::kText, Vec2(0.0f), 24.0f);
    auto& image = *icon.GetComponent<engine::Image>();
    image.raycastTarget = false;
    image.preserveAspect = true;
    // What the tile is, on a dark pill across the icon's top edge so it reads on any ground.
    SceneObject& tag = Box(icon, "Tag", {0.5f, 1.0f}, {132.0f, 28.0f}, colours::kBar, Vec2(0.0f), 14.0f);
    tag.GetComponent<engine::Image>()->raycastTarget = false;
    Label(tag, "Text", "MORE GAMES", 15, Vec2(0.5f), {132.0f, 28.0f}, Vec2(0.0f), colours::kText,
          engine::TextAlignment::MiddleCenter, true);
    // The button is 76 - 12 = 64 high and its centre lies 32 + 10 = 42 below the icon's bottom
    // edge, so a gap of 10 stays between them.
    SceneObject& play = Button(icon, "PlayPromo", "Get it", {0.5f, 0.0f}, {side, kButtonHeight - 12.0f}, nullptr,
                               {.colour = colours::kGo, .fontSize = type::kBody}, {0.0f, -(kButtonHeight - 12.0f) * 0.5f - 10.0f});
    auto& button = *play.GetComponent<engine::Button>();

    // A thumb-sized target round a small mark on the icon's corner.
    SceneObject& close = root.CreateChild("Close");
    close.AddComponent<engine::RectTransform>().Place({1.0f, 1.0f}, Vec2(64.0f), Vec2(-6.0f, -6.0f));
    // All but invisible rather than clear: the renderer skips a clear image, and the keyboard's
    // highlight ring with it.
    auto& hitArea = close.AddComponent<engine::Image>();
    hitArea.color = engine::Vec4(0.0f, 0.0f, 0.0f, 0.004f);
    hitArea.cornerRadius = 32.0f;
    auto& closeButton = close.AddComponent<engine::Button>();
    SceneObject& mark = Box(close, "Mark", Vec2(0.5f), Vec2(36.0f), colours::kQuiet, Vec2(0.0f), 18.0f);
    // The mark covers the middle of the hit area, so it must let taps through to the button behind
    // it.
    mark.GetComponent<engine::Image>()->raycastTarget = false;
    Label(mark, "X", "X", 16, Vec2(0.5f), Vec2(36.0f), Vec2(0.0f), colours::kText, engine::TextAlignment::MiddleCenter, true);
    // The listener keeps a Ref and tests it before use, so a click does nothing once the Ref is
    // empty. Closing hides the root, and with it the whole tile.
    const engine::Ref<SceneObject> rootRef(root);
    closeButton.onClick.AddListener([rootRef] {
        if (rootRef) rootRef->SetActive(false);
    });
    icon.SetActive(false);
    close.SetActive(false);

    // Each class pairs a handler type with its own configuration address. There is no default: a
    // new enum value needs a case here, or its tile gets no handler and its icon stays hidden.
    switch (desc.panelClass) {
        case PromoPanelClass::SelfCrossPromotion:
            Attach<game::SelfCrossPromotionHandler>(root, game::PromoAddresses::selfCrossPromoUrl, image, button, close);
            break;
        case PromoPanelClass::GameLink2:
            Attach<game::GameLink2Handler>(root, game::PromoAddresses::gameLink2Url, image, button, close);
            break;
        case PromoPanelClass::GameLink3:
            Attach<game::GameLink3Handler>(root, game::PromoAddresses::gameLink3Url, image, button, close);
            break;
        case PromoPanelClass::IconLink:
            Attach<game::IconLinkHandler>(root, game::PromoAddresses::iconLinkUrl, image, button, close);
            break;
    }
    return root;
}

}  // namespace content
