#include "content/sound/ClipLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"

namespace content {
namespace {

bool IsMusic(const std::string& name) {
    return std::find(std::begin(ClipLibrary::kMusic), std::end(ClipLibrary::kMusic), name) !=
           std::end(ClipLibrary::kMusic);
}

TEST(ClipLibraryTest, EveryClipIsShortAudibleAndWithinFullScale) {
    for (const engine::ClipRef& clip : ClipLibrary::Shared().All()) {
        SCOPED_TRACE(clip->Name());
        ASSERT_GT(clip->SampleCount(), 0u);
        float peak = 0.0f;
        double energy = 0.0;
        for (float s : clip->Samples()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GE(peak, 0.5f);
        EXPECT_GT(std::sqrt(energy / clip->SampleCount()), 0.03);
        if (IsMusic(clip->Name())) {
            EXPECT_GE(clip->Length(), 2.0);
            EXPECT_LE(clip->Length(), 8.0);
        } else {
            EXPECT_LE(clip->Length(), 1.5);
        }
    }
}

TEST(ClipLibraryTest, MusicLoopsWithoutAJumpAtTheSeam) {
    for (std::string_view name : ClipLibrary::kMusic) {
        SCOPED_TRACE(name);
        const engine::ClipRef clip = ClipLibrary::Shared().Get(name);
        ASSERT_TRUE(clip);
        const std::vector<float>& s = clip->Samples();
        EXPECT_LT(std::abs(s.front()), 0.01f);
        EXPECT_LT(std::abs(s.back()), 0.01f);
        EXPECT_LT(std::abs(s.back() - s.front()), 0.01f);
    }
}

TEST(ClipLibraryTest, ClipsHaveUniqueNamesAndDifferentSounds) {
    const auto& all = ClipLibrary::Shared().All();
    std::set<std::string> names;
    for (const auto& clip : all) EXPECT_TRUE(names.insert(clip->Name()).second) << clip->Name();
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[i]->Samples(), all[j]->Samples()) << all[i]->Name() << " and " << all[j]->Name();
}

TEST(ClipLibraryTest, GenerationIsRepeatable) {
    const ClipLibrary again = ClipLibrary::Generate();
    const auto& shared = ClipLibrary::Shared().All();
    ASSERT_EQ(again.All().size(), shared.size());
    for (std::size_t i = 0; i < shared.size(); ++i) {
        EXPECT_EQ(again.All()[i]->Name(), shared[i]->Name());
        EXPECT_EQ(again.All()[i]->Samples(), shared[i]->Samples()) << shared[i]->Name();
    }
}

TEST(ClipLibraryTest, UnknownNameGivesNoClipAndAnErrorLine) {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    EXPECT_EQ(ClipLibrary::Shared().Get("NoSuchClip"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("no generated clip \"NoSuchClip\""));
}

}  // namespace
}  // namespace content
