/*
 * Gives the render settings one sphere per frame, taken from the body that Refresh last found.
 * Refresh runs at the start and then on a timer, colouring the mesh renderers under this object
 * and keeping the first skinned one as the body.
 */
#include "game/presentation/SeeThroughTarget.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

void SeeThroughTarget::Start() { Refresh(); }

// Mesh renderers only: particles and lines (the upgrade sparks) have no shape to show.
void SeeThroughTarget::Refresh() {
    m_sinceRefresh = 0.0f;
    m_scratch.clear();
    GetComponentsInChildren(m_scratch);
    eng::Renderer* body = nullptr;
    for (eng::Renderer* r : m_scratch) {
        const bool skinned = dynamic_cast<eng::SkinnedMeshRenderer*>(r) != nullptr;
        if (!skinned && !dynamic_cast<eng::MeshRenderer*>(r)) continue;
        r->SetOccludedColor(m_occludedColor);
        if (skinned && !body) body = r;
    }
    m_body = body;
}

void SeeThroughTarget::LateUpdate() {
    m_sinceRefresh += eng::Time::UnscaledDeltaTime();
    if (m_sinceRefresh >= REFRESH_INTERVAL) Refresh();
    // Fallback while there is no skinned body: the object's own position and half its x scale, so
    // a scale of 2 gives a radius of 1.
    eng::Vector3 centre = GetTransform()->Position();
    float radius = 0.5f * GetTransform()->LossyScale().x;
    if (eng::Renderer* body = m_body.Get()) {
        const eng::Bounds b = body->WorldBounds();
        centre = b.center;
        radius = std::max({b.extents.x, b.extents.y, b.extents.z});
    }
    eng::RenderSettings::SetSeeThroughTarget(centre, radius * m_radiusScale);
}

// The target lives in the shared render settings, so it would outlast this object if it were not
// cleared.
void SeeThroughTarget::OnDisable() { eng::RenderSettings::ClearSeeThroughTarget(); }

void SeeThroughTarget::Reflect(eng::FieldVisitor& v) {
    v.Field("m_occludedColor", m_occludedColor);
    v.Field("m_radiusScale", m_radiusScale);
}

ZD_REGISTER_TYPE(SeeThroughTarget);
