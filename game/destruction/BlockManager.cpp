/*
 * Keeps the released blocks as its children and ends them in two ways: on timers spread over a few
 * seconds when a building is destroyed, or all at once when a level has been generated.
 */
#include "game/destruction/BlockManager.h"

#include "engine/base/Random.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameplayEvents.h"
#include "game/destruction/KillMe.h"

eng::ParticleSystem* BlockManager::smoke() const {
    if (eng::ParticleSystem* p = m_smokeSystemRef.Get()) return p;
    return m_smokeSystem.Get();
}

void BlockManager::GameplayEventsOnBuildingDestroyed(Building*) {
    std::vector<eng::Transform*> children = GetTransform()->Children();
    for (eng::Transform* child : children) {
        // A piece that already has a timer keeps that component and gets a new time, so a second
        // fallen building adds no second timer; a random value of 0.5 gives 1.5 seconds.
        KillMe* k = child->GetComponent<KillMe>();
        if (!k) k = child->GetGameObject()->AddComponent<KillMe>();
        k->SetDeath(eng::Random::Value() * MAX_DEATH_TIME);
    }
}

void BlockManager::Start() {
    m_subscriptions.Add(GameplayEvents::LevelGeneratedEvent, eng::Bind(this, &BlockManager::ClearRubble));
}

void BlockManager::OnDestroy() {
    // Without this the event could still call ClearRubble on a destroyed manager.
    m_subscriptions.Clear();
}

void BlockManager::ClearRubble() {
    const std::vector<eng::Transform*> children = GetTransform()->Children();
    // Last first: each destroyed child leaves its parent's list from the back, where the search
    // starts, so tens of thousands of pieces go in linear time.
    for (auto it = children.rbegin(); it != children.rend(); ++it) eng::Object::Destroy((*it)->GetGameObject());
}

void BlockManager::Reflect(eng::FieldVisitor& v) { v.Field("m_smokeSystem", m_smokeSystem); }

ZD_REGISTER_TYPE(BlockManager);
