#pragma once
// Pooled impact effects: small, medium and large building impacts and the water splash. Playing
// takes the next copy round the pool (restarting it if it is still playing).
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/content/AssetRef.h"
#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"
#include "game/destruction/Building.h"

namespace eng {
class GameObject;
}

class ImpactPool : public ZDCore::Utils::SceneSingleton<ImpactPool> {
public:
    /// The impact of a building of that size; other values play nothing.
    void PlayImpact(eng::Vector3 position, Building::BuildingSizes buildingType);
    static void PlaySmallImpact(eng::Vector3 position);
    static void PlayMediumImpact(eng::Vector3 position);
    static void PlayLargeImpact(eng::Vector3 position);
    static void PlayWaterImpact(eng::Vector3 position);
    /// Fills the pools with inactive copies of the four templates.
    void Init() override;

    /// Cursor of each pool (small, medium, large, splash).
    int CurrentIndex(int pool) const;
    /// The pooled copies of one pool (small 0, medium 1, large 2, splash 3). Transient.
    const std::vector<eng::Ref<eng::GameObject>>& PoolObjects(int pool) const;
    /// Effects played since start, all pools together (for reports).
    int Played() const { return m_played; }

    void Reflect(eng::FieldVisitor& v) override;

    eng::AssetRef<eng::GameObject> m_smallBuildingParticle;
    eng::AssetRef<eng::GameObject> m_mediumBuildingParticle;
    eng::AssetRef<eng::GameObject> m_largeBuildingParticle;
    eng::AssetRef<eng::GameObject> m_waterSplashParticle;
    int m_poolSize = 50;
    /// The sound of an impact (a clip path); at most one starts per frame.
    std::string m_impactSound = "Audio/BlockBreak";
    float m_impactVolume = 0.6f;
    /// Impact sounds playing at once at most (the oldest makes way).
    int m_impactVoices = 4;

private:
    void Fill(const eng::AssetRef<eng::GameObject>& templ, std::vector<eng::Ref<eng::GameObject>>& pool);
    void Play(std::vector<eng::Ref<eng::GameObject>>& pool, int& cursor, eng::Vector3 position, bool sound);

    std::vector<eng::Ref<eng::GameObject>> m_smallBuildingPools, m_mediumBuildingPools, m_largeBuildingPools,
        m_splashPools;
    int m_currentIndexSmallBuilding = 0, m_currentIndexMediumBuilding = 0, m_currentIndexLargeBuilding = 0,
        m_currentIndexSplash = 0;
    int m_played = 0;
    int64_t m_lastSoundFrame = -1;
};
