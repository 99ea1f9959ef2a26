/*
 * Picks a level's palette by wrapping the level index round the palette list.
 */
#include "game/core/levels/SimplePaletteManager.h"

#include <stdexcept>
#include <string>

#include "engine/content/TypeRegistry.h"

namespace ZDGameplay {

SimplePaletteScriptable* SimplePaletteManager::GetPaletteForLevel(int levelIndex) const {
    if (m_palettes.empty()) throw std::out_of_range("SimplePaletteManager: no palettes");
    // Checked before the cast, which would make a negative index huge.
    if (levelIndex < 0) throw std::out_of_range("SimplePaletteManager: level " + std::to_string(levelIndex));
    // With 3 palettes, level 7 takes entry 1.
    return m_palettes[static_cast<size_t>(levelIndex) % m_palettes.size()].Get();
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::SimplePaletteManager);
