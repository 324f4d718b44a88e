// Particle effects simulated on the CPU: a main module (start values, duration, looping),
// emission (rate and bursts), an emitter shape and a fade over each particle's life. The
// backend draws each particle as a camera-facing quad of its size and colour.
//
// Lifecycle: with PlayOnAwake (the default) the system plays whenever its object becomes
// active, from time 0, so deactivating and reactivating an effect restarts its bursts; it
// stops and clears when deactivated. Each frame's Update advances it by the frame time.
// Randomness comes from the system's own generator, seeded from RandomSeed (0: from the
// component's instance id), so a run is reproducible and effects never disturb the game's
// random source.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/Math.h"
#include "platform/Renderer.h"

class ParticleSystem : public Renderer {
public:
    enum class SimulationSpace { Local, World };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    // A value picked uniformly between Min and Max for each particle; one number sets both.
    struct MinMax {
        float Min = 1.f;
        float Max = 1.f;
        MinMax() = default;
        MinMax(float value) : Min(value), Max(value) {}  // NOLINT: a constant converts freely
        MinMax(float min, float max) : Min(min), Max(max) {}
    };

    struct MainModule {
        float Duration = 5.f;  // seconds of one emission cycle
        bool Looping = true;
        bool PlayOnAwake = true;
        MinMax StartLifetime{5.f};
        MinMax StartSpeed{5.f};
        MinMax StartSize{1.f};
        Color StartColor = Colors::White;
        float GravityModifier = 0.f;  // times 9.81 units/s² downwards (world -y)
        SimulationSpace Space = SimulationSpace::Local;
        int MaxParticles = 1000;
    };

    struct Burst {
        float Time = 0.f;  // seconds into the cycle
        int Count = 30;
        int Cycles = 1;          // how many times it fires in a cycle
        float Interval = 0.01f;  // seconds between those repeats
    };

    struct EmissionModule {
        bool Enabled = true;
        float RateOverTime = 10.f;  // particles per second while emitting
        std::vector<Burst> Bursts;

        // Changes the count of burst `index`; an index with no burst is logged and ignored.
        // The money effect sets its first burst's count before each play.
        void SetBurstCount(int index, int count);
    };

    struct ShapeModule {
        enum class Type { Cone, Sphere };
        bool Enabled = true;
        Type Shape = Type::Cone;
        float Angle = 25.f;  // cone: degrees between +z and the widest direction
        float Radius = 1.f;  // cone: base disc radius; sphere: radius
    };

    // Each particle's colour is its start colour times a colour that runs from white at birth
    // to EndColor at death (by default only the alpha falls, to 0).
    struct ColorOverLifetimeModule {
        bool Enabled = true;
        Color EndColor{1.f, 1.f, 1.f, 0.f};
    };

    struct Particle {
        Vector3 Position{0.f};  // in the simulation space
        Vector3 Velocity{0.f};
        Color StartColor = Colors::White;
        float Size = 1.f;
        float Age = 0.f;
        float Lifetime = 1.f;
    };

    // --- settings (plain data, set by templates and game code) ---
    MainModule Main;
    EmissionModule Emission;
    ShapeModule Shape;
    ColorOverLifetimeModule ColorOverLifetime;
    uint32_t RandomSeed = 0;

    ParticleSystem() : Renderer(Kind::Particles) {}

    // Starts emitting from the start of a cycle. A system still emitting carries on; one whose
    // cycle has ended starts a new one while its live particles stay (a quick second purchase
    // still shows its money). With `withChildren` the particle systems of the children play
    // too (so do the others below).
    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives unless cleared.
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Spawns `count` particles now (capped by MaxParticles), playing or not.
    void Emit(int count);

    // Playing: started and not stopped; a system that does not loop stays playing until its
    // duration has passed and its last particle died.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    // Playing, or with particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    float PlaybackTime() const { return _time; }

    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    std::span<const Particle> Particles() const { return _particles; }
    // The colour a particle is drawn with now (start colour and the fade over its life).
    Color ColorOf(const Particle& particle) const;

    // Advances the simulation by `dt` seconds: ages and moves the particles, removes the
    // dead, emits. Update calls it with the frame time.
    void Step(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Spawn();
    float Random01();
    void Seed();
    void EmitDue(float from, float to);

    std::vector<Particle> _particles;
    std::vector<int> _burstsFired;  // per burst, repeats fired in the current cycle
    std::mt19937 _random;
    bool _seeded = false;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0.f;       // seconds into the current cycle
    float _rateCarry = 0.f;  // fraction of a particle owed by the rate
};
