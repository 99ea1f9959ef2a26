#pragma once
// Removes its object `m_killTime` seconds after creation (or after its first frame).
#include "engine/object/Behaviour.h"

namespace ZDGameplay {

class KillMePlease : public eng::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void Reflect(eng::FieldVisitor& v) override {
        v.Field("m_onCreate", m_onCreate);
        v.Field("m_killTime", m_killTime);
    }

    bool m_onCreate = true;
    float m_killTime = 0.0f;
};

}  // namespace ZDGameplay
