/*
 * Lists the ten fields of a town's layout for a field visitor, each under a text name equal to its
 * member's name, and registers the component type.
 */
#include "game/core/levels/TownLayout.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/Reflect.h"

namespace ZDCore {

void TownLayout::Reflect(eng::FieldVisitor& v) {
    v.Field("m_level", m_level);
    v.Field("m_seed", m_seed);
    v.Field("m_theme", m_theme);
    v.Field("m_streetsX", m_streetsX);
    v.Field("m_streetsZ", m_streetsZ);
    v.Field("m_roadHalfWidth", m_roadHalfWidth);
    v.Field("m_pavementWidth", m_pavementWidth);
    v.Field("m_plazaMin", m_plazaMin);
    v.Field("m_plazaMax", m_plazaMax);
    v.Field("m_blocks", m_blocks);
}

}  // namespace ZDCore

ZD_REGISTER_TYPE(ZDCore::TownLayout);
