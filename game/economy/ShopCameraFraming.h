#pragma once
// The shop's virtual camera frames the creature and the shopkeeper together in the part of the view
// that the shop panel and the top bar leave free, whatever the creature's size and the screen's
// shape. It looks down on them from the front and a little to the side, so the creature standing at
// the counter never hides the shopkeeper behind it. On the shop camera's object; it poses the
// camera while that camera is live (or about to be blended to).
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class Renderer;
class VirtualCamera;
}  // namespace eng

class ShopCameraFraming : public eng::Behaviour {
public:
    /// The free part of the view when no shop panel says where it is: the band above a panel that
    /// covers the lower part of a portrait screen (0..1 of the view).
    static constexpr eng::Rect DEFAULT_FREE_VIEW{0.0f, 0.48f, 1.0f, 0.38f};

    /// Where the open shop panel leaves the screen free (pixels, origin bottom-left); false when it
    /// cannot say. The game screen installs it (the flow knows its screens, the shop does not).
    using FreeAreaQuery = bool (*)(eng::Rect& pixels);
    static void SetFreeAreaQuery(FreeAreaQuery query) { s_freeArea = query; }

    void LateUpdate() override;
    void Reflect(eng::FieldVisitor& v) override;

    /// The pose that frames both subjects (world boxes) in `freeView` (0..1 of a view of `aspect`).
    void Frame(const std::vector<eng::Bounds>& subjects, const eng::Rect& freeView, float fieldOfView, float aspect,
               eng::Vector3 keeperForward);

    float m_pitch = 50.0f;      ///< degrees down: the shopkeeper shows over the creature and the awning
    float m_yawOffset = -65.0f;  ///< degrees round from straight in front of the shopkeeper: the shopkeeper beside the creature
    float m_margin = 0.2f;      ///< metres of room round each subject
    float m_headroom = 0.3f;    ///< metres above the shopkeeper's head
    float m_bubbleShare = 0.25f;  ///< top share of the free part kept for the shopkeeper's speech bubble

private:
    static inline FreeAreaQuery s_freeArea = nullptr;
    bool Subjects(std::vector<eng::Bounds>& out, eng::Vector3& keeperForward);

    eng::Ref<eng::Renderer> m_creatureBody;
    std::vector<eng::Renderer*> m_keeperRenderers;
    std::vector<eng::Bounds> m_subjects;
    std::vector<eng::Vector3> m_points;
};
