#pragma once
// The registry of content types: each component and configuration-asset type registers a name, a
// factory and its Reflect, which serves loading, copying, saving and debug dumps. A type may also
// register the methods that editor-configured events (PersistentEvent) may call by name.
//
// In the type's .cpp file:
//   ZD_REGISTER_TYPE(GameOverScreen).Base<Screen>().Method("ResetGame", &GameOverScreen::ResetGame);
//   ZD_REGISTER_TYPE(ConfigParams);           // a configuration asset (derives from Object)
//
// Content names a type by its registered name: the type's name without namespaces.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/content/ReflectFn.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Object.h"

namespace eng {

class GameObject;
class Component;

enum class TypeKind {
    Component,  ///< added to game objects
    Asset,      ///< a configuration asset: loaded from its own file by Resources
    Object,     ///< neither: registered for its methods (GameObject)
};

/// A method content may bind by name: no argument, or one argument that is either given in content
/// (bool, integer, number, string, enum) or passed on by the event that calls it.
struct MethodInfo {
    enum class Arg { None, Bool, Int, Float, String, Other };
    std::string name;
    Arg arg = Arg::None;
    std::type_index argType = typeid(void);  ///< decayed argument type (dynamic arguments must match)
    /// Calls with an argument from content (monostate for Arg::None); false when it does not convert.
    std::function<bool(Object* target, const ContentValue& arg)> callStatic;
    /// Calls with the event's own argument (points at an argType); null for Arg::None.
    std::function<void(Object* target, const void* arg)> callDynamic;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    TypeKind kind = TypeKind::Component;
    std::type_index baseType = typeid(void);  ///< for methods registered on a base type
    ReflectFn reflect = nullptr;
    Component* (*addTo)(GameObject& go) = nullptr;  ///< components: a new one on `go`
    std::unique_ptr<Object> (*create)() = nullptr;  ///< assets: a new default instance
    bool (*isInstance)(const Object* obj) = nullptr;
    std::vector<MethodInfo> methods;

    /// The registered base type, or null.
    const TypeInfo* Base() const;
    /// The method of this type or of a base, or null.
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

template <typename T>
class TypeBuilder;

class TypeRegistry {
public:
    /// Registers T under `name` (a second registration of the same name is an error and is ignored).
    template <typename T>
    static TypeBuilder<T> Register(std::string_view name);

    /// By registered name, or null.
    static const TypeInfo* Find(std::string_view name);
    /// By C++ type, or null when T is not registered.
    static const TypeInfo* Find(std::type_index type);
    template <typename T>
    static const TypeInfo* Of() {
        return Find(std::type_index(typeid(T)));
    }
    /// The registered type of an object's dynamic type, or null.
    static const TypeInfo* OfObject(const Object* obj);
    /// The registered name of an object's type; empty when unregistered.
    static std::string_view NameOf(const Object* obj);
    /// Every registered type (transient).
    static std::vector<const TypeInfo*> All();

    /// Adds a component of the named type to `go`; null (and logged) for unknown or non-component types.
    static Component* AddComponent(GameObject& go, std::string_view typeName);

    // -- used by TypeBuilder
    static TypeInfo* Add(TypeInfo info);
    static Component* AttachComponent(GameObject& go, std::unique_ptr<Component> c, unsigned phaseMask);
    static std::string StripNamespaces(std::string_view name);
};

namespace detail {
template <typename A>
MethodInfo::Arg ArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return MethodInfo::Arg::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return MethodInfo::Arg::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return MethodInfo::Arg::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return MethodInfo::Arg::String;
    else
        return MethodInfo::Arg::Other;
}
/// Converts a content value to an argument; false when the kinds do not fit.
template <typename A>
bool ConvertArg(const ContentValue& v, std::decay_t<A>& out) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return out = *b, true;
        return false;
    } else if constexpr (std::is_enum_v<D>) {
        if (auto* i = std::get_if<int64_t>(&v)) return out = static_cast<D>(*i), true;
        if constexpr (EnumTraits<D>::defined) {
            int64_t x = 0;
            if (auto* s = std::get_if<std::string>(&v); s && EnumTraits<D>::Info().ValueOf(*s, x))
                return out = static_cast<D>(x), true;
        }
        return false;
    } else if constexpr (std::is_integral_v<D>) {
        if (auto* i = std::get_if<int64_t>(&v)) return out = static_cast<D>(*i), true;
        if (auto* d = std::get_if<double>(&v); d && static_cast<double>(static_cast<int64_t>(*d)) == *d)
            return out = static_cast<D>(*d), true;
        return false;
    } else if constexpr (std::is_floating_point_v<D>) {
        if (auto* d = std::get_if<double>(&v)) return out = static_cast<D>(*d), true;
        if (auto* i = std::get_if<int64_t>(&v)) return out = static_cast<D>(*i), true;
        return false;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
        return false;
    } else {
        return false;
    }
}
}  // namespace detail

/// Chained registration of one type: bases and bindable methods.
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo* info) : m_info(info) {}

    /// Methods registered on B are callable on T too. B must be registered (in any order).
    template <typename B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        if (m_info) m_info->baseType = typeid(B);
        return *this;
    }

    /// A method content may call: `void (C::*)()` or `void (C::*)(A)`, C being T or a base of T.
    template <typename C, typename R, typename... A>
    TypeBuilder& Method(const char* name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>, "the method must belong to the type or a base");
        static_assert(sizeof...(A) <= 1, "bindable methods take at most one argument");
        if (!m_info) return *this;
        MethodInfo m;
        m.name = name;
        if constexpr (sizeof...(A) == 0) {
            m.callStatic = [fn](Object* target, const ContentValue&) {
                C* c = dynamic_cast<C*>(target);
                if (!c) return false;
                (c->*fn)();
                return true;
            };
        } else {
            using A0 = std::tuple_element_t<0, std::tuple<A...>>;
            using D = std::decay_t<A0>;
            m.arg = detail::ArgKindOf<A0>();
            m.argType = typeid(D);
            m.callStatic = [fn](Object* target, const ContentValue& v) {
                C* c = dynamic_cast<C*>(target);
                D arg{};
                if (!c || !detail::ConvertArg<A0>(v, arg)) return false;
                (c->*fn)(arg);
                return true;
            };
            m.callDynamic = [fn](Object* target, const void* arg) {
                if (C* c = dynamic_cast<C*>(target)) (c->*fn)(*static_cast<const D*>(arg));
            };
        }
        m_info->methods.push_back(std::move(m));
        return *this;
    }

    const TypeInfo* Info() const { return m_info; }

private:
    TypeInfo* m_info;
};

template <typename T>
TypeBuilder<T> TypeRegistry::Register(std::string_view name) {
    TypeInfo info;
    info.name = StripNamespaces(name);
    info.type = typeid(T);
    info.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    if constexpr (detail::HasReflect<T>::value) info.reflect = &ReflectThunk<T>;
    if constexpr (std::is_base_of_v<Component, T>) {
        info.kind = TypeKind::Component;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.addTo = [](GameObject& go) -> Component* {
                auto c = std::make_unique<T>();
                return TypeRegistry::AttachComponent(go, std::move(c), PhaseMaskFor<T>());
            };
        }
    } else if constexpr (std::is_base_of_v<Object, T> && !std::is_same_v<T, GameObject>) {
        info.kind = TypeKind::Asset;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); };
    } else {
        info.kind = TypeKind::Object;
    }
    return TypeBuilder<T>(Add(std::move(info)));
}

}  // namespace eng

#define ZD_REGISTER_DETAIL_CAT2(a, b) a##b
#define ZD_REGISTER_DETAIL_CAT(a, b) ZD_REGISTER_DETAIL_CAT2(a, b)
/// Registers a type at start-up under its name without namespaces; chain .Base<B>() and .Method(...).
#define ZD_REGISTER_TYPE(Type)                                                                  \
    [[maybe_unused]] static const auto ZD_REGISTER_DETAIL_CAT(s_zdRegisteredType, __LINE__) = \
        ::eng::TypeRegistry::Register<Type>(#Type)
