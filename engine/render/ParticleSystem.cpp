/*
 * Spawns, moves and retires particles on the CPU. A ParticleSystem adds itself to the runtime's
 * ParticleSimulation when constructed, and the animation pass then calls Simulate on those that
 * are active and enabled. Simulate moves and expires the live particles first, then walks the
 * cycle and emits through Emit and EmitBursts, which both end in EmitOne. Play, Stop, Pause and
 * Clear only change the state, the cycle's clock and the particle list that the next Simulate
 * reads.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ComponentRegistry.h"

namespace engine {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kGravity = 9.81f;

// Advances every live particle system of the current runtime in the animation pass.
class ParticleSimulation : public RuntimeSystem {
public:
    // Null when there is no current runtime, in which case the destructor has no list to leave.
    static ParticleSimulation* Find() {
        Runtime* rt = Runtime::CurrentOrNull();
        return rt ? rt->FindSystem<ParticleSimulation>() : nullptr;
    }

    void OnAnimate(float deltaSeconds) override {
        // Works on a copy, so a system created or destroyed during the pass can change systems_
        // without upsetting this loop.
        const std::vector<Ref<ParticleSystem>> systems = systems_;
        for (const Ref<ParticleSystem>& r : systems)
            if (ParticleSystem* p = r.Get(); p && p->IsActiveAndEnabled()) p->Simulate(deltaSeconds);
    }

    std::vector<Ref<ParticleSystem>> systems_;
};

// With children, f runs on exactly what GetComponentsInChildren returns; self gets no separate
// call.
template <typename F>
void ForEach(ParticleSystem& self, bool withChildren, F f) {
    if (!withChildren) return f(self);
    for (ParticleSystem* p : self.Object().GetComponentsInChildren<ParticleSystem>()) f(*p);
}

}  // namespace

ParticleSystem::ParticleSystem(ParticleSystemDesc desc)
    : looping(desc.looping),
      playOnCreate(desc.playOnCreate),
      startColor(desc.startColor),
      gravityModifier(std::isfinite(desc.gravityModifier) ? desc.gravityModifier : 0.0f),
      simulationSpace(desc.simulationSpace) {
    // The setters leave a field alone when they refuse a value, so a bad one keeps the default
    // from the header. The duration has to be set before the bursts, which are checked against
    // duration_.
    SetDuration(desc.duration);
    SetStartLifetime(desc.startLifetime);
    SetStartSpeed(desc.startSpeed);
    SetStartSize(desc.startSize);
    SetEmissionRate(desc.emissionRate);
    SetMaxParticles(desc.maxParticles);
    SetChecked(coneRadius_, desc.coneRadius, true, "cone radius");
    if (std::isfinite(desc.coneAngle) && desc.coneAngle >= 0.0f && desc.coneAngle <= 180.0f) {
        coneAngle_ = desc.coneAngle;
    } else {
        Log::Error("render", "particle cone angle " + std::to_string(desc.coneAngle) + " is not in 0..180; it is 25");
    }
    for (const ParticleBurst& b : desc.bursts) {
        if (!std::isfinite(b.time) || b.time < 0.0f || b.time > duration_ || b.count < 0) {
            Log::Error("render", "particle burst at " + std::to_string(b.time) + " s of " + std::to_string(b.count) +
                                     " is outside its cycle or negative; it is left out");
            continue;
        }
        bursts_.push_back(b);
    }
    Runtime& rt = Runtime::Current();
    // Seed 0 takes a draw from the runtime's source and so shifts what that source gives next.
    random_.Seed(desc.seed != 0 ? desc.seed : rt.random.NextU32());
    rt.System<ParticleSimulation>().systems_.emplace_back(*this);
    ComponentRegistry<ParticleSystem>::Add(*this);
}

ParticleSystem::~ParticleSystem() {
    ComponentRegistry<ParticleSystem>::Remove(*this);
    if (ParticleSimulation* sim = ParticleSimulation::Find())
        std::erase_if(sim->systems_, [&](const Ref<ParticleSystem>& r) { return r.Get() == this || r.IsEmpty(); });
}

bool ParticleSystem::SetChecked(float& field, float value, bool allowZero, const char* what) {
    // The finite test is needed for NaN, which would pass both comparisons. Zero is refused for
    // duration and lifetime but accepted for speed, size, rate and radius.
    if (!std::isfinite(value) || value < 0.0f || (!allowZero && value == 0.0f)) {
        Log::Error("render", std::string("particle ") + what + " " + std::to_string(value) + " is not " +
                                 (allowZero ? "0 or more" : "more than 0") + "; it stays " + std::to_string(field));
        return false;
    }
    field = value;
    return true;
}

void ParticleSystem::SetDuration(float seconds) { SetChecked(duration_, seconds, false, "duration"); }
void ParticleSystem::SetStartLifetime(float seconds) { SetChecked(startLifetime_, seconds, false, "lifetime"); }
void ParticleSystem::SetStartSpeed(float metresPerSecond) { SetChecked(startSpeed_, metresPerSecond, true, "speed"); }
void ParticleSystem::SetStartSize(float metres) { SetChecked(startSize_, metres, true, "size"); }
void ParticleSystem::SetEmissionRate(float perSecond) { SetChecked(emissionRate_, perSecond, true, "emission rate"); }

void ParticleSystem::SetMaxParticles(int count) {
    if (count < 0) {
        Log::Error("render", "particle maximum " + std::to_string(count) + " is negative; it stays " +
                                 std::to_string(maxParticles_));
        return;
    }
    maxParticles_ = count;
    // New particles are appended, so cutting the tail drops the youngest: with 1000 live and a
    // count of 200, the 200 oldest stay.
    if (particles_.size() > static_cast<std::size_t>(count)) particles_.resize(static_cast<std::size_t>(count));
}

// ---- Control ----

void ParticleSystem::Play(bool withChildren) {
    if (!IsActiveAndEnabled()) {
        Log::Info("render", "cannot play inactive or disabled particles \"" + Object().Path() + "\"");
        return;
    }
    ForEach(*this, withChildren, [](ParticleSystem& p) {
        // Inactive children are skipped silently; only the system Play was called on writes the
        // log line.
        if (!p.IsActiveAndEnabled() || p.state_ == State::Playing) return;
        // A paused system skips this reset and so resumes with its clock and fractional emission
        // intact.
        if (p.state_ == State::Stopped) {
            p.time_ = 0.0f;
            p.emissionDebt_ = 0.0;
            p.burstsAtStartDone_ = false;
        }
        p.state_ = State::Playing;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(*this, withChildren, [behavior](ParticleSystem& p) {
        p.state_ = State::Stopped;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) p.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(*this, withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(*this, withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

// A one-shot past its duration stops emitting but still counts as Playing until its last particle
// dies.
bool ParticleSystem::IsEmitting() const { return state_ == State::Playing && (looping || time_ < duration_); }

void ParticleSystem::OnEnable() {
    if (!playOnCreate) return;
    particles_.clear();
    // Forces Play to take its restart branch, so the cycle begins at 0.
    state_ = State::Stopped;
    Play(false);
}

void ParticleSystem::OnDisable() {
    // Hidden particles are gone, as they are on screen.
    state_ = State::Stopped;
    particles_.clear();
}

// ---- Simulation ----

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // Returns before any random draw, so a dropped particle does not advance the seed's sequence.
    if (particles_.size() >= static_cast<std::size_t>(maxParticles_)) return;
    // A direction inside the cone around +Z, evenly over its cap, and a start on the disc.
    const float cosMax = std::cos(coneAngle_ * kDegToRad);
    // Drawing the cosine evenly, not the angle, avoids crowding at the axis. At 25 degrees cosMax
    // is about 0.906, so a draw of 0.5 gives 0.953, about 17.6 degrees.
    const float cosTheta = 1.0f - random_.Value() * (1.0f - cosMax);
    // Rounding could push the difference just below 0, and its root would be NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random_.Value() * 6.2831853f;
    const Vec3 direction(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    // The root spreads starts evenly by area: a draw of 0.25 gives half the radius, which encloses
    // a quarter of the disc.
    const float r = coneRadius_ * std::sqrt(random_.Value());
    const float psi = random_.Value() * 6.2831853f;
    Particle p;
    p.position = Vec3(r * std::cos(psi), r * std::sin(psi), 0.0f);
    p.velocity = direction * startSpeed_;
    p.lifetime = startLifetime_;
    p.size = startSize_;
    p.color = startColor;
    // World particles are placed once, at birth, and later moves of the object leave them alone.
    // The velocity is only rotated, so the object's scale does not change the speed.
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = ObjectTransform();
        p.position = t.TransformPoint(p.position);
        p.velocity = t.Rotation() * p.velocity;
    }
    particles_.push_back(p);
}

// The start is normally excluded so that adjoining pieces never fire a burst twice: one at 0.5 s
// fires in 0..0.5 and not in 0.5..1. Only a cycle's first piece is inclusive, which lets a burst
// at 0 fire.
void ParticleSystem::EmitBursts(float from, float to, bool inclusive) {
    for (const ParticleBurst& b : bursts_)
        if ((inclusive ? b.time >= from : b.time > from) && b.time <= to) Emit(b.count);
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.position : ObjectTransform().TransformPoint(p.position);
}

void ParticleSystem::Simulate(float deltaSeconds) {
    if (state_ == State::Paused || !std::isfinite(deltaSeconds) || deltaSeconds <= 0.0f) return;

    Vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    // Gravity points down in the world, while local particles move in the object's axes, so it is
    // turned into them each frame.
    if (simulationSpace == ParticleSpace::Local) gravity = ObjectTransform().InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.age += deltaSeconds;
        p.velocity += gravity * deltaSeconds;
        p.position += p.velocity * deltaSeconds;
    }
    // Expired particles go before emission, which frees their places under maxParticles_.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // A stopped system gets this far, so its remaining particles still move and die.
    if (state_ != State::Playing) return;
    float remaining = deltaSeconds;
    // A frame may span a cycle's end; each piece emits within its own cycle.
    for (int guard = 0; remaining > 0.0f && guard < 1000 && IsEmitting(); ++guard) {
        // With a duration of 5, time_ at 4.9 and a frame of 0.3, the pieces are 0.1 and 0.2, and a
        // looping system ends at 0.2.
        const float step = std::min(remaining, duration_ - time_);
        // Carries fractions between frames: at 10 per second and 0.016 s steps the debt grows by
        // 0.16, and the seventh step reaches 1.12, emits one and keeps 0.12.
        emissionDebt_ += static_cast<double>(emissionRate_) * step;
        // The small addition lets a sum that rounding left just under a whole number count as
        // whole; the max below then keeps the debt from going negative.
        const double whole = std::floor(emissionDebt_ + 1e-6);
        emissionDebt_ = std::max(0.0, emissionDebt_ - whole);
        Emit(static_cast<int>(whole));
        EmitBursts(time_, time_ + step, !burstsAtStartDone_);
        burstsAtStartDone_ = true;
        time_ += step;
        remaining -= step;
        if (time_ >= duration_) {
            if (!looping) {
                time_ = duration_;
                break;
            }
            time_ = 0.0f;
            // Makes the next cycle's first piece inclusive again, so bursts at 0 repeat.
            burstsAtStartDone_ = false;
        }
    }
    // A one-shot effect ends by itself once its cycle is over and its particles are gone.
    if (!looping && time_ >= duration_ && particles_.empty()) state_ = State::Stopped;
}

}  // namespace engine
