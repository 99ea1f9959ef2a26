#pragma once
// Ref<T>: a weak handle (slot + generation) to an engine object. A destroyed object reads as null.
// Store Refs across frames, never raw pointers.
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/object/Object.h"
#include "engine/object/Reflect.h"

namespace eng {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(const T* obj) {     // NOLINT: implicit, as handles are used like pointers
        if (obj) {
            m_slot = obj->Slot();
            m_generation = obj->Generation();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}  // NOLINT

    /// The object, or null once it has been destroyed. Transient: do not store the pointer.
    T* Get() const {
        if (m_generation == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(m_slot, m_generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator!=(const Ref& o) const { return !(*this == o); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator!=(const T* p) const { return Get() != p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator!=(std::nullptr_t) const { return Get() != nullptr; }
    void Reset() { m_slot = m_generation = 0; }

    /// Visitors see Refs as references to objects of the same file or hierarchy.
    void ReflectValue(FieldVisitor& v, const char* name) {
        ObjectRefAccess access{
            TypeNameOf(),
            [](const void* r) -> Object* { return static_cast<const Ref*>(r)->Get(); },
            [](void* r, Object* target) -> bool {
                if (!target) {
                    static_cast<Ref*>(r)->Reset();
                    return true;
                }
                T* typed = dynamic_cast<T*>(target);
                if (!typed) return false;
                *static_cast<Ref*>(r) = Ref(typed);
                return true;
            },
            this};
        v.ObjectRef(name, access);
    }

private:
    static const char* TypeNameOf() { return typeid(T).name(); }
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;  ///< zero means none
};

}  // namespace eng
