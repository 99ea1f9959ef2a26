#pragma once
// A component that shakes the shown camera on demand (a hit, an explosion).
#include "engine/base/Vector3.h"
#include "engine/camerarig/Impulse.h"
#include "engine/object/Component.h"

namespace eng {

class ImpulseSource : public Component {
public:
    /// A shake along the default velocity, from this object's position.
    void GenerateImpulse();
    /// A shake along `velocity` (its length scales the strength).
    void GenerateImpulse(Vector3 velocity);
    /// The default velocity scaled by `force`.
    void GenerateImpulseWithForce(float force);

    const ImpulseDefinition& Definition() const { return m_definition; }
    void SetDefinition(const ImpulseDefinition& d) { m_definition = d; }
    Vector3 DefaultVelocity() const { return m_defaultVelocity; }
    void SetDefaultVelocity(Vector3 v) { m_defaultVelocity = v; }

    void Reflect(FieldVisitor& v) override;

private:
    ImpulseDefinition m_definition;
    Vector3 m_defaultVelocity{0, -1, 0};
};

}  // namespace eng
