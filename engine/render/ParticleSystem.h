#pragma once
// Camera-facing particles emitted from a shape, with start values, gravity and colour and size over
// their lifetime. Simulation runs every frame after LateUpdate, in every run mode (headless too);
// only drawing needs GL.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/render/ColorGradient.h"
#include "engine/render/Renderer.h"
#include "engine/render/WidthCurve.h"

namespace eng {

class Mesh;

/// A value picked uniformly between min and max for each particle (equal: a constant).
struct MinMaxFloat {
    float min = 0.0f, max = 0.0f;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
    void Reflect(FieldVisitor& v) {
        v.Field("min", min);
        v.Field("max", max);
    }
};

struct ParticleBurst {
    float time = 0.0f;  ///< seconds into the cycle
    int count = 10;
    int cycles = 1;     ///< 0 repeats for as long as the system emits
    float interval = 0.1f;
    void Reflect(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("count", count);
        v.Field("cycles", cycles);
        v.Field("interval", interval);
    }
};

enum class ParticleShape : uint8_t { Sphere, Hemisphere, Cone, Box };
enum class ParticleSimulationSpace : uint8_t { Local, World };
enum class ParticleStopBehavior : uint8_t { StopEmitting, StopEmittingAndClear };

struct ParticleMainModule {
    float duration = 5.0f;  ///< seconds of one cycle
    bool looping = true;
    bool prewarm = false;   ///< a looping system starts as if it had run one cycle
    float startDelay = 0.0f;
    MinMaxFloat startLifetime{5.0f};
    MinMaxFloat startSpeed{5.0f};
    MinMaxFloat startSize{1.0f};
    MinMaxFloat startRotation{0.0f};  ///< degrees
    Color startColor = Color::white();
    Color startColor2 = Color::white();  ///< each particle picks a colour between the two
    float gravityModifier = 0.0f;         ///< times 9.81 m/s^2 downwards
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool playOnAwake = true;  ///< plays from the start each time the object becomes active
    int maxParticles = 1000;
    void Reflect(FieldVisitor& v);
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  ///< particles per second while emitting
    std::vector<ParticleBurst> bursts;
    void Reflect(FieldVisitor& v);
};

/// Where particles start and which way they fly, in the object's local space.
struct ParticleShapeModule {
    bool enabled = true;  ///< off: from the origin, straight along +y
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1.0f;
    float angle = 25.0f;  ///< cone half angle in degrees, opening along +y
    Vector3 boxSize{1, 1, 1};
    void Reflect(FieldVisitor& v);
};

struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    ColorGradient color;  ///< multiplies the start colour
    void Reflect(FieldVisitor& v);
};

struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    WidthCurve size;  ///< multiplies the start size
    void Reflect(FieldVisitor& v);
};

/// One particle emitted by hand (impact bursts): where, how fast, what colour and size.
struct ParticleEmitParams {
    Vector3 position;               ///< world space (local systems convert it)
    Vector3 velocity;               ///< world space, metres per second
    Color color = Color::white();
    float size = 0.25f;             ///< edge length in metres (times the object's scale, as for any particle)
    float lifetime = -1.0f;         ///< seconds; <= 0 draws one from the main module's start lifetime
    float velocitySpread = 0.0f;    ///< each particle adds a random velocity of up to this many m/s
};

struct Particle {
    Vector3 position;  ///< in the simulation space
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    float rotation = 0.0f;  ///< degrees around the view axis
    Color startColor = Color::white();
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // --- control
    /// Starts from the beginning when stopped, resumes when paused.
    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause();
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles now, whether playing or not (at most up to the system's limit).
    void Emit(int count);
    /// Emits `count` particles with the given start values, whether playing or not (up to the
    /// main module's particle cap).
    void Emit(const ParticleEmitParams& params, int count = 1);
    /// The most particles one system holds, whatever its maxParticles says.
    static constexpr int MAX_PARTICLES = 100000;
    /// The most particles per second rateOverTime can ask for.
    static constexpr float MAX_RATE = 100000.0f;
    /// maxParticles within [0, MAX_PARTICLES].
    int ParticleLimit() const;
    /// Advances the system by `seconds` (what the engine does every frame).
    void Simulate(float seconds);
    bool IsPlaying() const { return m_state == State::Playing; }
    bool IsPaused() const { return m_state == State::Paused; }
    bool IsStopped() const { return m_state == State::Stopped; }
    bool IsEmitting() const;
    /// Playing, or particles still alive.
    bool IsAlive() const { return IsPlaying() || !m_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    /// Seconds into the current cycle.
    float Time() const { return m_time; }
    /// Live particles (in the simulation space). Transient.
    const std::vector<Particle>& Particles() const { return m_particles; }

    ParticleMainModule& Main() { return m_main; }
    ParticleEmissionModule& Emission() { return m_emission; }
    ParticleShapeModule& Shape() { return m_shape; }
    ParticleColorOverLifetimeModule& ColorOverLifetime() { return m_colorOverLifetime; }
    ParticleSizeOverLifetimeModule& SizeOverLifetime() { return m_sizeOverLifetime; }

    /// Systems on active objects with the component enabled. Transient.
    static const std::vector<ParticleSystem*>& ActiveSystems() { return s_systems; }
    /// Advances every active system (render system, after LateUpdate).
    static void SimulateAll(float deltaTime);

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    bool ComputeWorldBounds(Bounds& out) override;
    void AddDrawItems(RenderContext& ctx, bool visible, bool caster) override;
    eng::Material* FallbackMaterial() const override;

private:
    enum class State : uint8_t { Stopped, Playing, Paused };
    float Rand();
    float Range(MinMaxFloat v) { return v.min + (v.max - v.min) * Rand(); }
    void EmitOne();
    void Step(float dt);
    void Restart();
    float WorldScale() const;

    ParticleMainModule m_main;
    ParticleEmissionModule m_emission;
    ParticleShapeModule m_shape;
    ParticleColorOverLifetimeModule m_colorOverLifetime;
    ParticleSizeOverLifetimeModule m_sizeOverLifetime;
    State m_state = State::Stopped;
    std::vector<Particle> m_particles;
    float m_time = 0.0f;
    float m_delayLeft = 0.0f;
    float m_emitCarry = 0.0f;
    bool m_cycleOver = false;
    std::vector<int> m_burstsDone;
    uint32_t m_rng = 1;
    uint32_t m_plays = 0;
    int m_systemIndex = -1;
    static inline std::vector<ParticleSystem*> s_systems;
};

}  // namespace eng

ZD_ENUM(eng::ParticleShape, Sphere, Hemisphere, Cone, Box)
ZD_ENUM(eng::ParticleSimulationSpace, Local, World)
