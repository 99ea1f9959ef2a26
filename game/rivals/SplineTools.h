#pragma once
// What a spline is for in a scene: a line drawn along it (SplineDrawer) and copies of an object
// placed along it (SplinePlacer).
#include "engine/render/LineRenderer.h"
#include "engine/render/WidthCurve.h"
#include "engine/content/AssetRef.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "game/rivals/Spline.h"

namespace eng {
class LineRenderer;
class Material;
}  // namespace eng

namespace ZDGameplay {

class SplineDrawer : public eng::Behaviour {
public:
    void Start() override;
    void FixedUpdate() override;
    void Reflect(eng::FieldVisitor& v) override;
    /// Writes accuracy + 1 points along the spline into the line.
    void Fill();
    eng::LineRenderer* Line() const { return m_lr.Get(); }

    bool m_updateInRealtime = false;
    eng::Ref<Spline> m_spline;
    eng::Ref<eng::GameObject> m_lineRenderTemplate;
    eng::AssetRef<eng::Material> m_lineMat;
    eng::WidthCurve m_lineCurve = eng::WidthCurve::Constant(0.3f);
    float m_accuracy = 100.0f;

private:
    eng::Ref<eng::LineRenderer> m_lr;
};

class SplinePlacer : public eng::Behaviour {
public:
    enum class DirectionVector { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };
    void Start() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<Spline> m_spline;
    float m_density = 3.0f;
    eng::Ref<eng::GameObject> m_objectToSpawn;
    bool m_faceDirection = false;
    DirectionVector m_rotationDirection = DirectionVector::UP;
};

/// The chosen axis of a transform (LEFT is minus right, DOWN minus up, BACKWARD minus forward).
eng::Vector3 DirectionOf(const eng::Transform* t, int direction);

}  // namespace ZDGameplay

ZD_ENUM(ZDGameplay::SplinePlacer::DirectionVector, UP, DOWN, FORWARD, BACKWARD, LEFT, RIGHT)
