/*
 * Holds the chosen graphics quality level and maps it to a fixed set of render settings. The level
 * lives in QualityState, which belongs to the runtime; Current reads it through Level and hands it
 * to Describe, which looks it up in the table. Without a runtime, reading falls back to the
 * default level, but a valid SetLevel needs a current runtime to store into.
 */
#include "engine/render/Quality.h"

#include <array>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Shadows start at level 2; level 0 and 1 also trade resolution for speed, and the lower
// levels leave small moving things out sooner.
const std::array<QualityLevel, Quality::kLevelCount>& Levels() {
    // A row's position is its level number, so reordering rows changes what stored levels mean;
    // the default, 3, is "High". The table is built on first use and lives until the program ends,
    // so references to its rows stay valid.
    static const std::array<QualityLevel, Quality::kLevelCount> levels{{
        {.name = "Very Low", .renderScale = 0.5f, .shadowMapSize = 0, .shadowDistance = 0.0f, .drawDistance = 150.0f, .detailDistance = 200.0f, .antialiasing = 1},
        {.name = "Low", .renderScale = 0.75f, .shadowMapSize = 0, .shadowDistance = 0.0f, .drawDistance = 250.0f, .detailDistance = 300.0f, .antialiasing = 1},
        {.name = "Medium", .renderScale = 1.0f, .shadowMapSize = 1024, .shadowDistance = 40.0f, .drawDistance = 400.0f, .detailDistance = 400.0f, .antialiasing = 1},
        {.name = "High", .renderScale = 1.0f, .shadowMapSize = 2048, .shadowDistance = 60.0f, .drawDistance = 600.0f, .detailDistance = 500.0f, .antialiasing = 2},
        {.name = "Very High", .renderScale = 1.0f, .shadowMapSize = 2048, .shadowDistance = 80.0f, .drawDistance = 800.0f, .detailDistance = 700.0f, .antialiasing = 4},
        {.name = "Ultra", .renderScale = 1.0f, .shadowMapSize = 4096, .shadowDistance = 100.0f, .drawDistance = 1000.0f, .detailDistance = 900.0f, .antialiasing = 4},
    }};
    return levels;
}

struct QualityState : RuntimeSystem {
    int level = Quality::kDefaultLevel;
};

}  // namespace

int Quality::Level() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->System<QualityState>().level : kDefaultLevel;
}

bool Quality::SetLevel(int level) {
    // Refusing here keeps the stored level within the range that Describe asserts.
    if (level < 0 || level >= kLevelCount) {
        Log::Error("render", "quality level " + std::to_string(level) + " is not 0 to 5; it stays " +
                                 std::to_string(Level()));
        return false;
    }
    Runtime::Current().System<QualityState>().level = level;
    return true;
}

const QualityLevel& Quality::Current() { return Describe(Level()); }

const QualityLevel& Quality::Describe(int level) {
    ENGINE_ASSERT(level >= 0 && level < kLevelCount, "quality level out of range");
    return Levels()[static_cast<std::size_t>(level)];
}

}  // namespace engine
