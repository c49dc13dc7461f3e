/*
 * Turns touches and the left mouse button into events on scene objects, and builds the lists the
 * UI is drawn from. Both jobs share one walk over each canvas, read forwards for drawing and
 * backwards for hit testing, so they agree on what lies on top. A press looks up the objects that
 * will take its press, click and drag and keeps them in pointers_ under the pointer's id; later
 * events go to those objects. Handlers may call back into the pointer methods, so state is stored
 * or erased before they run and looked up again afterwards.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {

struct Collected {
    UiDrawItem item;
    bool raycastable = false;
};

// What an object takes from those above it. Each child gets its own copy, so one branch's clip or
// alpha can't leak into its siblings.
struct Inherited {
    RectFrame frame;
    std::optional<Rect> clip;
    float alpha = 1.0f;
    bool raycasts = true;
};

// Folds the object's enabled groups into the state: alphas multiply, so 0.5 under 0.5 gives 0.25,
// and one group that doesn't block raycasts turns them off for the whole branch below.
void ApplyGroupsOf(const SceneObject& object, Inherited& state) {
    for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->Enabled()) continue;
        state.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        state.raycasts = state.raycasts && g->blocksRaycasts;
    }
}

// Depth first, parents before children, so the order is the drawing order.
void Collect(const SceneObject& object, const Inherited& state, std::vector<Collected>& out) {
    if (!object.ActiveInHierarchy()) return;
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (!g->IsActiveAndEnabled()) continue;
        Vec4 color = g->color;
        color.a *= state.alpha;
        out.push_back(Collected{UiDrawItem{g, state.frame, state.clip, color}, g->raycastTarget && state.raycasts});
    }
    // The object's own graphics above used the inherited clip; its scroll view's bound applies
    // from its children down. Nested views intersect: x from 0 to 100 and from 50 to 150 leave 50
    // to 100.
    std::optional<Rect> childClip = state.clip;
    for (const ScrollRect* s : object.GetComponents<ScrollRect>()) {
        if (!s->IsActiveAndEnabled() || !s->clip) continue;
        const Rect view = s->ViewportBounds();
        childClip = childClip ? childClip->Intersect(view) : view;
    }
    for (const Transform* child : object.transform.Children()) {
        Inherited next;
        next.frame = RectTransform::ChildFrame(state.frame, child->Object());
        next.clip = childClip;
        next.alpha = state.alpha;
        next.raycasts = state.raycasts;
        // Applied before descending, so a child's groups cover its own graphics as well as its
        // descendants.
        ApplyGroupsOf(child->Object(), next);
        Collect(child->Object(), next, out);
    }
}

std::vector<Collected> CollectCanvas(Canvas& canvas) {
    Inherited root;
    root.frame = RectTransform::FrameOf(canvas.Object());
    root.alpha = CanvasGroup::EffectiveAlpha(canvas.Object());
    root.raycasts = CanvasGroup::AllowsRaycasts(canvas.Object());
    std::vector<Collected> out;
    Collect(canvas.Object(), root, out);
    return out;
}

template <typename H>
bool HasHandler(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

// The hit object or its nearest ancestor with an active, enabled handler of kind H.
template <typename H>
SceneObject* FindHandlerObject(SceneObject* start) {
    for (Transform* t = start ? &start->transform : nullptr; t; t = t->Parent())
        if (HasHandler<H>(t->Object())) return &t->Object();
    return nullptr;
}

// Calls every handler of kind H on the target; handlers may destroy or disable each other meanwhile.
template <typename H, typename F>
void Execute(const Ref<SceneObject>& target, F&& call) {
    SceneObject* object = target.Get();
    if (!object) return;
    // References are gathered before the first call, so handlers can change the component list
    // without upsetting the walk; a component added meanwhile misses this event.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : object->Components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) handlers.emplace_back(c.get());
    for (const Ref<Component>& r : handlers) {
        Component* c = r.Get();
        if (c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
    }
}

bool UsesDragThreshold(const SceneObject& object) {
    for (const auto& c : object.Components()) {
        const auto* h = dynamic_cast<const DragHandler*>(c.get());
        if (h && c->IsActiveAndEnabled() && !h->UseDragThreshold()) return false;
    }
    return true;
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : runtime_(&runtime) { runtime_->AddSystem(*this); }

UiSystem::~UiSystem() { runtime_->RemoveSystem(*this); }

// An empty size has to be pushed from here: ApplyWindowSize skips unset values, so it never clears
// a size given earlier. The safe area works the same way.
void UiSystem::SetWindowSize(std::optional<Vec2> pixels) {
    windowSize_ = pixels;
    for (Canvas* c : CanvasRegistry::Current().Canvases()) c->SetWindowSize(windowSize_);
}

void UiSystem::SetSafeArea(std::optional<Rect> windowPixels) {
    safeArea_ = windowPixels;
    for (Canvas* c : CanvasRegistry::Current().Canvases()) c->SetSafeArea(safeArea_);
}

void UiSystem::ApplyWindowSize() const {
    // Canvases made since the size was set fit the window too, and the panels on them its safe area.
    if (windowSize_ || safeArea_) {
        for (Canvas* c : CanvasRegistry::Current().Canvases()) {
            if (windowSize_) c->SetWindowSize(windowSize_);
            if (safeArea_) c->SetSafeArea(safeArea_);
        }
    }
    SafeAreaFitter::ApplyAll();
}

std::vector<Canvas*> UiSystem::SortedCanvases(bool screenSpaceOnly) const {
    // Ties keep the order of the loaded scenes and of the objects within each, as a walk
    // over the scenes would find them.
    const std::vector<Scene*> scenes = runtime_->scenes.Loaded();
    struct Entry {
        int sortingOrder;
        std::size_t scene;
        std::uint64_t order;
        Canvas* canvas;
    };
    std::vector<Entry> entries;
    for (Canvas* c : CanvasRegistry::Current().Canvases()) {
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        if (screenSpaceOnly && !c->IsScreenSpace()) continue;
        const SceneObject& o = c->Object();
        const auto scene = std::find(scenes.begin(), scenes.end(), &o.OwnerScene());
        if (scene == scenes.end()) continue;
        entries.push_back({c->sortingOrder, static_cast<std::size_t>(scene - scenes.begin()), o.SceneOrder(), c});
    }
    // Sorting order decides first, then scene, then place within the scene: order 0 in the second
    // scene still comes before order 5 in the first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.scene != b.scene) return a.scene < b.scene;
        return a.order < b.order;
    });
    std::vector<Canvas*> canvases;
    canvases.reserve(entries.size());
    for (const Entry& e : entries) canvases.push_back(e.canvas);
    return canvases;
}

Graphic* UiSystem::HitTest(Vec2 canvasPoint) const {
    ApplyWindowSize();
    const std::vector<Canvas*> canvases = SortedCanvases(true);
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        const std::vector<Collected> items = CollectCanvas(**canvas);
        // Backwards through the drawing order, so the first match is the topmost. Graphics that
        // don't take raycasts are passed over, letting the pointer through to what lies beneath,
        // and a point outside an item's clip can't hit it even when its frame contains the point.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (!it->raycastable) continue;
            if (it->item.clip && !it->item.clip->Contains(canvasPoint)) continue;
            if (RectTransform::Contains(it->item.frame, canvasPoint)) return it->item.graphic;
        }
    }
    return nullptr;
}

std::vector<CanvasDrawList> UiSystem::DrawList() const {
    ApplyWindowSize();
    std::vector<CanvasDrawList> lists;
    for (Canvas* canvas : SortedCanvases(false)) {
        CanvasDrawList list{canvas, {}, navigation_.Selected()};
        for (Collected& c : CollectCanvas(*canvas)) list.items.push_back(c.item);
        lists.push_back(std::move(list));
    }
    return lists;
}

void UiSystem::PointerDown(int pointerId, Vec2 position) {
    if (pointers_.contains(pointerId)) PointerUp(pointerId, position);
    PointerState state;
    state.pressPosition = state.position = position;
    SceneObject* down = nullptr;
    if (Graphic* hit = HitTest(position)) {
        SceneObject* start = &hit->Object();
        down = FindHandlerObject<PointerDownHandler>(start);
        SceneObject* click = FindHandlerObject<PointerClickHandler>(start);
        state.pressObject = down ? down : click;
        state.clickObject = click;
        state.dragObject = FindHandlerObject<DragHandler>(start);
    }
    // Stored before the handlers run, even with nothing hit, so a handler can already release or
    // cancel this pointer.
    pointers_[pointerId] = state;
    const PointerEventData data{pointerId, position, Vec2(0.0f), position};
    Execute<PointerDownHandler>(Ref<SceneObject>(down), [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiSystem::PointerMove(int pointerId, Vec2 position) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    const Vec2 delta = position - it->second.position;
    if (delta == Vec2(0.0f)) return;
    it->second.position = position;
    const PointerEventData data{pointerId, position, delta, it->second.pressPosition};

    if (!it->second.dragging) {
        PointerState& s = it->second;
        const SceneObject* dragObject = s.dragObject.Get();
        if (!dragObject) return;
        // Measured from the press, not from the last position: moves of 3 units in one direction
        // reach 3, 6 and 9 without a drag, and the fourth, at 12, starts it. That fourth event
        // carries a delta of 3, not 12.
        if (UsesDragThreshold(*dragObject) && glm::distance(position, s.pressPosition) < kDragThreshold) return;
        s.dragging = true;
        // Copies, because a handler may release the pointer and erase the entry s refers to.
        const Ref<SceneObject> drag = s.dragObject;
        const Ref<SceneObject> press = s.pressObject;
        // A drag taken by another object (a scroll view under a button) cancels the press and its click.
        const bool cancelPress = press && press != drag;
        if (cancelPress) {
            s.pressObject.Reset();
            s.eligibleForClick = false;
        }
        Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
        if (cancelPress) Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
        it = pointers_.find(pointerId);  // handlers may have released the pointer
        if (it == pointers_.end()) return;
    }
    const Ref<SceneObject> drag = it->second.dragObject;
    Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data); });
}

void UiSystem::PointerUp(int pointerId, Vec2 position) {
    if (!pointers_.contains(pointerId)) return;
    // The last stretch of movement is delivered first, so it can still start a drag and cancel the
    // click; its handlers may end the pointer, hence the second lookup.
    PointerMove(pointerId, position);
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // Copied and erased before the handlers run: to them the pointer is already up, and a nested
    // release of the same id does nothing.
    const PointerState state = it->second;
    pointers_.erase(it);
    const PointerEventData data{pointerId, position, Vec2(0.0f), state.pressPosition};

    bool click = false;
    // A click needs the release to land on the same click object as the press; releasing over a
    // neighbour gives none. This is decided before the up handlers run, since they may move or
    // hide what lies under the pointer.
    if (state.eligibleForClick && state.clickObject) {
        Graphic* hit = HitTest(position);
        SceneObject* over = hit ? FindHandlerObject<PointerClickHandler>(&hit->Object()) : nullptr;
        click = over && over == state.clickObject.Get();
    }
    Execute<PointerUpHandler>(state.pressObject, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    if (click) Execute<PointerClickHandler>(state.clickObject, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    if (state.dragging) Execute<EndDragHandler>(state.dragObject, [&](EndDragHandler& h) { h.OnEndDrag(data); });
}

// Ends the press at its last known position. The pressed object still gets an up event, so it can
// leave its pressed state, but no click follows.
void UiSystem::PointerCancel(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    const PointerState state = it->second;
    pointers_.erase(it);
    const PointerEventData data{pointerId, state.position, Vec2(0.0f), state.pressPosition};
    Execute<PointerUpHandler>(state.pressObject, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    if (state.dragging) Execute<EndDragHandler>(state.dragObject, [&](EndDragHandler& h) { h.OnEndDrag(data); });
}

void UiSystem::OnInput() {
    ApplyWindowSize();
    ReadTouches();
    ReadMouse();
    navigation_.Update(*this, runtime_->input);
}

void UiSystem::ReadTouches() {
    // A copy: handlers may feed the input while we walk it.
    const std::vector<Touch> touches = runtime_->input.Touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began: {
                // A finger may move in the frame it lands. At x 110 with a delta of 10 it is
                // pressed at 100, then moved to 110, so the press hits what was touched first.
                const Vec2 start = t.position - t.deltaPosition;
                PointerDown(t.fingerId, start);
                // Looked up afresh, since the press handlers may have ended the pointer. Only
                // marked pointers are cancelled below, which leaves those sent directly by scripts
                // alone.
                if (auto it = pointers_.find(t.fingerId); it != pointers_.end()) it->second.fromInput = true;
                PointerMove(t.fingerId, t.position);
                break;
            }
            case TouchPhase::Moved: PointerMove(t.fingerId, t.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended: PointerUp(t.fingerId, t.position); break;
            case TouchPhase::Canceled: PointerCancel(t.fingerId); break;
        }
    }
    // Fingers the input dropped without an end (a reset) are cancelled.
    std::vector<int> gone;
    for (const auto& [id, state] : pointers_) {
        if (!state.fromInput || id == kMousePointerId) continue;
        const bool present = std::any_of(touches.begin(), touches.end(), [id = id](const Touch& t) {
            return t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        });
        // Collected first, as PointerCancel erases from the map being walked.
        if (!present) gone.push_back(id);
    }
    for (int id : gone) PointerCancel(id);
}

void UiSystem::ReadMouse() {
    const Input& in = runtime_->input;
    const Vec2 position = in.MousePosition();
    const bool down = in.GetMouseButtonDown(0);
    const bool up = in.GetMouseButtonUp(0);
    const bool held = in.GetMouseButton(0);
    // Only a press that came from the real button is tracked, so one sent directly under the same
    // id isn't ended by an idle mouse.
    bool tracked = mouseTracked_ && IsPointerDown(kMousePointerId);
    bool released = false;
    // The release goes first, so with a release and a new press in one frame the old press ends
    // before the new one starts.
    if (tracked && up) {
        PointerUp(kMousePointerId, position);
        tracked = false;
        released = true;
    }
    if (down && !tracked) {
        PointerDown(kMousePointerId, position);
        tracked = true;
    }
    if (tracked) {
        if (held) PointerMove(kMousePointerId, position);
        else if (up && !released) PointerUp(kMousePointerId, position);  // down and up within one frame
        else PointerCancel(kMousePointerId);                           // let go with no release: the input was reset
    }
    // Handlers may have ended the pointer while the button is still held; it then stays ignored
    // until the next press.
    mouseTracked_ = held && IsPointerDown(kMousePointerId);
}

bool UiSystem::Click(Button& button) { return button.Click(); }

bool UiSystem::EffectivelyInteractable(const Button& button) { return button.IsInteractable(); }

// With duplicate labels the first in the order of FindObjectsOfType wins; inactive or disabled
// buttons are passed over.
Button* UiSystem::FindButtonByLabel(std::string_view label) const {
    for (Button* b : runtime_->FindObjectsOfType<Button>())
        if (b->IsActiveAndEnabled() && b->Label() == label) return b;
    return nullptr;
}

}  // namespace engine
