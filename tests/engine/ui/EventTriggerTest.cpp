/*
 * Checks that one simulated drag over an image calls the handlers of its EventTrigger in the right
 * order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/EventTrigger.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::PointerEventData;
using engine::Vec2;

class EventTriggerTest : public uitest::UiFixture {};

TEST_F(EventTriggerTest, ADragCallsEachKindOfHandlerInTurn) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Image& area = MakeImage(canvas.Object(), "DragArea", Vec2(640, 360), Vec2(1280, 720));
    auto& trigger = area.Object().AddComponent<engine::EventTrigger>();
    std::string log;
    trigger.onPointerDown.push_back([&](const PointerEventData&) { log += "down "; });
    trigger.onBeginDrag.push_back([&](const PointerEventData&) { log += "begin "; });
    trigger.onBeginDrag.push_back([&](const PointerEventData&) { log += "begin2 "; });
    trigger.onDrag.push_back([&](const PointerEventData&) { log += "drag "; });
    trigger.onEndDrag.push_back([&](const PointerEventData&) { log += "end "; });
    // The swipe moves in two steps, which gives two "drag" entries. Both begin handlers run once,
    // in the order they were added and before the first drag, and the end handler comes last.
    Swipe(Vec2(400, 300), Vec2(700, 300), 2);
    EXPECT_EQ(log, "down begin begin2 drag drag end ");
}

}  // namespace
