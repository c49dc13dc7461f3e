#pragma once

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/RuntimeFixture.h"

namespace uitest {

using engine::Vec2;

// A runtime with a UI system, and small builders for canvases and rectangles.
class UiFixture : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        ui = std::make_unique<engine::UiSystem>(Rt());
    }
    void TearDown() override {
        ui.reset();
        RuntimeFixture::TearDown();
    }

    engine::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        engine::SceneObject& o = engine::SceneObject::Create(name);
        auto& canvas = o.AddComponent<engine::Canvas>();
        canvas.sortingOrder = sortingOrder;
        return canvas;
    }

    // A child rectangle centred on `center` (in its parent's bottom-left-based frame) with `size`.
    engine::RectTransform& MakeRect(engine::SceneObject& parent, const std::string& name, Vec2 center, Vec2 size) {
        auto& rt = parent.CreateChild(name).AddComponent<engine::RectTransform>();
        rt.anchorMin = rt.anchorMax = Vec2(0.0f);
        rt.pivot = Vec2(0.5f);
        rt.sizeDelta = size;
        rt.anchoredPosition = center;
        return rt;
    }

    engine::Image& MakeImage(engine::SceneObject& parent, const std::string& name, Vec2 center, Vec2 size) {
        return MakeRect(parent, name, center, size).Object().AddComponent<engine::Image>();
    }

    // An image with a button on it and a label child.
    engine::Button& MakeButton(engine::SceneObject& parent, const std::string& name, Vec2 center, Vec2 size,
                               const std::string& label = "") {
        engine::Image& image = MakeImage(parent, name, center, size);
        auto& button = image.Object().AddComponent<engine::Button>();
        if (!label.empty()) {
            auto& text = image.Object().CreateChild(name + "Label").AddComponent<engine::RectTransform>();
            text.StretchToParent();
            text.Object().AddComponent<engine::Text>(label);
        }
        return button;
    }

    // A finger down at `at`, a frame, up at `at`, a frame: one tap through the runtime's input.
    void Tap(Vec2 at, int finger = 0) {
        Rt().input.PointerDown(finger, at);
        Frames(1);
        Rt().input.PointerUp(finger, at);
        Frames(1);
    }

    // A finger from `from` to `to` in `steps` frames of movement, then up at `to`.
    void Swipe(Vec2 from, Vec2 to, int steps = 4, int finger = 0) {
        Rt().input.PointerDown(finger, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            Rt().input.PointerMove(finger, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
        Rt().input.PointerUp(finger, to);
        Frames(1);
    }

    std::unique_ptr<engine::UiSystem> ui;
};

}  // namespace uitest
