#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderStats.h"

namespace engine {

// The developer's overlay (F3): frame time, draw calls and triangles of the last frames.
class DebugOverlay {
public:
    bool visible = false;

    // Takes one frame's real length in seconds and what the renderer did in it.
    void Record(float frameSeconds, const RenderStats& stats);
    // The lines it shows, first at the top.
    std::vector<std::string> Lines() const;

private:
    float frameSeconds_ = 0.0f;  // smoothed over recent frames
    bool recorded_ = false;
    RenderStats last_;
};

}  // namespace engine
