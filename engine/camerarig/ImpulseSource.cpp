/*
 * Turns a request on a component into a shake at its object's current position, using the stored
 * definition; all three entry points end in Impulse::Generate.
 */
#include "engine/camerarig/ImpulseSource.h"

#include "engine/object/GameObject.h"

namespace eng {

void ImpulseSource::GenerateImpulse() { GenerateImpulse(m_defaultVelocity); }

void ImpulseSource::GenerateImpulse(Vector3 velocity) {
    Impulse::Generate(m_definition, GetTransform()->Position(), velocity);
}

// A force of 2 turns (0, -1, 0) into (0, -2, 0), twice as strong; 0 gives no shake, as Generate
// ignores a zero velocity.
void ImpulseSource::GenerateImpulseWithForce(float force) { GenerateImpulse(m_defaultVelocity * force); }

void ImpulseSource::Reflect(FieldVisitor& v) {
    v.Field("m_amplitude", m_definition.amplitude);
    v.Field("m_rotationAmplitude", m_definition.rotationAmplitude);
    v.Field("m_frequency", m_definition.frequency);
    v.Field("m_duration", m_definition.duration);
    v.Field("m_radius", m_definition.radius);
    v.Field("m_defaultVelocity", m_defaultVelocity);
}

}  // namespace eng
