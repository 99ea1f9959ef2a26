/*
 * Turns earned XP into player levels over a table of targets and rewards. Experience holds the
 * state and caches its targets through Init, so a new table or asset takes effect only after Init
 * runs again. ExperienceManager finds or adds that component, passes XP to it, raises LevelUp and
 * XPChanged, and stores level and XP when saving between boots is on. Its getters answer 0 while
 * it holds no component.
 */
#include "game/progression/Experience.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/core/Zandro.h"

namespace ZDGameplay {

void ExpData::LevelData::Reflect(eng::FieldVisitor& v) {
    v.Field("nextLevelXP", nextLevelXP);
    v.Field("reward", reward);
}

void ExpData::Reflect(eng::FieldVisitor& v) {
    v.Field("levelData", levelData);
}

void Experience::Awake() {
    if (!m_initialized) Init(0, 0);
}

void Experience::SetLevelTable(std::vector<ExpData::LevelData> table) {
    // Init must follow, because the top level and both cached targets still describe the old
    // table.
    m_table = std::move(table);
    Init(m_level, m_currentXP);
}

const std::vector<ExpData::LevelData>& Experience::Table() const {
    // A static empty table gives the returned reference something lasting to refer to when there
    // is no asset.
    static const std::vector<ExpData::LevelData> none;
    if (!m_table.empty()) return m_table;
    const ExpData* data = m_xpData.Get();
    return data ? data->levelData : none;
}

int Experience::Target(int level) const {
    const auto& table = Table();
    if (level < 0 || level >= static_cast<int>(table.size())) return 0;
    return table[static_cast<size_t>(level)].nextLevelXP;
}

void Experience::Init(int level, int currentXP) {
    m_maxLevel = static_cast<int>(Table().size());
    // With an empty table the upper bound becomes 0 rather than -1, so the level stays at 0 and
    // the clamp's range remains valid.
    m_level = std::clamp(level, 0, std::max(0, m_maxLevel - 1));
    m_currentXP = std::max(0, currentXP);
    m_currentXPTarget = Target(m_level);
    m_lastXPTarget = m_level > 0 ? Target(m_level - 1) : 0;
    m_initialized = true;
}

bool Experience::AtTopLevel() const {
    return m_maxLevel == 0 || (m_level >= m_maxLevel - 1 && m_currentXP >= m_currentXPTarget);
}

float Experience::CurrentXPNormalized() const {
    if (AtTopLevel()) return 1.0f;
    if (m_accumulativeXP) {
        // Accumulative targets are running totals, so the bar covers only the stretch between two
        // of them: targets 100 and 250 with 110 XP at level 1 give 10 / 150, about 0.07.
        const int span = m_currentXPTarget - m_lastXPTarget;
        if (span <= 0) return 1.0f;
        return std::clamp(static_cast<float>(m_currentXP - m_lastXPTarget) / static_cast<float>(span), 0.0f, 1.0f);
    }
    if (m_currentXPTarget <= 0) return 1.0f;
    return std::clamp(static_cast<float>(m_currentXP) / static_cast<float>(m_currentXPTarget), 0.0f, 1.0f);
}

bool Experience::GiveXP(int xp) {
    // Only an empty table gets past this test, since Init keeps the level below the table's size
    // otherwise.
    if (m_level >= m_maxLevel) return false;
    m_currentXP += xp;
    // The top level has no level after it: XP still counts (the bar stays full), but ends nothing.
    if (m_level >= m_maxLevel - 1) return false;
    if (m_currentXP < m_currentXPTarget) return false;
    // Per-level targets carry only the excess over: 90 XP plus 20 against a target of 100 leaves
    // 10. Accumulative XP keeps the total of 110.
    if (!m_accumulativeXP) m_currentXP -= m_currentXPTarget;
    m_level = std::min(m_level + 1, m_maxLevel - 1);
    m_lastXPTarget = m_currentXPTarget;
    m_currentXPTarget = Target(m_level);
    return true;
}

int Experience::GetReward(int level) const {
    const auto& table = Table();
    // A negative level means the current one.
    const int l = level < 0 ? m_level : level;
    if (l >= static_cast<int>(table.size())) return 0;
    return table[static_cast<size_t>(l)].reward;
}

void Experience::Reflect(eng::FieldVisitor& v) {
    v.Field("m_xpData", m_xpData);
    v.Field("m_accumulativeXP", m_accumulativeXP);
}

int ExperienceManager::Level() const {
    return m_xp ? m_xp->Level() : 0;
}
int ExperienceManager::CurrentXP() const {
    return m_xp ? m_xp->CurrentXP() : 0;
}
float ExperienceManager::CurrentXPNormalized() const {
    return m_xp ? m_xp->CurrentXPNormalized() : 0.0f;
}
int ExperienceManager::MaxLevel() const {
    return m_xp ? m_xp->MaxLevel() : 0;
}

void ExperienceManager::Init() {
    Experience* xp = GetGameObject()->GetComponent<Experience>();
    if (!xp) {
        xp = GetGameObject()->AddComponent<Experience>();
        // The asset has to be set before Init, which reads the table's size and targets from it.
        xp->m_xpData = eng::AssetRef<ExpData>("Configs/ExpData");
        xp->Init(0, 0);
    }
    m_xp = xp;
    if (m_saveBetweenBoots) xp->Init(Zandro::GetInt(CURRENT_LEVEL, 0), Zandro::GetInt(CURRENT_XP, 0));
}

void ExperienceManager::GiveXP(int xp) {
    Experience* e = m_xp.Get();
    if (!e) return;
    if (e->GiveXP(xp)) {
        // Sent before XPChanged, with the new level already in place, so a listener to either
        // event reads the state after the level-up.
        LevelUp.Send(e->Level(), e->GetReward());
        if (m_saveBetweenBoots) Zandro::SetInt(CURRENT_LEVEL, e->Level());
    }
    XPChanged.Send(e->CurrentXPNormalized());
    if (m_saveBetweenBoots) Zandro::SetInt(CURRENT_XP, e->CurrentXP());
}

void ExperienceManager::Reflect(eng::FieldVisitor& v) {
    v.Field("m_saveBetweenBoots", m_saveBetweenBoots);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ExpData);
ZD_REGISTER_TYPE(ZDGameplay::Experience);
ZD_REGISTER_TYPE(ZDGameplay::ExperienceManager);
