/*
 * Keeps settings apart from the state of a run: the public fields hold the settings, and Play
 * copies the loop count and start time into private members that Step advances. A Pattern holds
 * references to the movements on its object and starts one at a time, waiting for its callback
 * before it goes on to the next.
 */
#pragma once
// Scripted transform animation: one PatternMovement eases a transform's rotation, scale, position or
// place on a spline from m_initial to m_end over m_duration, with loops and ping-pong; a Pattern on
// the same object chains all its movements without gaps.
#include <functional>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "game/rivals/Spline.h"

namespace ZDGameplay {

class PatternMovement : public eng::Behaviour {
public:
    // DELAY leaves the transform alone and only lets the duration pass, which gives a pause within
    // a Pattern.
    enum class TYPE { DELAY = 0, ROTATION = 1, SCALE = 2, POSITION = 3, SPLINE = 4 };
    // Handed to DirectionOf as a plain int, so the numbers must agree with what that function
    // expects.
    enum class DirectionVector { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };
    using Callback = std::function<void(float overshoot)>;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Reflect(eng::FieldVisitor& v) override;

    void Play(Callback callback = nullptr, float timeOffset = 0.0f, float speedMultiplier = 1.0f);
    void PlayBackwards(Callback callback = nullptr, float timeOffset = 0.0f, float speedMultiplier = 1.0f);
    // Leaves the timer as it stands, but Play starts over from the initial time.
    void Pause() { m_active = false; }
    void Stop(bool reset);
    // Takes effect at the next Play or Stop, which copy it to m_currentLoops; a run in progress
    // keeps its count.
    void SetLoops(int loops) { m_loops = loops; }
    void SetMovementTarget(eng::Transform* target) { m_MovementTransform = target; }
    // Shifts both ends, so the travel stays the same: 0 to 10 with an offset of 3 becomes 3 to 13.
    void ApplyOffset(eng::Vector3 offset) {
        m_initial += offset;
        m_end += offset;
    }
    void SetPositionInitial(eng::Vector3 p) { m_initial = p; }
    void SetPositionEnd(eng::Vector3 p) { m_end = p; }
    void GrabRotationInitial() { m_initial = Target()->LocalEulerAngles(); }
    void GrabRotationEnd() { m_end = Target()->LocalEulerAngles(); }
    void GrabScaleInitial() { m_initial = Target()->LocalScale(); }
    void GrabScaleEnd() { m_end = Target()->LocalScale(); }
    eng::Vector3 GetSplinePoint(float t) const { return m_spline ? m_spline->GetPoint(t) : eng::Vector3(); }
    int GetSplineCount() const { return m_spline ? m_spline->CurveCount() : 0; }
    bool IsActive() const { return m_active; }
    float Duration() const { return m_duration; }
    float Timer() const { return m_timer; }
    int CurrentLoops() const { return m_currentLoops; }
    bool InternalReversed() const { return m_internalReversed; }
    /// One step of `deltaTime` seconds (the frame's, in Update).
    void Step(float deltaTime);

    TYPE m_type = TYPE::DELAY;
    // Read as Euler angles, scale or position, depending on m_type; a spline movement takes its
    // place from m_spline instead.
    eng::Vector3 m_initial;
    eng::Vector3 m_end{1, 1, 1};
    bool m_pingpong = false;
    bool m_reversed = false;
    float m_duration = 1.0f;
    // Repeats after the first run: 2 gives three runs, and a negative value never ends.
    int m_loops = 0;
    eng::AnimationCurve m_curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    float m_initialTime = 0.0f;
    // Used only when the movement starts itself; callers of Play give their own offset.
    float m_timeOffset = 0.0f;
    bool m_playAtStart = false;
    eng::Ref<Spline> m_spline;
    DirectionVector m_rotationDirectionVector = DirectionVector::UP;
    bool m_orientateToSplineDirection = false;
    eng::Color m_directionColour = eng::Color::green();

private:
    void Start(Callback callback, float timeOffset, float speed, bool reversed);
    void Apply(float ratio);
    eng::Transform* Target() const;

    float m_timer = 0.0f;
    bool m_active = false;
    bool m_internalReversed = false;
    int m_currentLoops = 0;
    Callback m_callback;
    float m_speedMultiplier = 1.0f;
    eng::Ref<eng::Transform> m_MovementTransform;
};

class Pattern : public eng::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void Reflect(eng::FieldVisitor& v) override;
    void PlayPattern() { Next(); }
    void StopPattern();
    int Current() const { return m_current; }

    float m_speedMultiplier = 1.0f;
    // The starting offset at first, then the overshoot that each finished movement hands on.
    float m_timeOffset = 0.0f;
    bool m_pingpong = false;
    bool m_playOnStart = true;

private:
    void Next();
    void PlayMovement(int index);

    std::vector<eng::Ref<PatternMovement>> m_movements;
    // Starts at -1 so that the first Next lands on index 0.
    int m_current = -1;
    bool m_backWards = false;
};

}  // namespace ZDGameplay

ZD_ENUM(ZDGameplay::PatternMovement::TYPE, DELAY, ROTATION, SCALE, POSITION, SPLINE)
ZD_ENUM(ZDGameplay::PatternMovement::DirectionVector, UP, DOWN, FORWARD, BACKWARD, LEFT, RIGHT)
