#pragma once
// What a town's scene says of its own layout: its level, seed and theme, its street grid and its
// plaza. Written by the town generator; read by the content check (streets, plaza, reachability)
// and by whoever wants to know the town it stands in (the run report, the bot).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/object/Component.h"

namespace ZDCore {

class TownLayout : public eng::Component {
public:
    int32_t m_level = 0;
    std::string m_seed;  ///< as text: every 64-bit seed, exactly
    std::string m_theme;
    std::vector<float> m_streetsX;        ///< the north-south streets' centre lines
    std::vector<float> m_streetsZ;        ///< the east-west streets' centre lines
    float m_roadHalfWidth = 0;            ///< a road's half width
    float m_pavementWidth = 0;            ///< the pavement on each side of it
    eng::Vector2 m_plazaMin, m_plazaMax;  ///< the plaza's corners (x, z)
    int32_t m_blocks = 0;                 ///< the wall blocks of its buildings

    void Reflect(eng::FieldVisitor& v) override;
};

}  // namespace ZDCore
