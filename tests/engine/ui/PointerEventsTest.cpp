/*
 * Follows presses, drags, releases and cancels from raw input to the handler interfaces of a
 * behaviour. The recorder logs the order and the data of its callbacks, and the tests compare that
 * log with the expected sequence. It sits on an object without an image, so events reach it by
 * climbing from the child image that was hit. Input is queued on the runtime and takes effect when
 * a frame runs, which is why the steps are separated by Frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/PointerEvents.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::PointerEventData;
using engine::Vec2;

// A game behaviour that takes every pointer event and writes down what it got.
class Recorder : public engine::Behaviour,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler {
public:
    void OnPointerDown(const PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(const PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(const PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(const PointerEventData& d) override { Note("begin", d); }
    void OnDrag(const PointerEventData& d) override {
        Note("drag", d);
        // Adds up the deltas so that a test can compare the sum with the distance travelled.
        dragged += d.delta;
    }
    void OnEndDrag(const PointerEventData& d) override { Note("end", d); }

    std::vector<std::string> events;
    std::vector<PointerEventData> data;
    Vec2 dragged{0.0f};

private:
    // Both lists grow together, so data[i] belongs to events[i]. The event data is stored as a
    // copy and can be read after the callback has returned.
    void Note(const char* what, const PointerEventData& d) {
        events.emplace_back(what);
        data.push_back(d);
    }
};

// A steering pad (the recorder) whose hit area is a child image.
class PointerEventsTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::Canvas& canvas = MakeCanvas();
        engine::RectTransform& pad = MakeRect(canvas.Object(), "Pad", Vec2(200, 200), Vec2(300, 300));
        recorder = &pad.Object().AddComponent<Recorder>();
        MakeImage(pad.Object(), "Knob", Vec2(150, 150), Vec2(100, 100));  // centred on (200, 200)
    }

    Recorder* recorder = nullptr;
};

TEST_F(PointerEventsTest, DownDragEndBubbleFromTheHitChild) {
    Rt().input.PointerDown(2, Vec2(200, 200));
    Frames(1);
    Rt().input.PointerMove(2, Vec2(205, 200));  // under the threshold: no drag yet
    Frames(1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down"}));
    // One frame with this move yields both begin and the first drag.
    Rt().input.PointerMove(2, Vec2(230, 210));
    Frames(1);
    Rt().input.PointerMove(2, Vec2(400, 400));  // off the pad: the drag goes on
    Frames(1);
    Rt().input.PointerUp(2, Vec2(400, 400));
    Frames(1);
    // The release at (400, 400) is off the knob (150..250 on both axes), so there is no click, and
    // end comes after up.
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
    // Counted from (205, 200), the last position before the drag began: (25, 10) + (170, 190) =
    // (195, 200). The first 5 px are not part of it.
    EXPECT_EQ(recorder->dragged, Vec2(195, 200));
    for (const PointerEventData& d : recorder->data) {
        EXPECT_EQ(d.pointerId, 2);
        EXPECT_EQ(d.pressPosition, Vec2(200, 200));
    }
    // Index 2 is the first drag, after down and begin.
    EXPECT_EQ(recorder->data[2].position, Vec2(230, 210));
}

TEST_F(PointerEventsTest, DragEndingOverTheSameHandlerAlsoClicks) {
    // Both ends lie on the knob, so the release also counts as a click, reported between up and
    // end.
    Swipe(Vec2(190, 200), Vec2(220, 200), 2);
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));
}

TEST_F(PointerEventsTest, NearestHandlerTakesTheEventAndDisabledOnesAreSkipped) {
    engine::SceneObject& knob = *Rt().Find("Pad/Knob");
    Recorder& inner = knob.AddComponent<Recorder>();
    Tap(Vec2(200, 200));
    EXPECT_EQ(inner.events, (std::vector<std::string>{"down", "up", "click"}));
    // One handler takes the event; it doesn't climb on to the pad after the knob has handled it.
    EXPECT_TRUE(recorder->events.empty());

    inner.SetEnabled(false);
    Tap(Vec2(200, 200));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(PointerEventsTest, CancelledTouchEndsTheDragWithoutAClick) {
    Rt().input.PointerDown(0, Vec2(200, 200));
    Frames(1);
    Rt().input.PointerMove(0, Vec2(240, 200));
    Frames(1);
    // The pointer is still over the knob at (240, 200), where a normal release would have clicked.
    Rt().input.PointerCancel(0);
    Frames(1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
    EXPECT_FALSE(ui->IsPointerDown(0));
}

TEST_F(PointerEventsTest, TwoFingersAreTrackedApart) {
    engine::Canvas& canvas = *Rt().FindObjectOfType<engine::Canvas>();
    engine::RectTransform& other = MakeRect(canvas.Object(), "Brake", Vec2(1000, 200), Vec2(200, 200));
    Recorder& brake = other.Object().AddComponent<Recorder>();
    // The brake has no child image, so it needs one of its own to be hit at all.
    other.Object().AddComponent<engine::Image>();

    Rt().input.PointerDown(0, Vec2(200, 200));
    Rt().input.PointerDown(1, Vec2(1000, 200));
    Frames(1);
    Rt().input.PointerMove(0, Vec2(260, 200));
    Frames(1);
    // A 6 px shift that arrives with the release still makes a click and no drag.
    Rt().input.PointerUp(1, Vec2(1000, 206));
    Frames(1);
    // There is no up here, because finger 0 is still held when finger 1 lets go.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down", "begin", "drag"}));
    EXPECT_EQ(brake.events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(PointerEventsTest, NothingReachesHandlersBehindAnUnhandledImageOnTop) {
    engine::Canvas& canvas = *Rt().FindObjectOfType<engine::Canvas>();
    // A later child of the canvas, so it lies above the pad. Events climb through the parents of
    // what was hit, and the pad is not one of Cover's parents.
    MakeImage(canvas.Object(), "Cover", Vec2(200, 200), Vec2(50, 50));
    Tap(Vec2(200, 200));
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(PointerEventsTest, HandlerDestroyingItsObjectMidDrag) {
    // Renamed so that the lookup at the end can show that this object is gone.
    recorder->Object().SetName("Doomed");
    Rt().input.PointerDown(0, Vec2(200, 200));
    Frames(1);
    Rt().input.PointerMove(0, Vec2(240, 200));
    Frames(1);
    // The recorder pointer dangles from here on, so the remaining checks go through the UI and the
    // scene lookup.
    engine::SceneObject::DestroyImmediate(recorder->Object());
    Rt().input.PointerMove(0, Vec2(280, 200));
    Frames(1);
    Rt().input.PointerUp(0, Vec2(280, 200));
    Frames(1);
    EXPECT_FALSE(ui->IsPointerDown(0));
    EXPECT_EQ(Rt().Find("Doomed"), nullptr);
}

}  // namespace
