/*
 * Checks that a toast stays up at full opacity, then fades and clears in real time, and that a new
 * message takes over from the one shown. The tests call Toast::Show, step frames at 60 to the
 * second and read the shared instance back.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "packages/toast/Toast.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using packages::toast::Toast;

class ToastTest : public testsupport::RuntimeFixture {
protected:
    float Alpha() {
        return Toast::instance->ObjectTransform().Find("Box")->Object().GetComponent<engine::CanvasGroup>()->alpha;
    }
};

TEST_F(ToastTest, ShowsOverEverythingAndFadesInRealTimeEvenWhilePaused) {
    Toast::Show("Reward hase added");
    ASSERT_TRUE(Toast::instance);
    EXPECT_EQ(Toast::instance->Showing(), "Reward hase added");
    EXPECT_GT(Toast::instance->GetComponent<engine::Canvas>()->sortingOrder, 10000);
    engine::Time::SetScale(0.0f);
    Frames(60);  // one real second
    EXPECT_EQ(Toast::instance->Showing(), "Reward hase added");
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    Frames(72);  // into the fade
    EXPECT_LT(Alpha(), 1.0f);
    EXPECT_GT(Alpha(), 0.0f);
    Frames(30);
    EXPECT_EQ(Toast::instance->Showing(), "");
    engine::Time::SetScale(1.0f);
}

TEST_F(ToastTest, ANewMessageReplacesTheShownOneAndStartsItsTimeAgain) {
    Toast::Show("first");
    Frames(100);
    Toast::Show("second");
    // Frame 200 is 3.3 s after the first message, past the 2.7 s by which a toast is gone, so only
    // a time started again keeps "second" up.
    Frames(100);
    EXPECT_EQ(Toast::instance->Showing(), "second");
    EXPECT_EQ(Rt().FindObjectsOfType<Toast>(true).size(), 1u);
}

}  // namespace
