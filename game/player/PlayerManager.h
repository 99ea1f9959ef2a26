#pragma once
// Tells other parts of the game where the creature is.
#include "engine/base/Vector3.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "game/core/SceneSingleton.h"

class PlayerManager : public ZDCore::Utils::SceneSingleton<PlayerManager> {
public:
    /// The creature's world position, or zero when no creature is registered (or it is gone).
    eng::Vector3 GetPlayerPosition() const;
    /// The registered transform; null when none is set or it was destroyed.
    eng::Transform* GetPlayerTransform() const { return m_playerTransform.Get(); }
    void SetPlayerTransform(eng::Transform* player) { m_playerTransform = player; }

    /// Adds the creature's figures to the run report.
    void Init() override;

    eng::Ref<eng::Transform> m_playerTransform;

    void Reflect(eng::FieldVisitor& v) override { v.Field("m_playerTransform", m_playerTransform); }
};
