/*
 * Keeps one registered message box that Show creates on demand and then refills. OnCreate builds
 * the canvas, background and label once; after that Display only swaps the text, restarts the
 * timer and activates the box. Update ages the message, fades it through the canvas group and
 * hides the box again.
 */
#include "packages/toast/Toast.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace packages::toast {

namespace {
constexpr int kSortingOrder = 10001;  // above the ad overlay too: a reward's toast follows its video
}  // namespace

void Toast::Show(const std::string& text) {
    Toast* toast = instance.Get();
    if (!toast) {
        engine::SceneObject& o = engine::SceneObject::Create("Toast");
        o.DontDestroyOnLoad();
        toast = &o.AddComponent<Toast>();
    }
    toast->Display(text);
}

void Toast::OnCreate() {
    // The first toast stays registered; Show does not reach a second one while the first is alive.
    if (!instance) instance = this;
    Object().AddComponent<engine::Canvas>().sortingOrder = kSortingOrder;
    engine::SceneObject& box = Object().CreateChild("Box");
    box.AddComponent<engine::RectTransform>().Place({0.5f, 0.12f}, {760.0f, 64.0f});
    auto& background = box.AddComponent<engine::Image>();
    background.color = {0.1f, 0.1f, 0.12f, 0.88f};
    // A toast never takes a touch meant for what lies under it.
    background.raycastTarget = false;
    group_ = box.AddComponent<engine::CanvasGroup>();
    group_->blocksRaycasts = false;
    engine::SceneObject& label = box.CreateChild("Text");
    label.AddComponent<engine::RectTransform>().StretchToParent();
    auto& text = label.AddComponent<engine::Text>();
    text.fontSize = 28;
    text.alignment = engine::TextAlignment::MiddleCenter;
    text.raycastTarget = false;
    label_ = text;
    // Only the child box is switched off, so this component stays active and its Update can run
    // the next message.
    box.SetActive(false);
    box_ = box;
}

void Toast::OnDestroy() {
    // A toast that was not the registered one must leave the reference alone when it goes.
    if (instance.Get() == this) instance.Reset();
}

void Toast::Display(const std::string& text) {
    if (!box_ || !label_) return;
    label_->text = text;
    shownFor_ = 0.0f;
    // The message being replaced may have been half faded.
    if (group_) group_->alpha = 1.0f;
    box_->SetActive(true);
}

std::string Toast::Showing() const {
    return box_ && box_->ActiveSelf() && label_ ? label_->text : std::string();
}

void Toast::Update() {
    if (!box_ || !box_->ActiveSelf()) return;
    shownFor_ += engine::Time::UnscaledDeltaTime();
    // Negative while the message is fully shown; at 2.1 seconds it is 0.1, which gives an alpha of
    // 0.75.
    const float fading = shownFor_ - kShortSeconds;
    if (fading >= kFadeSeconds) {
        box_->SetActive(false);
        return;
    }
    if (group_) group_->alpha = fading <= 0.0f ? 1.0f : 1.0f - std::clamp(fading / kFadeSeconds, 0.0f, 1.0f);
}

}  // namespace packages::toast
