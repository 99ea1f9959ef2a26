#pragma once
// Keeps the creature in sight in the town: walls and roofs standing between the camera and it open
// round it (the see-through target), and wherever anything else still hides it, its shape shows in a
// flat colour over what hides it (each of its renderers' occluded colour). On the creature's root.
#include <vector>

#include "engine/base/Color.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class Renderer;
}

class SeeThroughTarget : public eng::Behaviour {
public:
    /// Seconds between looks for renderers the creature gained (a skin's parts, a worn item).
    static constexpr float REFRESH_INTERVAL = 0.5f;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Color m_occludedColor{1.0f, 0.86f, 0.35f, 0.85f};  ///< the silhouette's flat colour
    float m_radiusScale = 1.0f;                             ///< of the body's bounding sphere

private:
    void Refresh();

    std::vector<eng::Renderer*> m_scratch;
    eng::Ref<eng::Renderer> m_body;
    float m_sinceRefresh = 0.0f;
};
