/*
 * Steps a transform between two values, or along a spline, and chains several such movements into
 * one pattern. Play and PlayBackwards set the timer, direction and loop count; Update then feeds
 * frame time to Step, which turns the timer into a ratio and lets Apply write the transform. When
 * no loop is left, Step hands the time run past the end to the callback. Pattern passes such a
 * callback, so that leftover becomes the offset of the movement it starts next.
 */
#include "game/rivals/PatternMovement.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/rivals/SplineTools.h"

namespace ZDGameplay {

// Without a target set, or when the reference gives null, the movement acts on its own transform.
eng::Transform* PatternMovement::Target() const {
    eng::Transform* t = m_MovementTransform.Get();
    return t ? t : GetTransform();
}

void PatternMovement::Awake() {
    // A movement that loops for ever would never call back and the Pattern could not go on, so
    // loops are cleared here along with the self-start.
    if (GetComponent<Pattern>()) {  // the pattern drives it
        m_playAtStart = false;
        m_loops = 0;
        m_timeOffset = 0.0f;
        m_pingpong = false;
    }
    m_internalReversed = m_reversed;
    m_currentLoops = m_loops;
    m_timer = m_initialTime;
}

void PatternMovement::Start() {
    if (m_playAtStart) Play(nullptr, m_timeOffset, 1.0f);
}

void PatternMovement::Play(Callback callback, float timeOffset, float speedMultiplier) {
    Start(std::move(callback), timeOffset, speedMultiplier, m_reversed);
}

void PatternMovement::PlayBackwards(Callback callback, float timeOffset, float speedMultiplier) {
    Start(std::move(callback), timeOffset, speedMultiplier, !m_reversed);
}

// Replaces a run in progress, whose callback is dropped uncalled. With an initial time of 0.5 and
// an offset of 0.2 the timer starts at 0.7.
void PatternMovement::Start(Callback callback, float timeOffset, float speed, bool reversed) {
    m_callback = std::move(callback);
    m_speedMultiplier = speed;
    m_active = true;
    m_internalReversed = reversed;
    m_currentLoops = m_loops;
    m_timer = m_initialTime + timeOffset;
}

// Rewinds the run without calling the callback; the transform stays where it is unless `reset` is
// true.
void PatternMovement::Stop(bool reset) {
    m_active = false;
    m_timer = m_initialTime;
    m_internalReversed = m_reversed;
    m_currentLoops = m_loops;
    if (!reset) return;
    eng::Transform* t = Target();
    switch (m_type) {
        case TYPE::ROTATION: t->SetLocalEulerAngles(m_initial); break;
        case TYPE::SCALE: t->SetLocalScale(m_initial); break;
        case TYPE::POSITION: t->SetLocalPosition(m_initial); break;
        case TYPE::SPLINE:
            if (m_spline) t->SetLocalPosition(m_spline->GetPoint(0.0f));
            t->SetLocalRotation(eng::Quaternion::identity());
            break;
        case TYPE::DELAY: break;
    }
}

void PatternMovement::Update() {
    if (m_active) Step(eng::Time::DeltaTime());
}

void PatternMovement::Step(float deltaTime) {
    if (!m_active) return;
    // Start and end both shift by the initial time, so a run still lasts m_duration. With a
    // duration of 2 and an initial time of 0.5 the timer goes from 0.5 to 2.5: the ratio climbs
    // from 0.25 to 1, then wraps and runs from 0 to 0.25.
    const float end = m_duration + m_initialTime;
    // A large offset can put the timer past the end before the first step; it is then left alone,
    // and the whole excess becomes overshoot.
    if (m_timer < end) m_timer += deltaTime * m_speedMultiplier;
    float t = m_timer;
    if (m_timer > m_duration && m_initialTime > 0.0f) t -= m_duration;  // a phase start wraps round once
    // The cap holds the end pose when the timer runs over; a zero duration goes straight to the
    // end without dividing.
    const float ratio = m_duration > 0.0f ? std::min(t / m_duration, 1.0f) : 1.0f;
    Apply(ratio);
    if (m_timer >= end) {
        const float overshoot = m_timer - end;
        if (m_currentLoops != 0) {
            if (m_currentLoops > 0) --m_currentLoops;  // negative: for ever
            // The excess carries into the next loop so that timing does not drift: with an end of
            // 1 and no initial time, a timer at 1.03 restarts at 0.03.
            m_timer = m_initialTime + overshoot;
            if (m_pingpong) m_internalReversed = !m_internalReversed;
        } else {
            // Cleared before the call, because a callback that plays this movement again sets it
            // to true; clearing it afterwards would stop the new run.
            m_active = false;
            if (m_callback) {
                Callback done = m_callback;  // the callback may start this movement again
                done(overshoot);
            }
        }
    }
}

void PatternMovement::Apply(float ratio) {
    eng::Transform* t = Target();
    const float eased = m_curve.Evaluate(ratio);
    // Unclamped, so a curve that rises above 1 passes the target: 1.1 between 0 and 10 gives 11.
    const eng::Vector3 value = m_internalReversed ? eng::Vector3::LerpUnclamped(m_end, m_initial, eased)
                                                  : eng::Vector3::LerpUnclamped(m_initial, m_end, eased);
    switch (m_type) {
        case TYPE::DELAY: break;
        case TYPE::ROTATION: t->SetLocalEulerAngles(value); break;
        case TYPE::SCALE: t->SetLocalScale(value); break;
        case TYPE::POSITION: {
            eng::Vector3 p = value;
            if (const eng::Transform* parent = t->Parent()) {
                // Dividing by the parent's scale cancels it: a value of 6 under a scale of 2 is
                // stored as 3 and still spans 6 units. An axis with zero scale is left undivided.
                const eng::Vector3 s = parent->LossyScale();
                p = {s.x != 0.0f ? p.x / s.x : p.x, s.y != 0.0f ? p.y / s.y : p.y, s.z != 0.0f ? p.z / s.z : p.z};
            }
            t->SetLocalPosition(p);
            break;
        }
        case TYPE::SPLINE: {
            if (!m_spline) break;
            // Reversal flips the curve's input here, not the end points, so going back retraces
            // the same places on the spline at mirrored times.
            const float s = m_curve.Evaluate(m_internalReversed ? 1.0f - ratio : ratio);
            t->SetLocalPosition(m_spline->GetPoint(s));
            if (m_orientateToSplineDirection) {
                const eng::Vector3 dir = m_spline->GetVelocity(s).Normalized();
                // A spline point without velocity gives no direction to face, so the rotation is
                // kept.
                if (dir.SqrMagnitude() > 0.0f)
                    t->LookAt(t->Position() + dir, DirectionOf(t, static_cast<int>(m_rotationDirectionVector)));
            }
            break;
        }
    }
}

void PatternMovement::Reflect(eng::FieldVisitor& v) {
    v.Field("m_type", m_type);
    v.Field("m_initial", m_initial);
    v.Field("m_end", m_end);
    v.Field("m_pingpong", m_pingpong);
    v.Field("m_reversed", m_reversed);
    v.Field("m_duration", m_duration);
    v.Field("m_loops", m_loops);
    v.Field("m_curve", m_curve);
    v.Field("m_initialTime", m_initialTime);
    v.Field("m_timeOffset", m_timeOffset);
    v.Field("m_playAtStart", m_playAtStart);
    v.Field("m_spline", m_spline);
    v.Field("m_rotationDirectionVector", m_rotationDirectionVector);
    v.Field("m_orientateToSplineDirection", m_orientateToSplineDirection);
    v.Field("m_directionColour", m_directionColour);
    v.Field("m_MovementTransform", m_MovementTransform);
}

// ---- Pattern ---------------------------------------------------------------------------------

void Pattern::Awake() {
    // The order in which GetComponents returns the movements is the order they play in.
    std::vector<PatternMovement*> found;
    GetComponents<PatternMovement>(found);
    m_movements.assign(found.begin(), found.end());
}

void Pattern::Start() {
    if (m_playOnStart) Next();
}

// m_current is kept, so a later PlayPattern goes on with the following movement. The range test
// covers -1, the value before the first play.
void Pattern::StopPattern() {
    if (m_current >= 0 && m_current < static_cast<int>(m_movements.size()))
        if (PatternMovement* m = m_movements[static_cast<size_t>(m_current)].Get()) m->Stop(false);
}

void Pattern::Next() {
    const int count = static_cast<int>(m_movements.size());
    if (count == 0) return;
    // Three movements play as 0, 1, 2, 0, 1 and so on; with ping-pong as 0, 1, 2, 2, 1, 0, 0, 1,
    // each end playing once in either direction.
    m_current += m_backWards ? -1 : 1;
    if (m_backWards && m_current < 0) {
        m_current = 0;
        m_backWards = false;
    } else if (!m_backWards && m_current >= count) {
        if (m_pingpong) {
            m_current = count - 1;
            m_backWards = true;
        } else {
            m_current = 0;
        }
    }
    PlayMovement(m_current);
}

void Pattern::PlayMovement(int index) {
    // Offsets longer than whole movements are walked through without playing them; a pattern whose
    // movements all last nothing would walk for ever, so the walk is bounded.
    const int limit = static_cast<int>(m_movements.size()) * 4 + 16;
    for (int guard = 0; guard < limit; ++guard) {
        PatternMovement* m = m_movements[static_cast<size_t>(index)].Get();
        if (!m) return;
        const float duration = m->Duration();
        // Each pass adds one duration until the offset is no longer negative: -1.5 with a duration
        // of 1 becomes -0.5, then 0.5, and the movement starts there.
        if (m_timeOffset < 0.0f) {
            m_timeOffset += duration;
            m_current -= m_backWards ? -1 : 1;  // step back one, then next: the same movement again
            m_current += m_backWards ? -1 : 1;
        } else if (m_timeOffset >= duration && duration > 0.0f) {
            // An offset of 2.5 over durations of 1 and 2 skips the first and starts the second at
            // 1.5. Zero-length movements are kept out of this branch, or Next could call itself
            // without end.
            m_timeOffset -= duration;
            Next();  // skip it
            return;
        } else {
            // The overshoot replaces the offset before Next reads it; this is what joins the
            // movements without a gap.
            auto chain = [this](float overshoot) {
                m_timeOffset = overshoot;
                Next();
            };
            if (m_backWards) m->PlayBackwards(chain, m_timeOffset, m_speedMultiplier);
            else m->Play(chain, m_timeOffset, m_speedMultiplier);
            return;
        }
    }
    eng::Log::Warning("Pattern: its movements last no time; it stops", eng::LogName(this));
}

void Pattern::Reflect(eng::FieldVisitor& v) {
    v.Field("m_speedMultiplier", m_speedMultiplier);
    v.Field("m_timeOffset", m_timeOffset);
    v.Field("m_pingpong", m_pingpong);
    v.Field("m_playOnStart", m_playOnStart);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::PatternMovement);
ZD_REGISTER_TYPE(ZDGameplay::Pattern);
