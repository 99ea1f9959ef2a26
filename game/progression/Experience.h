#pragma once
// Experience points and levels over a level table (ExpData), and the manager that keeps them between
// launches ("current_level", "current_xp" in the saved buckets) and announces gains and level-ups.
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/content/AssetRef.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"
#include "game/util/GenericConfig.h"

namespace ZDGameplay {

/// The level table: entry k holds the XP target that ends level k and the reward of reaching k.
class ExpData : public GenericConfig<ExpData> {
public:
    struct LevelData {
        int nextLevelXP = 0;
        int reward = 0;
        void Reflect(eng::FieldVisitor& v);
    };
    std::vector<LevelData> levelData;
    void Reflect(eng::FieldVisitor& v);
};

class Experience : public eng::Behaviour {
public:
    int Level() const { return m_level; }
    int CurrentXP() const { return m_currentXP; }
    /// The share of the current level done, 0..1 (1 once the top level's target is reached).
    float CurrentXPNormalized() const;
    int MaxLevel() const { return m_maxLevel; }
    /// True once the last level's target is reached: no level-up follows.
    bool AtTopLevel() const;

    void Awake() override;
    /// Level and XP to start from; the level is held inside the table.
    void Init(int level, int currentXP);
    /// Adds XP; true when it ends the current level (one level at most per call).
    bool GiveXP(int xp);
    /// The reward of the current level's entry.
    int GetReward(int level = -1) const;
    /// A table of the component's own in place of the asset's (kept level and XP are re-initialised).
    void SetLevelTable(std::vector<ExpData::LevelData> table);
    /// The table in use: the component's own, else the asset's (empty when there is none).
    const std::vector<ExpData::LevelData>& Table() const;

    void Reflect(eng::FieldVisitor& v) override;

    eng::AssetRef<ExpData> m_xpData;
    bool m_accumulativeXP = true;

private:
    int Target(int level) const;

    bool m_initialized = false;
    int m_level = 0;
    int m_currentXP = 0;
    int m_currentXPTarget = 0;
    int m_lastXPTarget = 0;
    int m_maxLevel = 0;
    std::vector<ExpData::LevelData> m_table;
};

class ExperienceManager : public ZDCore::Utils::SceneSingleton<ExperienceManager> {
public:
    static constexpr const char* CURRENT_LEVEL = "current_level";
    static constexpr const char* CURRENT_XP = "current_xp";
    static inline eng::Event<float> XPChanged;     ///< the normalised XP
    static inline eng::Event<int, int> LevelUp;    ///< new level, its reward

    int Level() const;
    int CurrentXP() const;
    float CurrentXPNormalized() const;
    int MaxLevel() const;
    Experience* GetExperience() const { return m_xp.Get(); }

    /// Takes the Experience of its object (adding one with the shipped table when there is none) and,
    /// when saving between boots, restores the stored level and XP.
    void Init() override;
    void GiveXP(int xp);

    void Reflect(eng::FieldVisitor& v) override;

    bool m_saveBetweenBoots = true;

private:
    eng::Ref<Experience> m_xp;
};

}  // namespace ZDGameplay
