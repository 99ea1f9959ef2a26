#pragma once
// Pushes its rigid body in the direction the finger moved from its press point (viewport space),
// optionally turning the object to face it.
#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class Camera;
class Rigidbody;
}  // namespace eng

class InfinityControls : public eng::Behaviour {
public:
    enum class Direction { NON_INVERT = 1, INVERT = -1 };

    eng::Vector3 GetMoveDirecrtion() const { return m_directionVec; }
    float GetSpeed() const { return m_speed; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void Reflect(eng::FieldVisitor& v) override;

    float m_speed = 10.0f;
    float m_rotationLerp = 0.5f;
    Direction m_direction = Direction::NON_INVERT;
    bool m_setLookAt = false;
    eng::Ref<eng::Rigidbody> m_body;
    eng::Vector3 m_initialMousePress;
    eng::Vector3 m_directionVec;
    eng::Ref<eng::Camera> m_camera;
};

ZD_ENUM(InfinityControls::Direction, NON_INVERT = 1, INVERT = -1)
