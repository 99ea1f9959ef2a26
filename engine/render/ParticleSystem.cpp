/*
 * Simulates particle effects on the CPU and turns the live particles into instances to draw.
 * SimulateAll runs the systems that OnEnable put in a shared list; Step first ages and moves a
 * system's particles, then advances its emission clock and spawns new ones through Emit and
 * EmitOne. Positions and velocities are stored in the simulation space, local or world, so
 * emitting, gravity, bounds and drawing each convert where needed. Play, Pause and Stop only
 * change the state that Step reads, apart from the restart, prewarm and clearing they may bring.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {
namespace {

constexpr float GRAVITY = 9.81f;
constexpr float MAX_STEP = 0.1f;  // long frames and prewarm advance in steps no longer than this

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // Zero is replaced because the xorshift generator in Rand would stay at zero for ever.
    return x ? x : 1u;
}

}  // namespace

void ParticleMainModule::Reflect(FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("prewarm", prewarm);
    v.Field("startDelay", startDelay);
    v.Field("startLifetime", startLifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("startRotation", startRotation);
    v.Field("startColor", startColor);
    v.Field("startColor2", startColor2);
    v.Field("gravityModifier", gravityModifier);
    v.Field("simulationSpace", simulationSpace);
    v.Field("playOnAwake", playOnAwake);
    v.Field("maxParticles", maxParticles);
}

void ParticleEmissionModule::Reflect(FieldVisitor& v) {
    v.Field("enabled", enabled);
    v.Field("rateOverTime", rateOverTime);
    v.Field("bursts", bursts);
}

void ParticleShapeModule::Reflect(FieldVisitor& v) {
    v.Field("enabled", enabled);
    v.Field("shape", shape);
    v.Field("radius", radius);
    v.Field("angle", angle);
    v.Field("boxSize", boxSize);
}

void ParticleColorOverLifetimeModule::Reflect(FieldVisitor& v) {
    v.Field("enabled", enabled);
    v.Field("color", color);
}

void ParticleSizeOverLifetimeModule::Reflect(FieldVisitor& v) {
    v.Field("enabled", enabled);
    v.Field("size", size);
}

ParticleSystem::ParticleSystem() { SetShadowCasting(ShadowCastingMode::Off); }

ParticleSystem::~ParticleSystem() {
    // A system still registered must leave s_systems before it dies, or the list would keep a
    // dangling pointer. The qualified name states which override runs; inside a destructor no
    // further derived one would.
    if (m_systemIndex >= 0) ParticleSystem::OnDisable();
}

eng::Material* ParticleSystem::FallbackMaterial() const { return eng::Material::DefaultParticle(); }

float ParticleSystem::Rand() {
    // xorshift32: each system has its own stream so effects never disturb the game's random sequence.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The top 24 bits divided by 2^24 fit a float exactly, so the result lies in 0 (included) to 1
    // (excluded).
    return float(m_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Restart() {
    m_time = 0.0f;
    m_delayLeft = std::max(m_main.startDelay, 0.0f);
    m_emitCarry = 0.0f;
    m_cycleOver = false;
    // One counter per burst; Step stops at the shorter of the two lists, so a burst added during
    // play waits until the counters are next resized.
    m_burstsDone.assign(m_emission.bursts.size(), 0);
    // The play count is part of the seed, so a replay of the same system draws a different
    // sequence.
    m_rng = Hash(uint32_t(GetInstanceID()) * 2654435761u + ++m_plays);
}

void ParticleSystem::Play() {
    // A one-shot system stays Playing until its last particle dies, so Play does nothing during
    // that time unless Stop is called first.
    if (m_state == State::Playing) return;
    if (m_state == State::Paused) {
        m_state = State::Playing;
        return;
    }
    Restart();
    m_state = State::Playing;
    // The state is already Playing here because Step emits only in that state. Prewarm skips the
    // start delay and runs one whole duration at once, so a looping effect appears already filled.
    if (m_main.prewarm && m_main.looping) {
        m_delayLeft = 0.0f;
        Simulate(std::max(m_main.duration, 0.0f));
    }
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    m_state = State::Stopped;
    // Without the clear, live particles are kept: Step goes on ageing and moving them while the
    // state is Stopped, and just emits no more.
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Pause() {
    if (m_state == State::Playing) m_state = State::Paused;
}

void ParticleSystem::Clear() { m_particles.clear(); }

// False during the start delay, and also once a one-shot cycle is over, though the state is still
// Playing while particles remain.
bool ParticleSystem::IsEmitting() const { return m_state == State::Playing && !m_cycleOver && m_delayLeft <= 0.0f; }

// A negative maximum becomes 0, which blocks emission. Lowering the limit removes no live
// particles, so their number can exceed it for a while.
int ParticleSystem::ParticleLimit() const { return std::clamp(m_main.maxParticles, 0, MAX_PARTICLES); }

void ParticleSystem::Emit(int count) {
    const int limit = ParticleLimit();
    for (int i = 0; i < count && int(m_particles.size()) < limit; ++i) EmitOne();
}

void ParticleSystem::Emit(const ParticleEmitParams& params, int count) {
    const bool local = m_main.simulationSpace == ParticleSimulationSpace::Local;
    const Transform* t = GetTransform();
    const int limit = ParticleLimit();
    for (int i = 0; i < count && int(m_particles.size()) < limit; ++i) {
        Particle p;
        // A lifetime that is zero, negative, infinite or NaN falls back to the system's own range.
        p.lifetime = params.lifetime > 0.0f && std::isfinite(params.lifetime) ? params.lifetime
                                                                               : std::max(Range(m_main.startLifetime), 0.001f);
        p.startSize = params.size;
        p.rotation = Range(m_main.startRotation);
        p.startColor = params.color;
        Vector3 v = params.velocity;
        if (params.velocitySpread > 0.0f) {
            Vector3 d;
            // Points are drawn in a cube and those outside the unit ball rejected, which spreads
            // the offsets evenly through the ball instead of favouring the cube's corners.
            do {
                d = Vector3(Rand() * 2 - 1, Rand() * 2 - 1, Rand() * 2 - 1);
            } while (d.SqrMagnitude() > 1.0f);
            v += d * params.velocitySpread;
        }
        // The parameters are given in world space; a local system stores them relative to its
        // transform.
        p.position = local ? t->InverseTransformPoint(params.position) : params.position;
        p.velocity = local ? t->InverseTransformDirection(v) : v;
        m_particles.push_back(p);
    }
}

// Adds one particle without looking at the limit; the caller checks it, as Emit(int) does. With
// the shape disabled the particle starts at the origin and heads along +Y.
void ParticleSystem::EmitOne() {
    Vector3 pos, dir(0, 1, 0);
    const ParticleShapeModule& s = m_shape;
    if (s.enabled) {
        switch (s.shape) {
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere: {
                Vector3 d;
                // Points very close to the centre are rejected too, since they have no usable
                // direction to normalise.
                do {
                    d = Vector3(Rand() * 2 - 1, Rand() * 2 - 1, Rand() * 2 - 1);
                } while (d.SqrMagnitude() > 1.0f || d.SqrMagnitude() < 1e-6f);
                // Folding the lower half upwards keeps the distribution even without drawing
                // again.
                if (s.shape == ParticleShape::Hemisphere) d.y = std::fabs(d.y);
                pos = d * s.radius;
                dir = d.Normalized();
                break;
            }
            case ParticleShape::Cone: {
                float a = Rand() * 2.0f * Mathf::PI;
                // The square root spreads particles evenly over the disc's area; a plain random
                // radius would crowd the centre. A draw of 0.25 gives r = 0.5, and with an angle
                // of 30 degrees a tilt of 15. With no radius, the tilt gets a random draw of its
                // own.
                float r = std::sqrt(Rand());
                Vector3 radial(std::cos(a), 0, std::sin(a));
                pos = radial * (r * s.radius);
                // Particles further out on the base tilt further out, up to the cone's angle.
                float tilt = std::clamp(s.angle, 0.0f, 89.0f) * Mathf::Deg2Rad * (s.radius > 0.0f ? r : Rand());
                dir = (Vector3(0, 1, 0) * std::cos(tilt) + radial * std::sin(tilt)).Normalized();
                break;
            }
            case ParticleShape::Box:
                pos = Vector3((Rand() - 0.5f) * s.boxSize.x, (Rand() - 0.5f) * s.boxSize.y, (Rand() - 0.5f) * s.boxSize.z);
                dir = Vector3(0, 1, 0);
                break;
        }
    }
    Particle p;
    // The minimum keeps the lifetime above zero, because AddDrawItems divides the age by it.
    p.lifetime = std::max(Range(m_main.startLifetime), 0.001f);
    p.startSize = Range(m_main.startSize);
    p.rotation = Range(m_main.startRotation);
    p.startColor = Color::Lerp(m_main.startColor, m_main.startColor2, Rand());
    p.velocity = dir * Range(m_main.startSpeed);
    p.position = pos;
    // Shape positions and directions are built in local space, so only a world-space system
    // converts them.
    if (m_main.simulationSpace == ParticleSimulationSpace::World) {
        const Transform* t = GetTransform();
        p.position = t->TransformPoint(pos);
        p.velocity = t->TransformDirection(p.velocity);
    }
    m_particles.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    while (seconds > 0.0f) {
        // A frame of 0.25 s runs as steps of 0.1, 0.1 and about 0.05.
        float dt = std::min(seconds, MAX_STEP);
        Step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::Step(float dt) {
    if (m_state == State::Paused || dt <= 0.0f) return;
    Vector3 gravity(0, -GRAVITY * m_main.gravityModifier, 0);
    // Gravity is turned into the local frame so that particles still fall towards world down when
    // the object is rotated.
    if (m_main.simulationSpace == ParticleSimulationSpace::Local) gravity = GetTransform()->InverseTransformDirection(gravity);
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and `i` stays put, so the moved one is handled next.
            // This changes the order of the array, which carries no meaning.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        // The velocity is updated before the position, so the new velocity already moves the
        // particle in this step.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    // Particles have moved by now whatever the state; only emission needs Playing.
    if (m_state != State::Playing) return;
    if (m_delayLeft > 0.0f) {
        m_delayLeft -= dt;
        if (m_delayLeft > 0.0f) return;
        // Time left after the delay goes to emission: with 0.04 s of delay and a step of 0.1 s,
        // emission gets 0.06 s.
        dt = -m_delayLeft;
        m_delayLeft = 0.0f;
    }
    const float duration = std::max(m_main.duration, 0.01f);
    float remaining = dt;
    // Splits the step at the end of a cycle, so a looping system spends the rest of it in the next
    // cycle. The minimum duration of 0.01 bounds the number of rounds.
    while (remaining > 0.0f && !m_cycleOver) {
        float step = std::min(remaining, duration - m_time);
        if (m_emission.enabled) {
            // Content may ask for any rate (even inf or NaN): clamp it, and never carry more than
            // the system has room for, so the count always fits an int.
            const float rate = m_emission.rateOverTime;
            // Fractions carry over: at a rate of 25 and steps of 0.1 s, the first step emits 2 and
            // keeps 0.5, the second emits 3. A NaN rate fails the comparison and counts as 0.
            m_emitCarry += (rate > 0.0f ? std::min(rate, MAX_RATE) : 0.0f) * step;
            if (!(m_emitCarry >= 0.0f)) m_emitCarry = 0.0f;
            const float room = float(std::max(ParticleLimit() - int(m_particles.size()), 0));
            if (m_emitCarry > room + 1.0f) m_emitCarry = room + 1.0f;
            int n = int(m_emitCarry);
            m_emitCarry -= float(n);
            Emit(n);
            for (size_t b = 0; b < m_emission.bursts.size() && b < m_burstsDone.size(); ++b) {
                const ParticleBurst& burst = m_emission.bursts[b];
                // Catches up on the repeats due by the end of this step. With time 0.5, interval
                // 0.25, 3 cycles and a duration of 1, it fires at 0.5 and 0.75; the third falls on
                // the duration and is dropped. A cycle count of 0 or less sets no limit, and the
                // minimum interval keeps `at` moving forward.
                for (;;) {
                    int done = m_burstsDone[b];
                    if (burst.cycles > 0 && done >= burst.cycles) break;
                    float at = burst.time + float(done) * std::max(burst.interval, 0.0001f);
                    if (at >= duration || at > m_time + step) break;
                    Emit(burst.count);
                    ++m_burstsDone[b];
                }
            }
        }
        m_time += step;
        remaining -= step;
        // The tolerance ends the cycle even if rounding leaves the clock just short of the
        // duration.
        if (m_time >= duration - 1e-6f) {
            if (m_main.looping) {
                m_time = 0.0f;
                // Bursts fire again in each loop, while the fractional emission carry is kept
                // across the boundary.
                m_burstsDone.assign(m_emission.bursts.size(), 0);
            } else {
                m_time = duration;
                m_cycleOver = true;
            }
        }
    }
    // A one-shot effect becomes Stopped only when its last particle is gone, after which Play
    // starts it afresh.
    if (m_cycleOver && m_particles.empty()) m_state = State::Stopped;
}

void ParticleSystem::SimulateAll(float deltaTime) {
    // Copy: a system may disable itself or others while stepping (none do today, but stay safe).
    // (kept between frames: a frame allocates nothing)
    static std::vector<ParticleSystem*> systems;
    systems.assign(s_systems.begin(), s_systems.end());
    for (ParticleSystem* ps : systems)
        if (ps->m_systemIndex >= 0) ps->Simulate(deltaTime);
}

float ParticleSystem::WorldScale() const {
    Vector3 s = GetTransform()->LossyScale();
    // Particles have a single size, so a non-uniform scale is reduced to its largest axis: (2, 1,
    // -3) gives 3.
    return std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
}

bool ParticleSystem::ComputeWorldBounds(Bounds& out) {
    if (m_particles.empty()) return false;
    const bool local = m_main.simulationSpace == ParticleSimulationSpace::Local;
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    // The inverted infinite box lets the first particle set both corners; the early return on an
    // empty list keeps it from leaking out.
    Vector3 mn(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity), mx = -mn;
    float biggest = 0.0f;
    for (const Particle& p : m_particles) {
        Vector3 w = local ? m.MultiplyPoint3x4(p.position) : p.position;
        mn = Vector3::Min(mn, w);
        mx = Vector3::Max(mx, w);
        biggest = std::max(biggest, std::fabs(p.startSize));
    }
    float sizeScale = 1.0f;
    if (m_sizeOverLifetime.enabled)
        for (const CurveKey& k : m_sizeOverLifetime.size.Keys()) sizeScale = std::max(sizeScale, k.value);
    out = Bounds::FromMinMax(mn, mx);
    // The box so far holds only particle centres, so it grows by the largest size. A size of 0.5,
    // a peak key of 2 and a scale of 1 give 1.5.
    out.Expand(biggest * sizeScale * WorldScale() * 1.5f);
    return true;
}

void ParticleSystem::AddDrawItems(RenderContext& ctx, bool visible, bool caster) {
    (void)caster;
    if (!visible || m_particles.empty()) return;
    // Every system of the same material shares one instanced draw; the render system sorts them
    // all back to front together.
    ParticleBucket& bucket = ctx.ParticlesOf(DrawMaterial(0));
    const bool local = m_main.simulationSpace == ParticleSimulationSpace::Local;
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    const float scale = WorldScale();
    const Vector3 cam = ctx.view->position;
    for (const Particle& p : m_particles) {
        // Stays below 1, since Step removes a particle once its age reaches its lifetime.
        const float t = p.age / p.lifetime;
        float size = p.startSize * scale;
        if (m_sizeOverLifetime.enabled) size *= m_sizeOverLifetime.size.Evaluate(t);
        Color c = p.startColor;
        if (m_colorOverLifetime.enabled) c = c * m_colorOverLifetime.color.Evaluate(t);
        const Vector3 w = local ? m.MultiplyPoint3x4(p.position) : p.position;
        ParticleInstance inst;
        inst.center[0] = w.x;
        inst.center[1] = w.y;
        inst.center[2] = w.z;
        inst.size = size;
        inst.rotation = p.rotation * Mathf::Deg2Rad;
        inst.color = Color32::From(c);
        bucket.items.push_back(inst);
        // Pushed in step with `items`, so the same index means the same particle in both. Squared
        // distances give the same order as real ones without a square root.
        bucket.distances.push_back((w - cam).SqrMagnitude());
    }
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // The index check prevents a second entry in the list.
    if (m_systemIndex < 0) {
        m_systemIndex = int(s_systems.size());
        s_systems.push_back(this);
    }
    if (m_main.playOnAwake) {
        Clear();
        // Play would return early on a Playing system and merely resume a Paused one, so the state
        // is reset first.
        m_state = State::Stopped;
        Play();
    }
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    if (m_systemIndex >= 0) {
        ParticleSystem* last = s_systems.back();
        // Removal in constant time: the last system takes this one's slot. The own index is reset
        // last, so that it also ends at -1 when this system is itself the last.
        s_systems[size_t(m_systemIndex)] = last;
        last->m_systemIndex = m_systemIndex;
        s_systems.pop_back();
        m_systemIndex = -1;
    }
    // An inactive effect shows nothing; becoming active again starts it afresh.
    Stop(ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Reflect(FieldVisitor& v) {
    // Only settings are visited; live particles, the clock and the play state are not among these
    // fields.
    Renderer::Reflect(v);
    v.Field("m_main", m_main);
    v.Field("m_emission", m_emission);
    v.Field("m_shape", m_shape);
    v.Field("m_colorOverLifetime", m_colorOverLifetime);
    v.Field("m_sizeOverLifetime", m_sizeOverLifetime);
}

}  // namespace eng
