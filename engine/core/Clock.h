#pragma once

#include <cstdint>

namespace engine {

// The runtime's time state. Game time is the frame length times the time scale.
struct Clock {
    double time = 0.0;            // game seconds since start
    double realTime = 0.0;        // real seconds since start
    float deltaTime = 0.0f;       // game seconds of this frame
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float physicsStep = 0.02f;    // game seconds per physics step
    int maxPhysicsStepsPerFrame = 8;
    double physicsAccumulator = 0.0;
    std::uint64_t frameCount = 0;
    std::uint64_t physicsSteps = 0;
    bool inPhysicsStep = false;
};

// Reads the current runtime's clock.
class Time {
public:
    // Game seconds since the runtime started; stands still at time scale 0.
    static double Now();
    // Game seconds of this frame, or of one physics step inside a physics-step call.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double RealTime();
    static float Scale();
    static void SetScale(float scale);
    static float PhysicsStep();
    static std::uint64_t FrameCount();
};

}  // namespace engine
