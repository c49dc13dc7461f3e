#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/math/Glm.h"
#include "engine/ui/KeyboardNavigation.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class SceneObject;

// One graphic as the renderer draws it.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    RectFrame frame;            // where its rectangle sits in canvas space
    std::optional<Rect> clip;   // canvas-space clip from the scroll views above, when any
    Vec4 color{1.0f};           // its colour with the canvas groups' alpha applied
};

// A root canvas and its graphics, first drawn first.
struct CanvasDrawList {
    Canvas* canvas = nullptr;
    std::vector<UiDrawItem> items;
    const SceneObject* highlighted = nullptr;  // the keyboard's choice, drawn with a ring
};

// Delivers pointer and touch input to the UI each frame, and answers the
// renderer's and scripts' questions about it. It joins the runtime's frame
// when made and leaves when destroyed, so it must go before the runtime.
//
// Order: canvases by sorting order (higher on top; equal orders in the order
// they were found), then within a canvas by hierarchy (later siblings and
// children above their parents). Only screen-space canvases take the pointer.
class UiSystem : public RuntimeSystem {
public:
    static constexpr float kDragThreshold = 10.0f;  // reference pixels before a drag begins
    static constexpr int kMousePointerId = -1;      // the mouse's pointer id; fingers keep theirs

    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Reads this frame's touches and left mouse button from the runtime's input and dispatches them.
    void OnInput() override;

    // The window the screen-space canvases are fitted to, in pixels; none keeps them at their reference resolution.
    void SetWindowSize(std::optional<Vec2> pixels);
    std::optional<Vec2> WindowSize() const { return windowSize_; }
    // The safe area of that window in window pixels (x from the left, y down from the top, min nearest the
    // top-left corner), handed to every screen-space canvas; none is the whole window.
    void SetSafeArea(std::optional<Rect> windowPixels);
    std::optional<Rect> SafeArea() const { return safeArea_; }

    // The topmost raycast target under a canvas point (reference pixels), or null.
    Graphic* HitTest(Vec2 canvasPoint) const;
    // Every root canvas with its active graphics in drawing order, canvases in drawing order too.
    std::vector<CanvasDrawList> DrawList() const;

    // Pointer events in reference pixels, as OnInput sends them; scripts and tests may call them directly.
    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    // The pointer went away without a release: no click, any drag ends.
    void PointerCancel(int pointerId);
    bool IsPointerDown(int pointerId) const { return pointers_.contains(pointerId); }

    // Invokes the button's onClick when it is effectively interactable; true when it did.
    static bool Click(Button& button);
    // Interactable, active and enabled, and every canvas group above interactable.
    static bool EffectivelyInteractable(const Button& button);
    // The first active button whose label is `label`, or null.
    Button* FindButtonByLabel(std::string_view label) const;
    // The arrow keys' highlight on canvases that allow it.
    KeyboardNavigation& Navigation() { return navigation_; }

private:
    struct PointerState {
        Vec2 pressPosition{0.0f};
        Vec2 position{0.0f};
        Ref<SceneObject> pressObject;
        Ref<SceneObject> clickObject;
        Ref<SceneObject> dragObject;
        bool dragging = false;
        bool eligibleForClick = true;
        bool fromInput = false;  // read from the runtime's input, not sent directly
    };

    std::vector<Canvas*> SortedCanvases(bool screenSpaceOnly) const;
    void ApplyWindowSize() const;
    void ReadTouches();
    void ReadMouse();

    Runtime* runtime_;
    std::optional<Vec2> windowSize_;
    std::optional<Rect> safeArea_;
    std::map<int, PointerState> pointers_;
    bool mouseTracked_ = false;
    KeyboardNavigation navigation_;
};

}  // namespace engine
