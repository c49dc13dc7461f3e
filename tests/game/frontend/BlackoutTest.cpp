/*
 * Checks a black image that holds, fades out and then hides its own object, starting over each
 * time it is enabled. The tests move game time forward and read the image's alpha and the object's
 * active state.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/frontend/Blackout.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;

class BlackoutTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& o = SceneObject::Create("Black");
        o.AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 1.0f};
        o.AddComponent<game::Blackout>();
        black = o;
    }
    float Alpha() { return black->GetComponent<engine::Image>()->color.a; }

    engine::Ref<SceneObject> black;
};

// The fade runs from 0.5 s to 2.5 s, so at 1.5 s alpha is 1 - (1.5 - 0.5) / 2 = 0.5 and at 2.3 s
// it is 0.1.
TEST_F(BlackoutTest, HoldsHalfASecondFadesOverTwoAndIsHiddenWhenTheFadeEnds) {
    struct Moment {
        float at;  // seconds since it was shown
        float alpha;
        bool shown;
    };
    float elapsed = 0.0f;
    for (const Moment& m : {Moment{0.4f, 1.0f, true}, Moment{1.5f, 0.5f, true}, Moment{2.3f, 0.1f, true},
                            Moment{2.6f, 0.0f, false}}) {
        SCOPED_TRACE(m.at);
        // The moments count from the start, so only the difference is run, such as 1.5 - 0.4 = 1.1
        // s.
        RunSeconds(m.at - elapsed);
        elapsed = m.at;
        EXPECT_EQ(black->ActiveSelf(), m.shown);
        EXPECT_NEAR(Alpha(), m.alpha, 0.02f);
    }
}

TEST_F(BlackoutTest, EachEnableShowsItAgainAtFullAndPausedTimeHoldsTheFade) {
    RunSeconds(3.0f);
    ASSERT_FALSE(black->ActiveSelf());
    black->SetActive(true);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    RunSeconds(1.5f);
    EXPECT_NEAR(Alpha(), 0.5f, 0.02f);
    engine::Time::SetScale(0.0f);
    RunSeconds(5.0f);
    EXPECT_NEAR(Alpha(), 0.5f, 0.02f);
    EXPECT_TRUE(black->ActiveSelf());
    engine::Time::SetScale(1.0f);
    // The fade stopped with 1.0 s to go, so 1.1 s more takes it past the end.
    RunSeconds(1.1f);
    EXPECT_FALSE(black->ActiveSelf());
}

}  // namespace
