#include "content/sound/ClipLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"

namespace content {
namespace {

template <std::size_t N>
bool In(const std::string_view (&names)[N], const std::string& name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

TEST(ClipLibraryTest, EveryClipIsAudibleWithinFullScaleAndOfItsLength) {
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
        // The freewheel is mostly the silence between its clicks.
        EXPECT_GT(std::sqrt(energy / clip->SampleCount()), 0.03);
        if (In(ClipLibrary::kMusic, clip->Name())) {
            EXPECT_GE(clip->Length(), 2.0);
            EXPECT_LE(clip->Length(), 30.0);
        } else if (In(ClipLibrary::kRideLoops, clip->Name())) {
            EXPECT_GE(clip->Length(), 1.0);
            EXPECT_LE(clip->Length(), 15.0);
        } else {
            EXPECT_LE(clip->Length(), 1.5);
        }
    }
}

// A loop whose end does not run on into its start clicks once a turn. Across a good seam
// the waveform bends no more sharply than it does anywhere else: the second difference there
// stays near the clip's typical one (a cut-off note or noise makes it several times that).
TEST(ClipLibraryTest, LoopsRunOnAcrossTheSeam) {
    std::vector<std::string_view> loops(std::begin(ClipLibrary::kMusic), std::end(ClipLibrary::kMusic));
    loops.insert(loops.end(), std::begin(ClipLibrary::kRideLoops), std::end(ClipLibrary::kRideLoops));
    for (std::string_view name : loops) {
        SCOPED_TRACE(name);
        const engine::ClipRef clip = ClipLibrary::Shared().Get(name);
        ASSERT_TRUE(clip);
        const std::vector<float>& s = clip->Samples();
        const std::size_t n = s.size();
        ASSERT_GT(n, 3u);
        auto bend = [&](std::size_t i) {  // at sample i, wrapping round the loop
            return static_cast<double>(s[i % n]) - 2.0 * s[(i + n - 1) % n] + s[(i + n - 2) % n];
        };
        double sum = 0.0;
        for (std::size_t i = 2; i < n; ++i) sum += bend(i) * bend(i);
        const double typical = std::sqrt(sum / static_cast<double>(n - 2));
        EXPECT_LE(std::max(std::abs(bend(n)), std::abs(bend(n + 1))), 2.0 * typical);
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
