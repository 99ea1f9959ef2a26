#pragma once
// Surface properties shared by colliders: how much they grip and how much they bounce.
// Values of the two touching surfaces are multiplied.
#include "engine/object/Object.h"
#include "engine/object/Reflect.h"

namespace eng {

class PhysicMaterial : public Object {
public:
    PhysicMaterial() : Object("PhysicMaterial") {}
    explicit PhysicMaterial(float friction, float bounciness = 0.0f)
        : Object("PhysicMaterial"),
          m_dynamicFriction(friction),
          m_staticFriction(friction),
          m_bounciness(bounciness) {}

    float DynamicFriction() const { return m_dynamicFriction; }
    void SetDynamicFriction(float f) { m_dynamicFriction = f < 0 ? 0 : f; }
    float StaticFriction() const { return m_staticFriction; }
    void SetStaticFriction(float f) { m_staticFriction = f < 0 ? 0 : f; }
    /// 0 (no bounce) to 1 (keeps all its speed).
    float Bounciness() const { return m_bounciness; }
    void SetBounciness(float b) { m_bounciness = b < 0 ? 0 : (b > 1 ? 1 : b); }

    void Reflect(FieldVisitor& v) {
        v.Field("m_dynamicFriction", m_dynamicFriction);
        v.Field("m_staticFriction", m_staticFriction);
        v.Field("m_bounciness", m_bounciness);
    }

private:
    float m_dynamicFriction = 0.6f;
    float m_staticFriction = 0.6f;
    float m_bounciness = 0.0f;
};

}  // namespace eng
