// The ride's advert break: the free ride's countdown card and the object whose showing shows
// the advert.

#include "content/gameplay/RideUiParts.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/Adscaller_Nal.h"
#include "game/ads/FreeModeAdLoading.h"

namespace content::ride_ui_detail {

using engine::SceneObject;
using engine::Vec2;

void BuildAdPanels(Build& b) {
    SceneObject& root = b.canvas.CreateChild("AdBreak");
    root.AddComponent<engine::RectTransform>().StretchToParent();
    auto& loading = root.AddComponent<game::FreeModeAdLoading>();

    // Top middle, just under the objective line (a free ride's says what to do), so that
    // neither covers the other.
    SceneObject& panel = Box(root, "AdLoadingPanel", {0.5f, 1.0f}, {420.0f, 64.0f}, colours::kCard, {0.0f, -94.0f});
    panel.GetComponent<engine::Image>()->cornerRadius = 14.0f;
    engine::Text& text = Label(panel, "Loadtext", "", 34, Vec2(0.5f), {400.0f, 60.0f}, colours::kGold);
    text.bold = true;
    panel.SetActive(false);
    loading.Panel = panel;
    loading.Loadtext = text;

    // Nothing of its own to see: showing it brings up the advert network's full-screen advert.
    SceneObject& advert = root.CreateChild("AdObject");
    advert.AddComponent<engine::RectTransform>().StretchToParent();
    advert.AddComponent<game::Adscaller_Nal>();
    advert.SetActive(false);
    loading.AdObject = advert;
}

}  // namespace content::ride_ui_detail
