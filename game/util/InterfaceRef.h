#pragma once
// InterfaceRef<I>: a handle to an interface (IJoyControllable, ...) kept across frames. When a
// component implements it, the handle follows that component's Ref and reads null once it is
// destroyed; an implementer that is no engine object is its holder's to keep alive.
//
//   InterfaceRef<IJoyControllable> m_controllable;
//   m_controllable = movement;                      // a PlayerMovement component
//   if (IJoyControllable* c = m_controllable.Get()) c->ControlChanged(offset);
#include "engine/object/Component.h"
#include "engine/object/Ref.h"

namespace ZDGameplay {

template <typename I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(I* target) { *this = target; }  // NOLINT: implicit, as handles are used like pointers
    InterfaceRef& operator=(I* target) {
        m_target = target;
        m_owner = dynamic_cast<eng::Component*>(target);
        m_owned = m_owner.Get() != nullptr;
        return *this;
    }
    /// The target, or null once its component is destroyed. Transient: do not store the pointer.
    I* Get() const {
        if (m_owned && !m_owner) return nullptr;
        return m_target;
    }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = nullptr; }

private:
    I* m_target = nullptr;
    eng::Ref<eng::Component> m_owner;
    bool m_owned = false;
};

}  // namespace ZDGameplay
