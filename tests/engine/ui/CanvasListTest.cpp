#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Canvas;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;

namespace {

class CanvasListTest : public uitest::UiFixture {
protected:
    // The order a walk over every object of the loaded scenes gives: live root canvases,
    // by sorting order, ties in scene and object order.
    std::vector<const Canvas*> Walked() {
        std::vector<const Canvas*> out;
        for (Canvas* c : Rt().FindObjectsOfType<Canvas>())
            if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
        std::stable_sort(out.begin(), out.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
        return out;
    }
    std::vector<const Canvas*> Drawn() {
        std::vector<const Canvas*> out;
        for (const engine::CanvasDrawList& l : ui->DrawList()) out.push_back(l.canvas);
        return out;
    }
};

// Canvases made, moved across scenes, switched off and on, nested and destroyed at random:
// the UI's own list draws them in the order of a walk over the whole scene.
TEST_F(CanvasListTest, DrawsWhatAWalkOverTheScenesFinds) {
    Rt().scenes.Register({.name = "Main", .buildIndex = 0, .build = [](engine::Scene&) {}});
    Rt().scenes.Register({.name = "Extra", .buildIndex = 1, .build = [](engine::Scene&) {}});
    Rt().scenes.LoadNow("Main");
    Rt().scenes.LoadNow("Extra", engine::LoadMode::Additive);
    std::mt19937 rng(5);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<Ref<Canvas>> canvases;
    int checks = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<Canvas*> live;
        for (const Ref<Canvas>& r : canvases)
            if (Canvas* c = r.Get()) live.push_back(c);
        Canvas* some = live.empty() ? nullptr : live[static_cast<std::size_t>(pick(static_cast<int>(live.size())))];
        switch (live.size() < 3 ? 0 : pick(7)) {
            case 0: canvases.emplace_back(MakeCanvas("c" + std::to_string(round), pick(3))); break;
            case 1: some->Object().SetActive(!some->Object().ActiveSelf()); break;
            case 2: some->SetEnabled(!some->Enabled()); break;
            case 3: some->Object().DontDestroyOnLoad(); break;
            case 4:
                // A canvas below another draws as part of it.
                canvases.emplace_back(some->Object().CreateChild("inner").AddComponent<Canvas>());
                break;
            case 5: SceneObject::DestroyImmediate(some->Object()); break;
            default: some->sortingOrder = pick(3); break;
        }
        if (round % 5 == 0) Frames(1);
        ASSERT_EQ(Drawn(), Walked()) << "round " << round;
        ++checks;
    }
    EXPECT_GT(checks, 0);
}

// A canvas made after the window size was set, even one still switched off, fits the window.
TEST_F(CanvasListTest, CanvasesMadeLaterOrSwitchedOffTakeTheWindowSize) {
    ui->SetWindowSize(Vec2(2400.0f, 1080.0f));
    Canvas& off = MakeCanvas("Off");
    off.Object().SetActive(false);
    Frames(1);
    ASSERT_TRUE(off.WindowSize().has_value());
    EXPECT_EQ(*off.WindowSize(), Vec2(2400.0f, 1080.0f));
    Canvas& later = MakeCanvas("Later");
    Frames(1);
    ASSERT_TRUE(later.WindowSize().has_value());
    EXPECT_EQ(*later.WindowSize(), Vec2(2400.0f, 1080.0f));
}

}  // namespace
