#pragma once
// The parent of every released block; holds the smoke template that rubble spawns.
#include "engine/content/AssetRef.h"
#include "game/core/SceneSingleton.h"
#include "game/util/Subscriptions.h"

namespace eng {
class ParticleSystem;
}
class Building;

class BlockManager : public ZDCore::Utils::SceneSingleton<BlockManager> {
public:
    static constexpr float MAX_DEATH_TIME = 3.0f;

    /// The smoke template (content), or null.
    eng::ParticleSystem* smoke() const;
    /// Gives every released block a removal timer of 0 to 3 seconds.
    void GameplayEventsOnBuildingDestroyed(Building* building);
    void Init() override {}
    /// Removes every released block: the rubble of a town goes with the town. Called when a new
    /// stage has loaded (LevelGeneratedEvent); this manager outlives the stages, and so would the
    /// rubble under it, lying about the next town at the last one's places.
    void ClearRubble();
    void Start() override;
    void OnDestroy() override;

    void Reflect(eng::FieldVisitor& v) override;

    eng::AssetRef<eng::ParticleSystem> m_smokeSystem;
    eng::Ref<eng::ParticleSystem> m_smokeSystemRef;  ///< set from code; wins over the content path

private:
    ZDGameplay::Subscriptions m_subscriptions;
};
