#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/math/Glm.h"

namespace engine {

// Where particles live once emitted: moving with the object, or left behind in the world.
enum class ParticleSpace { Local, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// A number of particles emitted at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};

struct ParticleSystemDesc {
    float duration = 5.0f;       // seconds of game time per cycle, more than 0
    bool looping = true;
    bool playOnCreate = true;    // plays whenever it becomes active and enabled
    float startLifetime = 5.0f;  // seconds, more than 0
    float startSpeed = 5.0f;     // metres per second, 0 or more
    float startSize = 1.0f;      // metres, 0 or more
    Vec4 startColor{1.0f};       // red, green, blue, alpha, each 0..1
    float emissionRate = 10.0f;  // particles per second of game time, 0 or more
    std::vector<ParticleBurst> bursts{};  // times within 0..duration, counts 0 or more
    int maxParticles = 1000;     // 0 or more; emission beyond it is dropped
    float coneAngle = 25.0f;     // degrees 0..180 around the object's +Z that particles fly within
    float coneRadius = 0.0f;     // metres, 0 or more: the disc they start on
    float gravityModifier = 0.0f;  // times 9.81 m/s^2 down
    ParticleSpace simulationSpace = ParticleSpace::Local;
    std::uint64_t seed = 0;      // 0: one draw from the runtime's random source
};

struct Particle {
    Vec3 position{0.0f};  // in the simulation space
    Vec3 velocity{0.0f};  // metres per second, in the simulation space
    float age = 0.0f;     // seconds
    float lifetime = 1.0f;
    float size = 1.0f;
    Vec4 color{1.0f};
};

// A CPU particle emitter advanced once a frame in the animation pass by game time, so the
// renderer can draw its particles. Deterministic for a given seed.
class ParticleSystem : public Behaviour {
public:
    ParticleSystem() : ParticleSystem(ParticleSystemDesc{}) {}
    // Bad fields write one log line each and keep the defaults.
    explicit ParticleSystem(ParticleSystemDesc desc);
    ~ParticleSystem() override;

    // Starts a stopped system from the start of its cycle, or resumes a paused one; a system
    // already playing goes on. Nothing (and an information line) when not active and enabled.
    void Play(bool withChildren = true);
    // Ends emission; live particles run out their lives unless asked to be cleared.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Freezes emission and every particle until Play.
    void Pause(bool withChildren = true);
    // Removes every live particle; playing goes on.
    void Clear(bool withChildren = true);
    // Emits `count` particles now, whatever the state.
    void Emit(int count);

    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    bool IsStopped() const { return state_ == State::Stopped; }
    // Playing and still inside its cycle (always, when looping).
    bool IsEmitting() const;
    // Emitting or with live particles.
    bool IsAlive() const { return IsEmitting() || !particles_.empty(); }
    // Seconds into the current cycle.
    float Time() const { return time_; }

    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // A particle's position in the world.
    Vec3 WorldPosition(const Particle& p) const;

    bool looping = true;
    bool playOnCreate = true;
    Vec4 startColor{1.0f};
    float gravityModifier = 0.0f;
    ParticleSpace simulationSpace = ParticleSpace::Local;

    float Duration() const { return duration_; }
    float StartLifetime() const { return startLifetime_; }
    float StartSpeed() const { return startSpeed_; }
    float StartSize() const { return startSize_; }
    float EmissionRate() const { return emissionRate_; }
    int MaxParticles() const { return maxParticles_; }
    // Each setter takes the range its field states in ParticleSystemDesc; else one log line and no change.
    void SetDuration(float seconds);
    void SetStartLifetime(float seconds);
    void SetStartSpeed(float metresPerSecond);
    void SetStartSize(float metres);
    void SetEmissionRate(float perSecond);
    void SetMaxParticles(int count);

    // Advances the simulation by `deltaSeconds` of game time; the frame does this.
    void Simulate(float deltaSeconds);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    bool SetChecked(float& field, float value, bool allowZero, const char* what);
    void EmitOne();
    void EmitBursts(float from, float to, bool inclusive);

    State state_ = State::Stopped;
    float time_ = 0.0f;
    double emissionDebt_ = 0.0;
    bool burstsAtStartDone_ = false;
    std::vector<Particle> particles_;
    std::vector<ParticleBurst> bursts_;
    float duration_ = 5.0f;
    float startLifetime_ = 5.0f;
    float startSpeed_ = 5.0f;
    float startSize_ = 1.0f;
    float emissionRate_ = 10.0f;
    int maxParticles_ = 1000;
    float coneAngle_ = 25.0f;
    float coneRadius_ = 0.0f;
    Random random_;
};

}  // namespace engine
