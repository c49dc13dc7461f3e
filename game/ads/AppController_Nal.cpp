/*
 * Scales lengths by the ratio of the current screen to the reference screen, with width and height
 * handled separately, and switches lists of objects on or off. The screen size is read on each
 * call, so a changed resolution counts at once.
 */
#include "game/ads/AppController_Nal.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"

namespace game {

namespace {

constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;

float ScreenWidth() { return static_cast<float>(engine::Screen::Size().x); }
float ScreenHeight() { return static_cast<float>(engine::Screen::Size().y); }

}  // namespace

// In the kit's own order of operations, so that the results match it to the last bit.
float AppController_Nal::getMWidth(float pWidth) { return pWidth * 100.0f / kReferenceWidth / 100.0f * ScreenWidth(); }

// On a screen 1080 pixels high, 72 gives 72 * 100 / 720 / 100 = 0.1 of the height, so 108 pixels.
float AppController_Nal::getMHeight(float pHeight) {
    return pHeight * 100.0f / kReferenceHeight / 100.0f * ScreenHeight();
}

float AppController_Nal::getRWidth(float pWidth) { return pWidth * 100.0f / ScreenWidth() / 100.0f * kReferenceWidth; }

float AppController_Nal::getRHeight(float pHeight) {
    return pHeight * 100.0f / ScreenHeight() / 100.0f * kReferenceHeight;
}

void AppController_Nal::ButtonsOff(const std::vector<engine::Ref<engine::SceneObject>>& offButton, bool trueOrFalse) {
    for (const auto& object : offButton)
        if (object) object->SetActive(trueOrFalse);
}

void AppController_Nal::CollidersOff(const std::vector<engine::Ref<engine::SceneObject>>& offCollider,
                                     bool trueOrFalse) {
    // An empty handle or an object without a collider is passed over, and the rest of the list is
    // still switched.
    for (const auto& object : offCollider)
        if (object)
            if (auto* collider = object->GetComponent<engine::Collider>()) collider->SetEnabled(trueOrFalse);
}

}  // namespace game
