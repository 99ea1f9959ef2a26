#pragma once
// The vomit effect: while the creature vomits, a stream of rubble-coloured chunks arcs from its
// mouth into the skip. Chunks are pooled cubes in world space.
#include <cstdint>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/content/AssetRef.h"
#include "engine/render/Material.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng
class PlayerMovementBase;

class VomitStream : public eng::Behaviour {
public:
    int ActiveChunks() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<PlayerMovementBase> m_player;  ///< the creature; its own object's when not set
    eng::Ref<eng::Transform> m_mouth;
    std::vector<eng::AssetRef<eng::Material>> m_chunkMaterials;
    float m_rate = 40.0f;        ///< chunks per second
    float m_flightTime = 0.55f;  ///< seconds from the mouth to the skip
    float m_arcHeight = 1.6f;    ///< how far the arc rises above the straight line
    float m_chunkSize = 0.24f;
    float m_spread = 0.5f;       ///< landing scatter around the target

private:
    struct Chunk {
        eng::Ref<eng::GameObject> object;
        eng::Vector3 from, to, spin;
        float age = 0.0f;
        bool active = false;
    };
    float Next01();
    void Spawn(eng::Vector3 from, eng::Vector3 to);
    std::vector<Chunk> m_chunks;
    float m_due = 0.0f;
    uint32_t m_random = 0x9E3779B9u;
};
