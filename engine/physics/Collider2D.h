#pragma once
// Base of the 2D colliders: flat shapes in the x-y plane of the world that only report overlaps.
// A pair overlaps when at least one of them is a trigger and their layers collide.
#include "engine/base/Vector2.h"
#include "engine/object/Component.h"

namespace eng {

class Collider2D : public Component {
public:
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger) { m_isTrigger = trigger; }
    Vector2 Offset() const { return m_offset; }
    void SetOffset(Vector2 offset) { m_offset = offset; }

    /// The shape in the world's x-y plane: an oriented box (half size, angle in degrees) or a circle.
    struct WorldShape {
        bool circle = false;
        Vector2 center;
        Vector2 halfSize;  ///< boxes
        float angle = 0;   ///< boxes, degrees about z
        float radius = 0;  ///< circles
    };
    virtual WorldShape GetWorldShape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldVisitor& v) override;

private:
    friend class PhysicsSystem;
    bool m_isTrigger = false;
    Vector2 m_offset;
    bool m_registered = false;
};

}  // namespace eng
