#pragma once
// One field visitor per type drives loading from content, deep copy, writing JSON and debug dumps.
//
//   void Reflect(FieldVisitor& v) {
//       v.Field("m_speed", m_speed);          // numbers, bools, strings, maths values, colours
//       v.Field("m_kind", m_kind);            // enums registered with ZD_ENUM (by name or by value)
//       v.Field("m_points", m_points);        // std::vector of anything visitable
//       v.Field("m_target", m_target);        // Ref<T> to an object of the same file or hierarchy
//       v.Field("m_settings", m_settings);    // nested plain record with its own Reflect
//   }
//
// Asset references, layer masks and editor-configured event lists are visitable types declared in
// their own headers (AssetRef<T>, LayerMask, PersistentEvent); they implement ReflectValue().
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Color.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/base/Vector4.h"

namespace eng {

class Object;
class FieldVisitor;

/// Names and values of an enumeration, for loading by name and for dumps.
struct EnumInfo {
    const char* typeName;
    std::vector<std::pair<std::string, int64_t>> members;
    const char* NameOf(int64_t value) const {
        for (const auto& [n, v] : members)
            if (v == value) return n.c_str();
        return nullptr;
    }
};

/// Specialise (or use ZD_ENUM) to make an enum visitable.
template <typename E>
struct EnumTraits {
    static constexpr bool defined = false;
};

/// An untyped view of a Ref<T> field, so visitors can read and write references generically.
struct ObjectRefAccess {
    const char* typeName;                                ///< registered name of T (for checks and dumps)
    Object* (*get)(const void* ref);                     ///< current target, or null
    bool (*set)(void* ref, Object* target);              ///< false when target is not a T
    void* ref;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    /// True while the visitor only reads fields (dumps, writing JSON); false when it assigns them.
    virtual bool IsReading() const = 0;

    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, int32_t& v) = 0;
    virtual void Value(const char* name, uint32_t& v) = 0;
    virtual void Value(const char* name, int64_t& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, double& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, Vector2& v) = 0;
    virtual void Value(const char* name, Vector3& v) = 0;
    virtual void Value(const char* name, Vector4& v) = 0;
    virtual void Value(const char* name, Quaternion& v) = 0;
    virtual void Value(const char* name, Color& v) = 0;
    virtual void Value(const char* name, Rect& v) = 0;
    virtual void Value(const char* name, Bounds& v) = 0;
    /// An enum value widened to 64 bits; content may give it by member name or by number.
    virtual void Enum(const char* name, int64_t& v, const EnumInfo& info) = 0;
    /// A reference to an object in the same file or hierarchy (remapped by copies).
    virtual void ObjectRef(const char* name, const ObjectRefAccess& ref) = 0;

    /// Nested record: returns false when the visitor skips it (e.g. absent in content).
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
    /// A list: the visitor returns the element count to use; the caller resizes, then visits
    /// each element with a null name, then calls EndList.
    virtual size_t BeginList(const char* name, size_t currentSize) = 0;
    virtual void EndList() = 0;

    template <typename T>
    void Field(const char* name, T& value);
};

namespace detail {
template <typename T, typename = void>
struct HasReflect : std::false_type {};
template <typename T>
struct HasReflect<T, std::void_t<decltype(std::declval<T&>().Reflect(std::declval<FieldVisitor&>()))>>
    : std::true_type {};
template <typename T, typename = void>
struct HasReflectValue : std::false_type {};
template <typename T>
struct HasReflectValue<T, std::void_t<decltype(std::declval<T&>().ReflectValue(
                              std::declval<FieldVisitor&>(), std::declval<const char*>()))>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsArray : std::false_type {};
template <typename T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
}  // namespace detail

template <typename T>
void FieldVisitor::Field(const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        static_assert(EnumTraits<T>::defined, "declare the enum with ZD_ENUM to make it visitable");
        int64_t v = static_cast<int64_t>(value);
        Enum(name, v, EnumTraits<T>::Info());
        if (!IsReading()) value = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>) {
        int32_t v = value;
        Value(name, v);
        if (!IsReading()) value = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        int64_t v = static_cast<int64_t>(value);
        Value(name, v);
        if (!IsReading()) value = static_cast<uint64_t>(v);
    } else if constexpr (detail::IsVector<T>::value) {
        if constexpr (std::is_same_v<T, std::vector<bool>>) {
            size_t n = BeginList(name, value.size());
            value.resize(n);
            for (size_t i = 0; i < n; ++i) {
                bool b = value[i];
                Value(nullptr, b);
                value[i] = b;
            }
            EndList();
        } else {
            size_t n = BeginList(name, value.size());
            if (!IsReading()) value.resize(n);
            for (size_t i = 0; i < n && i < value.size(); ++i) Field(nullptr, value[i]);
            EndList();
        }
    } else if constexpr (detail::IsArray<T>::value) {
        BeginList(name, value.size());
        for (auto& e : value) Field(nullptr, e);
        EndList();
    } else if constexpr (detail::HasReflectValue<T>::value) {
        value.ReflectValue(*this, name);
    } else if constexpr (detail::HasReflect<T>::value) {
        if (BeginRecord(name)) {
            value.Reflect(*this);
            EndRecord();
        }
    } else {
        Value(name, value);
    }
}

}  // namespace eng

/// Declares an enum's member names for visitors: ZD_ENUM(ns::Kind, A, B, C) at namespace scope
/// (outside any namespace). Members must have their default values when listed this way;
/// use ZD_ENUM_VALUES for explicit values.
#define ZD_ENUM_DETAIL_STR(...) #__VA_ARGS__
#define ZD_ENUM(Type, ...)                                                                       \
    template <>                                                                                  \
    struct eng::EnumTraits<Type> {                                                               \
        static constexpr bool defined = true;                                                    \
        static const eng::EnumInfo& Info() {                                                     \
            static const eng::EnumInfo info = eng::detail::ParseEnumNames(#Type, ZD_ENUM_DETAIL_STR(__VA_ARGS__)); \
            return info;                                                                         \
        }                                                                                        \
    };

namespace eng::detail {
/// Parses "A, B = 4, C" into names and values (values follow C rules for implicit members).
EnumInfo ParseEnumNames(const char* typeName, const char* list);
}  // namespace eng::detail
