#pragma once
// One field visitor per type drives loading from content, deep copy, writing JSON and debug dumps.
//
//   void Reflect(FieldVisitor& v) {
//       v.Field("m_speed", m_speed);          // numbers, bools, strings, maths values, colours
//       v.Field("m_kind", m_kind);            // enums registered with ZD_ENUM (by name or by value)
//       v.Field("m_points", m_points);        // std::vector / std::array of anything visitable
//       v.Field("m_target", m_target);        // Ref<T> to an object of the same file or hierarchy
//       v.Field("m_settings", m_settings);    // nested plain record with its own Reflect
//       v.Field("m_config", m_config);        // AssetRef<T>: an asset by resource path
//       v.Field("m_hitMask", m_hitMask);      // LayerMask: a list of layer names in content
//       v.Field("m_onClick", m_onClick);      // PersistentEvent: calls configured in content
//   }
//
// Reflect must list the same fields in the same order whatever the values are: copies visit the
// source and the copy one after the other and pair the fields by position.
//
// Visitable types of their own (AssetRef<T>, LayerMask, PersistentEvent, Ref<T>) implement
// `void ReflectValue(FieldVisitor& v, const char* name)`.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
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
    const char* typeName = "";
    std::vector<std::pair<std::string, int64_t>> members;
    /// The first member with this value, or null.
    const char* NameOf(int64_t value) const {
        for (const auto& [n, v] : members)
            if (v == value) return n.c_str();
        return nullptr;
    }
    /// False when no member has this name.
    bool ValueOf(std::string_view name, int64_t& value) const {
        for (const auto& [n, v] : members)
            if (n == name) {
                value = v;
                return true;
            }
        return false;
    }
};

/// Specialise (or use ZD_ENUM) to make an enum visitable.
template <typename E>
struct EnumTraits {
    static constexpr bool defined = false;
};

/// An untyped view of a Ref<T> field, so visitors can read and write references generically.
struct ObjectRefAccess {
    const char* typeName;                 ///< name of T (for checks and dumps)
    Object* (*get)(const void* ref);      ///< current target, or null
    bool (*set)(void* ref, Object* target);  ///< false when target is not a T
    void* ref;
};

/// A value whose kind the content decides: none, bool, integer, number or text (event arguments).
using ContentValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    /// True when the visitor assigns the fields it visits (loading, copying into); false when it only
    /// reads them out (dumps, writing JSON).
    virtual bool AssignsFields() const = 0;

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

    /// An integer of another width, widened; readers reject values outside [min, max].
    virtual void Integer(const char* name, int64_t& v, int64_t min, int64_t max);
    /// The resource path of an asset field (AssetRef<T>); `type` is T.
    virtual void AssetPath(const char* name, std::string& path, const std::type_info& type);
    /// A 32-bit layer mask; content writes it as a list of layer names.
    virtual void Mask(const char* name, uint32_t& mask);
    /// A value of any ContentValue kind.
    virtual void Variant(const char* name, ContentValue& v);
    /// True when field types should check the values just assigned and report through Problem
    /// (content loading and checks).
    virtual bool Validates() const { return false; }
    /// A problem with the value just assigned; readers report it where that value sits.
    virtual void Problem(const std::string& message) { (void)message; }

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
template <typename T>
inline constexpr bool IS_DIRECT_VALUE =
    std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> ||
    std::is_same_v<T, int64_t> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
    std::is_same_v<T, std::string>;
}  // namespace detail

template <typename T>
void FieldVisitor::Field(const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        static_assert(EnumTraits<T>::defined, "declare the enum with ZD_ENUM to make it visitable");
        int64_t v = static_cast<int64_t>(value);
        Enum(name, v, EnumTraits<T>::Info());
        if (AssignsFields()) value = static_cast<T>(v);
    } else if constexpr (detail::IS_DIRECT_VALUE<T>) {
        Value(name, value);
    } else if constexpr (std::is_integral_v<T>) {
        // Other widths (int8/16, uint8/16, uint64, size_t) go through a range-checked 64-bit value.
        using L = std::numeric_limits<T>;
        int64_t v = static_cast<int64_t>(value);
        constexpr int64_t lo = static_cast<int64_t>(L::min());
        constexpr int64_t hi = sizeof(T) < 8 || std::is_signed_v<T> ? static_cast<int64_t>(L::max())
                                                                     : std::numeric_limits<int64_t>::max();
        Integer(name, v, lo, hi);
        if (AssignsFields()) value = static_cast<T>(v);
    } else if constexpr (detail::IsVector<T>::value) {
        size_t n = BeginList(name, value.size());
        if (AssignsFields()) value.resize(n);
        if constexpr (std::is_same_v<T, std::vector<bool>>) {
            for (size_t i = 0; i < n && i < value.size(); ++i) {
                bool b = value[i];
                Value(nullptr, b);
                if (AssignsFields()) value[i] = b;
            }
        } else {
            for (size_t i = 0; i < n && i < value.size(); ++i) Field(nullptr, value[i]);
        }
        EndList();
    } else if constexpr (detail::IsArray<T>::value) {
        size_t n = BeginList(name, value.size());
        for (size_t i = 0; i < n && i < value.size(); ++i) Field(nullptr, value[i]);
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

/// Declares an enum's members for visitors, at namespace scope (outside any namespace), listed
/// exactly as the enum declares them, explicit values included:
///   ZD_ENUM(ns::Kind, A, B = 4, C)
#define ZD_ENUM_DETAIL_STR(...) #__VA_ARGS__
#define ZD_ENUM(Type, ...)                                                                         \
    template <>                                                                                    \
    struct eng::EnumTraits<Type> {                                                                 \
        static constexpr bool defined = true;                                                      \
        static const eng::EnumInfo& Info() {                                                       \
            static const eng::EnumInfo info =                                                      \
                eng::detail::ParseEnumNames(#Type, ZD_ENUM_DETAIL_STR(__VA_ARGS__));               \
            return info;                                                                           \
        }                                                                                          \
    };
/// The same as ZD_ENUM (kept for enums with explicit values).
#define ZD_ENUM_VALUES(Type, ...) ZD_ENUM(Type, __VA_ARGS__)

namespace eng::detail {
/// Parses "A, B = 4, C = B, D = 1 << 3" into names and values (implicit members count on from the
/// previous one, as in C++). A malformed entry is dropped and logged to stderr.
EnumInfo ParseEnumNames(const char* typeName, const char* list);
}  // namespace eng::detail
