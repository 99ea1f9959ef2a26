/*
 * Plays impact effects by reusing ready-made copies instead of creating one per hit. Init fills
 * four pools with inactive copies, and each effect then goes through Play, which advances that
 * pool's cursor, moves the copy to the hit and switches it on. Building impacts also ask for a
 * sound and share one frame stamp for it, while splashes are silent. The static calls do nothing
 * while there is no instance.
 */
#include "game/destruction/ImpactPool.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/base/Time.h"
#include "game/presentation/audio/GameSounds.h"

void ImpactPool::Init() {
    Fill(m_smallBuildingParticle, m_smallBuildingPools);
    Fill(m_mediumBuildingParticle, m_mediumBuildingPools);
    Fill(m_largeBuildingParticle, m_largeBuildingPools);
    Fill(m_waterSplashParticle, m_splashPools);
    if (!m_impactSound.empty())
        if (eng::AudioClip* clip = eng::Resources::Load<eng::AudioClip>(m_impactSound)) clip->SetMaxVoices(m_impactVoices);
}

// A missing template leaves the pool empty, and Play then gives neither effect nor sound. If
// copying fails part way, the pool keeps the copies made so far and Play wraps at that smaller
// size.
void ImpactPool::Fill(const eng::AssetRef<eng::GameObject>& templ, std::vector<eng::Ref<eng::GameObject>>& pool) {
    pool.clear();
    eng::GameObject* source = templ.Get();
    if (!source) return;
    for (int i = 0; i < m_poolSize; ++i) {
        eng::GameObject* copy = eng::Instantiate(source, GetTransform());
        if (!copy) break;
        copy->SetActive(false);
        pool.emplace_back(copy);
    }
}

void ImpactPool::Play(std::vector<eng::Ref<eng::GameObject>>& pool, int& cursor, eng::Vector3 position, bool sound) {
    if (pool.empty()) return;
    // The cursor moves before it is used, so a fresh pool of 50 starts at copy 1, runs to 49 and
    // then wraps to 0. A pool of one stays on 0.
    cursor = cursor + 1 >= static_cast<int>(pool.size()) ? 0 : cursor + 1;
    if (eng::GameObject* go = pool[static_cast<size_t>(cursor)].Get()) {
        // Switching off first makes the switch on below a real change even for a copy that is
        // still playing, and the move happens while it is hidden.
        go->SetActive(false);
        go->GetTransform()->SetPosition(position);
        go->SetActive(true);
        ++m_played;
    }
    // Many blocks can break in one frame: one impact sound per frame is enough to hear them.
    if (sound && !m_impactSound.empty() && m_lastSoundFrame != eng::Time::FrameCount()) {
        // One stamp serves all building sizes, so a small and a large hit in the same frame give
        // one sound.
        m_lastSoundFrame = eng::Time::FrameCount();
        // Spaced out further and pitched slightly apart by the sound's own rule.
        ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::BLOCK_BREAK,
                                  ZDAudio::AudioClipReference{m_impactSound, m_impactVolume, {}});
    }
}

void ImpactPool::PlayImpact(eng::Vector3 position, Building::BuildingSizes buildingType) {
    switch (buildingType) {
        case Building::BuildingSizes::SMALL:
            Play(m_smallBuildingPools, m_currentIndexSmallBuilding, position, true);
            break;
        case Building::BuildingSizes::MEDIUM:
            Play(m_mediumBuildingPools, m_currentIndexMediumBuilding, position, true);
            break;
        case Building::BuildingSizes::LARGE:
            Play(m_largeBuildingPools, m_currentIndexLargeBuilding, position, true);
            break;
        default:
            break;
    }
}

void ImpactPool::PlaySmallImpact(eng::Vector3 position) {
    if (ImpactPool* p = Instance()) p->PlayImpact(position, Building::BuildingSizes::SMALL);
}
void ImpactPool::PlayMediumImpact(eng::Vector3 position) {
    if (ImpactPool* p = Instance()) p->PlayImpact(position, Building::BuildingSizes::MEDIUM);
}
void ImpactPool::PlayLargeImpact(eng::Vector3 position) {
    if (ImpactPool* p = Instance()) p->PlayImpact(position, Building::BuildingSizes::LARGE);
}
void ImpactPool::PlayWaterImpact(eng::Vector3 position) {
    // Goes straight to Play, as a splash has no building size; passing false leaves the frame's
    // one sound free for a building impact.
    if (ImpactPool* p = Instance()) p->Play(p->m_splashPools, p->m_currentIndexSplash, position, false);
}

// Any number other than 0, 1 or 2 gives the splash cursor.
int ImpactPool::CurrentIndex(int pool) const {
    switch (pool) {
        case 0: return m_currentIndexSmallBuilding;
        case 1: return m_currentIndexMediumBuilding;
        case 2: return m_currentIndexLargeBuilding;
        default: return m_currentIndexSplash;
    }
}

const std::vector<eng::Ref<eng::GameObject>>& ImpactPool::PoolObjects(int pool) const {
    switch (pool) {
        case 0: return m_smallBuildingPools;
        case 1: return m_mediumBuildingPools;
        case 2: return m_largeBuildingPools;
        default: return m_splashPools;
    }
}

void ImpactPool::Reflect(eng::FieldVisitor& v) {
    v.Field("m_smallBuildingParticle", m_smallBuildingParticle);
    v.Field("m_mediumBuildingParticle", m_mediumBuildingParticle);
    v.Field("m_largeBuildingParticle", m_largeBuildingParticle);
    v.Field("m_waterSplashParticle", m_waterSplashParticle);
    v.Field("m_poolSize", m_poolSize);
    v.Field("m_impactSound", m_impactSound);
    v.Field("m_impactVolume", m_impactVolume);
    v.Field("m_impactVoices", m_impactVoices);
}

ZD_REGISTER_TYPE(ImpactPool);
