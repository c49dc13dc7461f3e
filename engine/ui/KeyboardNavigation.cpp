/*
 * Keeps one highlighted button by reference and moves or presses it from the frame's key presses.
 * Update first drops a highlight that can no longer be pressed, then lets a click or touch clear
 * it. Only when a key it handles goes down does it gather the candidates, as that costs a hit test
 * per eligible button. A highlight missing from that list is not pressed or moved from; the key
 * picks a starting button instead.
 */
#include "engine/ui/KeyboardNavigation.h"

#include <algorithm>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// The button must have a RectTransform; Candidates filters out those without one before asking for
// a centre.
Vec2 Centre(const Button& b) { return b.GetComponent<RectTransform>()->CanvasBounds().Center(); }

// Climbs from the nearest canvas to the outermost, each hop starting at the parent to get past the
// current one; a button under no canvas is refused.
bool Allows(const Button& b) {
    const Canvas* canvas = b.Object().GetComponentInParent<Canvas>();
    // The root canvas decides, as it does for sorting.
    for (const Canvas* c = canvas; c; c = c->Object().transform.Parent()
                                               ? c->Object().transform.Parent()->Object().GetComponentInParent<Canvas>()
                                               : nullptr)
        canvas = c;
    return canvas && canvas->keyboardNavigation && canvas->IsScreenSpace();
}

bool IsUnder(const SceneObject& object, const SceneObject& ancestor) {
    for (const Transform* t = &object.transform; t; t = t->Parent())
        if (&t->Object() == &ancestor) return true;
    return false;
}

}  // namespace

std::vector<Button*> KeyboardNavigation::Candidates(const UiSystem& ui) {
    std::vector<Button*> out;
    for (Button* b : Runtime::Current().FindObjectsOfType<Button>()) {
        if (!UiSystem::EffectivelyInteractable(*b) || !b->GetComponent<RectTransform>() || !Allows(*b)) continue;
        // What a tap on its middle would reach: itself, or a part of itself.
        const Graphic* hit = ui.HitTest(Centre(*b));
        if (hit && IsUnder(hit->Object(), b->Object())) out.push_back(b);
    }
    return out;
}

// Scores each button by its distance along the direction plus twice its sideways distance, and the
// lowest wins: from the origin heading right, one at (100, 0) scores 100 and beats one at (60, 30)
// with 60 + 60 = 120. On a tie the earlier candidate stays.
Button* KeyboardNavigation::Nearest(const std::vector<Button*>& candidates, Vec2 from, Vec2 direction,
                                    const Button* skip) {
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : candidates) {
        if (b == skip) continue;
        const Vec2 d = Centre(*b) - from;
        const float along = glm::dot(d, direction);
        // Leaves out buttons behind, level with, or no more than one unit ahead of the start.
        if (along <= 1.0f) continue;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        // Straight ahead beats a nearer one off to the side.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

SceneObject* KeyboardNavigation::Selected() const { return selected_.Get(); }

void KeyboardNavigation::Clear() { selected_.Reset(); }

void KeyboardNavigation::Update(UiSystem& ui, const Input& input) {
    // A button that cannot be pressed any more (claimed, hidden) gives the highlight up.
    if (SceneObject* o = selected_.Get()) {
        const auto* b = o->GetComponent<Button>();
        if (!b || !UiSystem::EffectivelyInteractable(*b)) Clear();
    }
    // This comes before the keys are read, so a key pressed during a touch or in the frame of a
    // click does nothing.
    if (input.GetMouseButtonDown(0) || input.TouchCount() > 0) {
        Clear();
        return;
    }
    struct Step {
        const char* key;
        Vec2 direction;
    };
    static constexpr Step kSteps[] = {{"left", {-1.0f, 0.0f}}, {"right", {1.0f, 0.0f}}, {"up", {0.0f, 1.0f}},
                                      {"down", {0.0f, -1.0f}}};
    const Step* step = nullptr;
    // With several arrows pressed in one frame the last in the table wins: left and up together go
    // up.
    for (const Step& s : kSteps)
        if (input.GetKeyDown(s.key)) step = &s;
    const bool tab = input.GetKeyDown("tab");
    const bool submit = input.GetKeyDown("return");
    if (!step && !tab && !submit) return;

    const std::vector<Button*> candidates = Candidates(ui);
    Button* current = nullptr;
    if (SceneObject* o = selected_.Get())
        if (auto* b = o->GetComponent<Button>(); b && std::find(candidates.begin(), candidates.end(), b) != candidates.end())
            current = b;
    if (!current) {
        // A first key shows the highlight on the screen's main action: the button marked so, else
        // the largest, the earlier of equals.
        Button* first = nullptr;
        float area = 0.0f;
        for (Button* b : candidates) {
            const Vec2 size = b->GetComponent<RectTransform>()->CanvasBounds().Size();
            // The bonus outweighs ordinary sizes: a marked 100 by 40 button scores about 1e9, an
            // unmarked 400 by 200 one 80000.
            const float a = size.x * size.y + (b->keyboardDefault ? 1e9f : 0.0f);
            if (a > area) {
                area = a;
                first = b;
            }
        }
        selected_ = first ? &first->Object() : nullptr;
        return;
    }
    // Return takes precedence over an arrow or tab pressed in the same frame.
    if (submit) {
        current->Click();
        return;
    }
    Button* next = nullptr;
    if (step) {
        next = Nearest(candidates, Centre(*current), step->direction, current);
    } else {
        // Tab walks the buttons in their order on the canvas, round to the first again.
        auto it = std::find(candidates.begin(), candidates.end(), current);
        next = (it == candidates.end() || it + 1 == candidates.end()) ? candidates.front() : *(it + 1);
    }
    // With no button further that way, the highlight stays where it is.
    if (next) selected_ = &next->Object();
}

}  // namespace engine
