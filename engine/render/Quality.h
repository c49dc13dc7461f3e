#pragma once

#include <string>

namespace engine {

// What one graphics quality level renders.
struct QualityLevel {
    std::string name;
    float renderScale = 1.0f;     // fraction of the window's width and height the 3D view renders at
    int shadowMapSize = 0;        // texels per side of the sun's shadow map; 0 draws no shadows
    float shadowDistance = 0.0f;  // metres from the camera that shadows reach
    float drawDistance = 500.0f;  // metres from the camera beyond which objects are left out
    // Metres beyond which a moving object one metre across is left out, a smaller or larger one
    // in proportion (a hand sooner than a bus): about where it would cover a pixel or two.
    float detailDistance = 500.0f;
    int antialiasing = 1;         // samples per pixel; 1 for none
};

// The platform's graphics quality levels 0 (fastest) to 5 (finest). The level belongs to
// the current runtime and the renderer follows it from the next frame on.
class Quality {
public:
    static constexpr int kLevelCount = 6;
    static constexpr int kDefaultLevel = 3;

    // The current level, 0..5; the default when there is no runtime.
    static int Level();
    // Switches to `level` at run time; outside 0..5 it writes one log line, changes nothing and returns false.
    static bool SetLevel(int level);
    // The settings of the current level.
    static const QualityLevel& Current();
    // The settings of `level` (0..5; anything else is a programming error).
    static const QualityLevel& Describe(int level);
};

}  // namespace engine
