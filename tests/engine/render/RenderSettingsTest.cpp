/*
 * Checks the render settings that are reached through static calls: the quality level, the
 * environment and the texture library. Bad input has to be refused or replaced without disturbing
 * what was set before, and the tests count log lines after a Clear to see that a refusal is
 * reported once.
 */
#include "engine/render/RenderSettings.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Quality.h"
#include "engine/render/TextureLibrary.h"
#include "tests/support/RuntimeFixture.h"

namespace engine {
namespace {

using RenderSettingsTest = testsupport::RuntimeFixture;

TEST_F(RenderSettingsTest, QualityLevelsOutsideZeroToFiveAreRefused) {
    EXPECT_EQ(Quality::Level(), Quality::kDefaultLevel);
    ASSERT_TRUE(Quality::SetLevel(5));
    // -1 and 6 lie just outside the range. A refusal must leave the 5 set above in place, not fall
    // back to the default level.
    for (int bad : {-1, 6, 100}) {
        SCOPED_TRACE(bad);
        Log::Clear();
        EXPECT_FALSE(Quality::SetLevel(bad));
        EXPECT_EQ(Log::Snapshot().size(), 1u);
        EXPECT_EQ(Quality::Level(), 5);
    }
    EXPECT_EQ(Quality::Current().name, "Ultra");
    // Each runtime starts at the default again.
    Restart();
    EXPECT_EQ(Quality::Level(), Quality::kDefaultLevel);
}

TEST_F(RenderSettingsTest, LevelZeroHasNoShadowsAndLevelThreeHas) {
    EXPECT_EQ(Quality::Describe(0).shadowMapSize, 0);
    EXPECT_GT(Quality::Describe(3).shadowMapSize, 0);
    // Starts at 1 so that level - 1 is a valid level. Neighbouring levels may be equal, but a
    // higher one may not be worse.
    for (int level = 1; level < Quality::kLevelCount; ++level) {
        EXPECT_GE(Quality::Describe(level).drawDistance, Quality::Describe(level - 1).drawDistance);
        EXPECT_GE(Quality::Describe(level).renderScale, Quality::Describe(level - 1).renderScale);
    }
}

TEST_F(RenderSettingsTest, ABadFogRangeOrAColourThatIsNoNumberIsReplaced) {
    EnvironmentDesc desc = EnvironmentDesc::Night();
    desc.fog = true;
    desc.fogStart = 50.0f;
    desc.fogEnd = 20.0f;
    // The description now has a fog range that ends before it starts and a colour with a NaN
    // channel, which cost one line each. The out-of-range horizon colour below is clamped
    // silently, hence two lines and not three.
    desc.zenithColor.g = std::nanf("");
    desc.horizonColor = Vec4(2.0f, -1.0f, 0.5f, 1.0f);
    Log::Clear();
    RenderSettings::Set(desc);
    EXPECT_EQ(Log::Snapshot().size(), 2u);
    const EnvironmentDesc& set = RenderSettings::Get();
    // The night sky survives, so only the bad fields are replaced, and they take the Day values
    // although the description began as Night.
    EXPECT_EQ(set.sky, SkyKind::Night);
    EXPECT_EQ(set.fogStart, EnvironmentDesc::Day().fogStart);
    EXPECT_EQ(set.fogEnd, EnvironmentDesc::Day().fogEnd);
    // One NaN channel replaces the whole colour, not just that channel.
    EXPECT_EQ(set.zenithColor, EnvironmentDesc::Day().zenithColor);
    EXPECT_EQ(set.horizonColor, Vec4(1.0f, 0.0f, 0.5f, 1.0f));  // clamped, no line
}

TEST_F(RenderSettingsTest, TexturesAreFoundByNameAndBadOnesAreRefused) {
    EXPECT_NE(TextureLibrary::Find("checker"), nullptr);
    EXPECT_EQ(TextureLibrary::Find("icon"), nullptr);
    Log::Clear();
    // A 2x2 picture at four bytes a pixel needs 16 bytes, so 15 is one too few.
    EXPECT_FALSE(TextureLibrary::Register("icon", 2, 2, std::vector<std::uint8_t>(15)));
    EXPECT_FALSE(TextureLibrary::Register("icon", 0, 2, {}));
    EXPECT_FALSE(TextureLibrary::Register("", 1, 1, std::vector<std::uint8_t>(4)));
    EXPECT_EQ(Log::Snapshot().size(), 3u);
    EXPECT_EQ(TextureLibrary::Find("icon"), nullptr);

    ASSERT_TRUE(TextureLibrary::Register("icon", 1, 1, {1, 2, 3, 4}));
    // Held while "icon" is registered again below, so that the old revision can still be compared
    // with the new one.
    const auto first = TextureLibrary::Find("icon");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // A registered picture hides a built-in pattern of its name; a new one has a new revision.
    ASSERT_TRUE(TextureLibrary::Register("checker", 1, 1, {9, 9, 9, 9}));
    EXPECT_EQ(TextureLibrary::Find("checker")->width, 1);
    ASSERT_TRUE(TextureLibrary::Register("icon", 1, 1, {5, 6, 7, 8}));
    EXPECT_NE(TextureLibrary::Find("icon")->revision, first->revision);
    EXPECT_TRUE(TextureLibrary::Remove("checker"));
    // Removing the registered picture uncovers the built-in pattern, 64 pixels wide. A second
    // Remove finds nothing registered and returns false, so the built-in one stays.
    EXPECT_EQ(TextureLibrary::Find("checker")->width, 64);
    EXPECT_FALSE(TextureLibrary::Remove("checker"));
}

}  // namespace
}  // namespace engine
