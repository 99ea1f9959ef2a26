/*
 * Emits chunks at a steady rate while the player is in the vomiting state and flies each along an
 * arc to a scattered landing point. Update first spawns what is due, then moves the active chunks
 * and retires those whose flight is over. Retired chunks are deactivated and stay in m_chunks,
 * where Spawn looks before creating a new object. Chunks in flight finish their arc after the
 * state ends.
 */
#include "game/player/VomitStream.h"

#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/base/Time.h"
#include "game/player/PlayerMovementBase.h"

void VomitStream::Start() {
    if (!m_player) m_player = GetGameObject()->GetComponent<PlayerMovementBase>();
}

float VomitStream::Next01() {
    // A private stream, so the effect never moves the game's own random sequence.
    m_random = m_random * 1664525u + 1013904223u;
    // The sequence wraps modulo 2^32. Keeping its upper 24 bits and dividing by 2^24 gives a value
    // from 0 up to but not including 1, which a float holds exactly.
    return static_cast<float>(m_random >> 8) / 16777216.0f;
}

int VomitStream::ActiveChunks() const {
    int n = 0;
    for (const Chunk& c : m_chunks) n += c.active;
    return n;
}

void VomitStream::Spawn(eng::Vector3 from, eng::Vector3 to) {
    Chunk* slot = nullptr;
    // An entry whose object was destroyed elsewhere is passed over, since it has nothing left to
    // show.
    for (Chunk& c : m_chunks)
        if (!c.active && c.object) {
            slot = &c;
            break;
        }
    if (!slot) {
        eng::GameObject* go = eng::GameObject::Create("VomitChunk");
        go->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::Primitives::SharedMesh(eng::PrimitiveType::Cube));
        auto* renderer = go->AddComponent<eng::MeshRenderer>();
        if (!m_chunkMaterials.empty()) {
            // The material follows the pool position, cycling through the list, and stays with the
            // chunk when it is reused.
            const size_t pick = m_chunks.size() % m_chunkMaterials.size();
            if (eng::Material* m = m_chunkMaterials[pick].Get()) renderer->SetSharedMaterial(m);
        }
        m_chunks.push_back(Chunk{});
        // Taken after the push, which can move the vector's elements.
        slot = &m_chunks.back();
        slot->object = go;
    }
    const float angle = Next01() * 6.2831853f;
    // The square root spreads landings evenly over the disc; a plain random radius would crowd
    // them at the centre. A draw of 0.25 lands at half of m_spread.
    const float r = std::sqrt(Next01()) * m_spread;
    slot->from = from;
    slot->to = to + eng::Vector3(std::cos(angle) * r, 0.0f, std::sin(angle) * r);
    slot->spin = eng::Vector3(Next01() * 720.0f - 360.0f, Next01() * 720.0f - 360.0f, 0.0f);
    slot->age = 0.0f;
    slot->active = true;
    eng::GameObject* go = slot->object.Get();
    const float size = m_chunkSize * (0.7f + 0.6f * Next01());
    go->GetTransform()->SetLocalScale(eng::Vector3(size, size, size));
    go->GetTransform()->SetPosition(from);
    go->SetActive(true);
}

void VomitStream::Update() {
    const float dt = eng::Time::DeltaTime();
    PlayerMovementBase* player = m_player.Get();
    const eng::Transform* mouth = m_mouth.Get();
    const eng::Transform* target = player ? player->m_chunderTarget.Get() : nullptr;
    if (player && mouth && target && player->State() == PlayerMovementBase::States::VOMITING) {
        // Fractions of a chunk carry over between frames. At 40 per second and 60 frames per
        // second each frame adds 0.667, so the second frame reaches 1.333, spawns one chunk and
        // keeps 0.333.
        m_due += dt * m_rate;
        while (m_due >= 1.0f) {
            Spawn(mouth->Position(), target->Position());
            m_due -= 1.0f;
        }
    } else {
        m_due = 0.0f;
    }
    for (Chunk& c : m_chunks) {
        if (!c.active) continue;
        eng::GameObject* go = c.object.Get();
        if (!go) {
            c.active = false;
            continue;
        }
        c.age += dt;
        const float t = c.age / m_flightTime;
        if (t >= 1.0f) {
            c.active = false;
            go->SetActive(false);
            continue;
        }
        eng::Vector3 p = eng::Vector3::LerpUnclamped(c.from, c.to, t);
        // The term 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so the chunk peaks m_arcHeight
        // above the straight line halfway through.
        p.y += 4.0f * m_arcHeight * t * (1.0f - t);
        go->GetTransform()->SetPositionAndRotation(p, eng::Quaternion::Euler(c.spin * c.age));
    }
}

void VomitStream::OnDestroy() {
    // This component created the chunk objects itself, so it also has to destroy them.
    for (Chunk& c : m_chunks)
        if (eng::GameObject* go = c.object.Get()) eng::Object::Destroy(go);
    m_chunks.clear();
}

void VomitStream::Reflect(eng::FieldVisitor& v) {
    v.Field("m_player", m_player);
    v.Field("m_mouth", m_mouth);
    v.Field("m_chunkMaterials", m_chunkMaterials);
    v.Field("m_rate", m_rate);
    v.Field("m_flightTime", m_flightTime);
    v.Field("m_arcHeight", m_arcHeight);
    v.Field("m_chunkSize", m_chunkSize);
    v.Field("m_spread", m_spread);
}

ZD_REGISTER_TYPE(VomitStream);
