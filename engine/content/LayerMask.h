#pragma once
// A set of layers (bit n = layer n). Content lists it as layer names: "m_hitMask": ["Ground", "Walls"].
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/object/Reflect.h"

namespace eng {

struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
    static constexpr LayerMask Everything() { return LayerMask(0xffffffffu); }

    /// The mask of the named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> layerNames);
    /// The layer's number in the project table, or -1.
    static int NameToLayer(std::string_view name);
    /// The layer's name; empty when unnamed.
    static const std::string& LayerToName(int layer);

    /// Layer numbers are taken modulo 32.
    constexpr bool Contains(int layer) const { return (value >> (static_cast<unsigned>(layer) & 31u)) & 1u; }
    constexpr LayerMask With(int layer) const { return LayerMask(value | (1u << (static_cast<unsigned>(layer) & 31u))); }
    constexpr bool operator==(const LayerMask& o) const { return value == o.value; }
    constexpr bool operator!=(const LayerMask& o) const { return value != o.value; }

    void ReflectValue(FieldVisitor& v, const char* name) { v.Mask(name, value); }
};

}  // namespace eng
