// Particle emission, bursts and the per-frame simulation.
#include "platform/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

// Runs a CPU particle simulation. Play restarts the cycle, and Update passes the frame time to
// Step, which ages, moves and removes the live particles before EmitDue works out what the elapsed
// stretch of the cycle owes in bursts and by rate. That goes through Emit, which enforces the cap,
// to Spawn, which draws the start values. _emitting governs new particles only; live ones keep
// moving after a plain Stop.
constexpr float Gravity = 9.81f;
constexpr float TwoPi = 6.283185307179586f;
// A cycle shorter than this would make a long frame loop for ever.
constexpr float ShortestCycle = 0.01f;

}  // namespace

void ParticleSystem::EmissionModule::SetBurstCount(int index, int count) {
    if (index < 0 || index >= static_cast<int>(Bursts.size())) {
        PlatformLog::Write(LogLevel::Warning, "ParticleSystem: no burst " + std::to_string(index) +
                                                  " to set (" + std::to_string(Bursts.size()) +
                                                  " bursts); ignored");
        return;
    }
    Bursts[static_cast<size_t>(index)].Count = std::max(0, count);
}

namespace {

template <class Fn>
void ForEachSystem(ParticleSystem& self, bool withChildren, Fn&& fn) {
    fn(self);
    if (!withChildren) return;
    for (ParticleSystem* child : self.gameObject().GetComponentsInChildren<ParticleSystem>()) {
        if (child != &self) fn(*child);
    }
}

}  // namespace

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& ps) {
        if (ps._playing && ps._emitting) return;
        // A fixed seed makes a fresh start replay the same random sequence; with seed 0 the
        // generator simply runs on.
        if (ps.RandomSeed != 0) {
            ps._random.seed(ps.RandomSeed);
            ps._seeded = true;
        }
        ps._playing = true;
        ps._emitting = true;
        ps._time = 0.f;
        ps._rateCarry = 0.f;
        ps._burstsFired.assign(ps.Emission.Bursts.size(), 0);
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForEachSystem(*this, withChildren, [behavior](ParticleSystem& ps) {
        ps._playing = false;
        ps._emitting = false;
        if (behavior == StopBehavior::StopEmittingAndClear) ps._particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(*this, withChildren, [](ParticleSystem& ps) { ps._particles.clear(); });
}

void ParticleSystem::Emit(int count) {
    // With 1000 allowed and 990 alive, Emit(30) spawns 10. The floor of 0 covers a MaxParticles
    // lowered below the live count.
    const int room = std::max(0, Main.MaxParticles - ParticleCount());
    for (int i = std::min(count, room); i > 0; --i) Spawn();
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
    if (!ColorOverLifetime.Enabled) return particle.StartColor;
    const float t = Mathf::Clamp01(particle.Age / particle.Lifetime);
    return particle.StartColor * glm::mix(Colors::White, ColorOverLifetime.EndColor, t);
}

void ParticleSystem::OnEnable() {
    if (Main.PlayOnAwake) Play(false);  // the children receive their own OnEnable
}

void ParticleSystem::OnDisable() {
    Stop(false, StopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Update() {
    Step(GetWorld().DeltaTime());
}

void ParticleSystem::Step(float dt) {
    if (!(dt > 0.f)) return;

    // Age and move; the dead leave, keeping the others in birth order.
    Vector3 gravity(0.f, -Gravity * Main.GravityModifier, 0.f);
    // Gravity points down the world's y, but local particles keep their velocity in object space,
    // so the vector is turned into that space.
    if (Main.Space == SimulationSpace::Local && Main.GravityModifier != 0.f) {
        gravity = transform().InverseTransformDirection(gravity);
    }
    for (Particle& p : _particles) {
        p.Age += dt;
        p.Velocity += gravity * dt;
        p.Position += p.Velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });

    if (_emitting) {
        const float duration = std::max(Main.Duration, ShortestCycle);
        float from = _time;
        float to = _time + dt;
        // One step may cross several cycle ends. With Duration 1, _time 0.9 and dt 0.3, EmitDue
        // gets 0.9 to 1, the burst counters are cleared, then it gets 0 to 0.2, and _time becomes
        // 0.2.
        while (true) {
            const bool cycleEnds = to >= duration;
            EmitDue(from, cycleEnds ? duration : to);
            if (!cycleEnds) {
                _time = to;
                break;
            }
            if (!Main.Looping) {
                _time = duration;
                _emitting = false;
                break;
            }
            from = 0.f;
            to -= duration;
            std::fill(_burstsFired.begin(), _burstsFired.end(), 0);
        }
    }
    if (_playing && !_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::EmitDue(float from, float to) {
    if (!Emission.Enabled) return;
    // Must match the clamp in Step, which passes exactly this value as `to` when a cycle ends.
    const float duration = std::max(Main.Duration, ShortestCycle);
    const bool cycleEnds = to >= duration;
    // Bursts added while playing start counting now.
    if (_burstsFired.size() != Emission.Bursts.size())
        _burstsFired.resize(Emission.Bursts.size(), 0);
    for (size_t b = 0; b < Emission.Bursts.size(); ++b) {
        const Burst& burst = Emission.Bursts[b];
        const float interval = std::max(burst.Interval, 0.f);
        while (_burstsFired[b] < std::max(burst.Cycles, 1)) {
            const float at = burst.Time + interval * static_cast<float>(_burstsFired[b]);
            // A burst at exactly `to` waits for the next step, except at the cycle's end, where no
            // later step would fire it. With Time 0.5, Cycles 3 and Interval 0.2 the repeats fall
            // at 0.5, 0.7 and 0.9; a first step reaching 0.8 fires two.
            if (at > duration || !(at < to || (cycleEnds && at <= to))) break;
            ++_burstsFired[b];
            Emit(burst.Count);
        }
    }
    if (Emission.RateOverTime > 0.f && to > from) {
        // The fraction is carried over, or a low rate would spawn nothing: at 10 per second and
        // steps of 0.016 the seventh step reaches 1.12, spawns one and keeps 0.12.
        const float owed = Emission.RateOverTime * (to - from) + _rateCarry;
        const float whole = std::floor(owed);
        _rateCarry = owed - whole;
        Emit(static_cast<int>(whole));
    }
}

// Returns a value from 0 up to but not including 1: the top 24 bits of a draw, which a float holds
// exactly, scaled by 2^-24.
float ParticleSystem::Random01() {
    if (!_seeded) Seed();
    // The generator's output is fixed by the standard; distributions are not, so map by hand.
    return static_cast<float>(_random() >> 8) * (1.f / 16777216.f);
}

void ParticleSystem::Seed() {
    // The product wraps modulo 2^32, and the odd factor keeps different ids on different seeds.
    // Adding 1 stops id 0 from giving seed 0.
    const uint32_t seed =
        RandomSeed != 0 ? RandomSeed : 0x9E3779B9u * static_cast<uint32_t>(InstanceId() + 1);
    _random.seed(seed);
    _seeded = true;
}

// Does not check the cap; Emit does. The order of the draws is part of what a seed reproduces, so
// reordering them changes seeded effects. pick draws a number even when Min equals Max.
void ParticleSystem::Spawn() {
    auto pick = [this](const MinMax& range) {
        return range.Min + (range.Max - range.Min) * Random01();
    };

    Vector3 position(0.f);
    Vector3 direction(0.f, 0.f, 1.f);
    if (Shape.Enabled) {
        if (Shape.Shape == ShapeModule::Type::Sphere) {
            const float z = Random01() * 2.f - 1.f;
            const float phi = Random01() * TwoPi;
            const float ring = std::sqrt(std::max(0.f, 1.f - z * z));
            direction = Vector3(ring * std::cos(phi), ring * std::sin(phi), z);
            // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, which
            // encloses an eighth of the ball.
            position = direction * (Shape.Radius * std::cbrt(Random01()));
        } else {
            // Cone along +z: a point on the base disc, leaning outwards the more the further out.
            const float radial = std::sqrt(Random01());
            const float phi = Random01() * TwoPi;
            const Vector2 around(std::cos(phi), std::sin(phi));
            // radial is the root of a uniform draw, which spreads points evenly over the disc's
            // area. At radial 0.5 and Angle 25 the particle leans 12.5 degrees.
            position = Vector3(around * (radial * Shape.Radius), 0.f);
            const float lean = Mathf::Clamp(Shape.Angle, 0.f, 90.f) * Mathf::Deg2Rad * radial;
            direction = Vector3(around * std::sin(lean), std::cos(lean));
        }
    }

    Particle p;
    p.Lifetime = std::max(pick(Main.StartLifetime), 1e-4f);
    p.Size = pick(Main.StartSize);
    p.StartColor = Main.StartColor;
    p.Velocity = direction * pick(Main.StartSpeed);
    p.Position = position;
    // World particles are converted once, at birth, so moving the emitter later leaves them where
    // they are.
    if (Main.Space == SimulationSpace::World) {
        const Transform& t = transform();
        p.Position = t.TransformPoint(position);
        p.Velocity = t.TransformDirection(p.Velocity);
    }
    _particles.push_back(p);
}
