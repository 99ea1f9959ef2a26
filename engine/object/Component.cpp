/*
 * Answers tag and transform queries through the owning GameObject, with null, empty or false
 * results while there is none.
 */
#include "engine/object/Component.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace eng {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::GetTransform() const { return m_gameObject ? m_gameObject->GetTransform() : nullptr; }

const std::string& Component::Tag() const {
    static const std::string none;
    return m_gameObject ? m_gameObject->Tag() : none;
}

bool Component::CompareTag(const std::string& tag) const { return m_gameObject && m_gameObject->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Set before the GameObject is told, so code run by the activation already sees the new value.
    // Without an object only the flag changes.
    m_enabled = enabled;
    if (!m_gameObject) return;
    if (enabled)
        m_gameObject->ActivateComponent(this);
    else
        m_gameObject->DeactivateComponent(this);
}

}  // namespace eng
