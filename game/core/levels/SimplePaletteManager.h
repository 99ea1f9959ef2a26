#pragma once
// The palettes of the levels, taken in turn.
#include <vector>

#include "engine/content/AssetRef.h"
#include "game/core/SceneSingleton.h"
#include "game/core/levels/SimplePaletteScriptable.h"

namespace ZDGameplay {

class SimplePaletteManager : public ZDCore::Utils::SceneSingleton<SimplePaletteManager> {
public:
    /// The palette at levelIndex modulo the palette count. Throws std::out_of_range when there are no
    /// palettes or the index is negative. Owned by Resources; null when the entry names no palette.
    SimplePaletteScriptable* GetPaletteForLevel(int levelIndex) const;

    std::vector<eng::AssetRef<SimplePaletteScriptable>> m_palettes;

    void Reflect(eng::FieldVisitor& v) override { v.Field("m_palettes", m_palettes); }
};

}  // namespace ZDGameplay
