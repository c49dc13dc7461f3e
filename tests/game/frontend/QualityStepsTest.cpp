#include "game/frontend/QualitySteps.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Quality.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Quality;

using ApplyStoredQualityTest = testsupport::RuntimeFixture;

struct StoredCase {
    std::optional<int> stored;  // "QualityLevel" from an earlier run; none when never chosen
    int level;                  // the platform level the next run draws at
    const char* line;           // a fragment of the line it writes
};

TEST_F(ApplyStoredQualityTest, TheNextRunDrawsAtTheLevelOfTheStoredStep) {
    // Nothing stored comes first: the data folder is shared by the cases.
    const StoredCase cases[] = {
        {std::nullopt, Quality::kDefaultLevel, ""},
        {0, 0, "the stored quality \"Simple\" draws at level 0"},
        {1, 2, "the stored quality \"Good\" draws at level 2"},
        {2, 4, "the stored quality \"Fantastic\" draws at level 4"},
        {3, Quality::kDefaultLevel, "the stored quality 3 is not 0 to 2; the quality stays at level 3"},
        {-1, Quality::kDefaultLevel, "the stored quality -1 is not 0 to 2"},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
        if (c.stored) engine::Prefs().SetInt("QualityLevel", *c.stored);
        Restart();
        engine::Log::Clear();
        ASSERT_EQ(Quality::Level(), Quality::kDefaultLevel);
        game::ApplyStoredQuality();
        EXPECT_EQ(Quality::Level(), c.level);
        const auto lines = engine::Log::Snapshot();
        if (*c.line == '\0') {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].text.find(c.line), std::string::npos) << lines[0].text;
        }
        // What was stored is left as it was.
        if (c.stored) EXPECT_EQ(engine::Prefs().GetInt("QualityLevel", 99), *c.stored);
        else EXPECT_FALSE(engine::Prefs().HasKey("QualityLevel"));
    }
}

}  // namespace
