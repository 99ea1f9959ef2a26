/*
 * Draws a line along a Spline and sets copies of an object along it. Both components do their
 * setup in Start and stop with a logged error when a needed reference is empty. The drawer first
 * obtains a line renderer, copied from a template or built on a new child, and Fill then writes
 * sampled world points into it, again on each FixedUpdate if asked. The placer runs once, so its
 * copies do not follow later changes of the spline.
 */
#include "game/rivals/SplineTools.h"

#include "engine/base/Log.h"
#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/object/Transform.h"

namespace ZDGameplay {

// The numbers must match the values of SplinePlacer::DirectionVector; 0 and unknown values give
// up.
eng::Vector3 DirectionOf(const eng::Transform* t, int direction) {
    switch (direction) {
        case 1: return -t->Up();
        case 2: return t->Forward();
        case 3: return -t->Forward();
        case 4: return -t->Right();
        case 5: return t->Right();
        default: return t->Up();
    }
}

void SplineDrawer::Start() {
    if (!m_spline) {
        eng::Log::Error("Spline is null", eng::LogName(this));
        return;
    }
    if (eng::GameObject* model = m_lineRenderTemplate.Get()) {
        eng::GameObject* copy = eng::Instantiate(model, GetTransform());
        m_lr = copy->GetComponent<eng::LineRenderer>();
    } else {
        eng::GameObject* child = eng::GameObject::Create("LineRender");
        child->GetTransform()->SetParent(GetTransform(), false);
        eng::LineRenderer* lr = child->AddComponent<eng::LineRenderer>();
        // The material and width curve apply only to a line built here; a template's copy keeps
        // its own.
        if (eng::Material* mat = m_lineMat.Get()) lr->SetSharedMaterial(mat);
        lr->SetWidthCurve(m_lineCurve);
        m_lr = lr;
    }
    Fill();
}

void SplineDrawer::FixedUpdate() {
    if (m_updateInRealtime) Fill();
}

void SplineDrawer::Fill() {
    eng::LineRenderer* lr = m_lr.Get();
    const Spline* spline = m_spline.Get();
    if (!lr || !spline) return;
    const int samples = static_cast<int>(m_accuracy > 0.0f ? m_accuracy : 1.0f) + 1;
    std::vector<eng::Vector3> points;
    points.reserve(static_cast<size_t>(samples));
    // With m_accuracy 4 the five samples fall at 0, 0.25, 0.5, 0.75 and 1, so both ends are drawn.
    for (int k = 0; k < samples; ++k) points.push_back(spline->GetPoint(static_cast<float>(k) / m_accuracy));
    // GetPoint returns world positions, which the line's own transform must not move again.
    lr->SetUseWorldSpace(true);
    lr->SetPositions(points);
}

void SplineDrawer::Reflect(eng::FieldVisitor& v) {
    v.Field("m_updateInRealtime", m_updateInRealtime);
    v.Field("m_spline", m_spline);
    v.Field("m_lineRenderTemplate", m_lineRenderTemplate);
    v.Field("m_lineMat", m_lineMat);
    v.Field("m_lineCurve", m_lineCurve);
    v.Field("m_accuracy", m_accuracy);
}

void SplinePlacer::Start() {
    if (!m_spline) {
        eng::Log::Error("Spline is null", eng::LogName(this));
        return;
    }
    if (!m_objectToSpawn) {
        eng::Log::Error("Object to spawn on spline is null", eng::LogName(this));
        return;
    }
    const Spline* spline = m_spline.Get();
    eng::Transform* self = GetTransform();
    // A density of 3 places copies at 0, 1/3 and 2/3, leaving the end free, so on a loop no copy
    // lands on the first. A density of 2.5 also makes three, at 0, 0.4 and 0.8; zero or less makes
    // none.
    for (int k = 0; k < m_density; ++k) {
        const float u = static_cast<float>(k) / m_density;
        eng::GameObject* copy = eng::Instantiate(m_objectToSpawn.Get(), self);
        copy->SetActive(true);
        eng::Transform* t = copy->GetTransform();
        // The position has to be set before LookAt, which aims from it; the identity rotation
        // remains when m_faceDirection is off.
        t->SetPositionAndRotation(spline->GetPoint(u), eng::Quaternion::identity());
        // The up axis comes from the placer, not from the copy, so all copies share it.
        if (m_faceDirection)
            // Along the spline from where the copy stands (the placer's own position would turn every copy
            // towards one point).
            t->LookAt(t->Position() + spline->GetVelocity(u), DirectionOf(self, static_cast<int>(m_rotationDirection)));
    }
}

void SplinePlacer::Reflect(eng::FieldVisitor& v) {
    v.Field("m_spline", m_spline);
    v.Field("m_density", m_density);
    v.Field("m_objectToSpawn", m_objectToSpawn);
    v.Field("m_faceDirection", m_faceDirection);
    v.Field("m_rotationDirection", m_rotationDirection);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::SplineDrawer);
ZD_REGISTER_TYPE(ZDGameplay::SplinePlacer);
