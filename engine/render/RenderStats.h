#pragma once

#include <cstdint>

namespace engine {

// What the renderer did in one frame.
struct RenderStats {
    int drawCalls = 0;           // every draw call, shadows and interface included
    std::int64_t triangles = 0;  // triangles those calls drew
    int cameras = 0;             // cameras drawn
    int visibleObjects = 0;      // renderers and batches that passed culling, over all cameras
    int culledObjects = 0;       // ones left out by the view or the draw distance
    float cpuMilliseconds = 0.0f;  // real time spent submitting the frame
};

}  // namespace engine
