#pragma once
// The separate collider object that receives hits for a destructible wall.
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class Collider;
}
class DestructableWall;

class DestructableWallCollider : public eng::Behaviour {
public:
    /// The wall hits are forwarded to, or null.
    DestructableWall* Wall() const { return m_wall.Get(); }
    /// Takes the initial collider's name, shape, physics material, parent and local pose.
    void Setup(eng::Collider* initialCollider);

    void Awake() override;

private:
    eng::Ref<DestructableWall> m_wall;
};
