/*
 * Keeps a smoothed frame time and the newest render figures and turns them into text. Record feeds
 * both; Lines only reads them, so calling it changes nothing.
 */
#include "engine/render/DebugOverlay.h"

#include <cmath>
#include <cstdio>

#include "engine/render/Quality.h"

namespace engine {

// The first good sample sets the average outright; after it, a 26 ms frame on an average of 16 ms
// gives 16 + 10 * 0.1 = 17 ms.
void DebugOverlay::Record(float frameSeconds, const RenderStats& stats) {
    // A single NaN would stay in the average for good. The stats below are taken even when the
    // time is refused.
    if (std::isfinite(frameSeconds) && frameSeconds > 0.0f) {
        // A short running average: readable, yet it follows a change within half a second.
        frameSeconds_ = recorded_ ? frameSeconds_ + (frameSeconds - frameSeconds_) * 0.1f : frameSeconds;
        recorded_ = true;
    }
    last_ = stats;
}

std::vector<std::string> DebugOverlay::Lines() const {
    char line[128];
    std::vector<std::string> lines;
    const float ms = frameSeconds_ * 1000.0f;
    // Until a good frame is recorded ms is 0, and the rate shows 0 instead of dividing by it.
    std::snprintf(line, sizeof line, "frame %.1f ms (%.0f fps)", static_cast<double>(ms),
                  ms > 0.0f ? 1000.0 / static_cast<double>(ms) : 0.0);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "render %.2f ms", static_cast<double>(last_.cpuMilliseconds));
    lines.emplace_back(line);
    lines.push_back("draw calls " + std::to_string(last_.drawCalls));
    lines.push_back("triangles " + std::to_string(last_.triangles));
    lines.push_back("objects " + std::to_string(last_.visibleObjects) + " drawn, " +
                    std::to_string(last_.culledObjects) + " culled; cameras " + std::to_string(last_.cameras));
    lines.push_back("quality " + std::to_string(Quality::Level()) + " " + Quality::Current().name);
    return lines;
}

}  // namespace engine
