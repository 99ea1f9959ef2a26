/*
 * Walks the canvas hierarchy depth first, a parent's graphics before its children's, and keeps the
 * last hit as the top-most one. Raycast seeds the walk with the state of the canvas groups and
 * adds the sorting order to a valid result.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"

namespace eng {

namespace {

// `depth` and `best` are shared by the whole walk, whereas `blocked` is passed by value so that
// one branch's groups do not affect its siblings.
struct Walk {
    Vector2 point;
    bool ignoreReversed;
    const GameObject* root;
    int depth = 0;
    RaycastResult best;

    void Visit(GameObject* go, bool blocked) {
        if (!go->ActiveInHierarchy()) return;
        // A nested canvas that draws separately is left out with its whole subtree. The root is
        // exempt, or the walk could end before it began.
        if (go != root)
            if (auto* c = go->GetComponent<Canvas>(); c && c->Enabled() && c->DrawsSeparately()) return;
        for (const auto& comp : go->Components())
            if (auto* g = dynamic_cast<CanvasGroup*>(comp.get());
                g && g->Enabled() && g->IgnoreParentGroups())
                blocked = false;
        // Needs its own pass after the reset above: in a single loop, a group ignoring its parents
        // could undo a block set by another group on this same object.
        for (const auto& comp : go->Components())
            if (auto* g = dynamic_cast<CanvasGroup*>(comp.get()); g && g->Enabled() && !g->BlocksRaycasts())
                blocked = true;
        // A point outside the mask rules out this object's graphics and all its descendants;
        // points on the edge count as inside.
        if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->Enabled()) {
            Rect clip = mask->ScreenClipRect();
            if (point.x < clip.XMin() || point.x > clip.XMax() || point.y < clip.YMin() ||
                point.y > clip.YMax())
                return;
        }
        for (const auto& comp : go->Components()) {
            auto* g = dynamic_cast<Graphic*>(comp.get());
            if (!g) continue;
            // Counted before the filters, so depth reflects the position in the walk and not the
            // number of hits.
            ++depth;
            if (blocked || !g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
            // The local z axis is turned into world space; a half turn about y gives z = -1, which
            // is skipped, as is an edge-on graphic with z = 0.
            if (ignoreReversed &&
                go->GetTransform()->LocalToWorldMatrix().MultiplyVector(Vector3(0, 0, 1)).z <= 0)
                continue;
            if (!g->Raycast(point)) continue;
            // No early exit: a later hit overwrites this one, so a child at depth 2 beats its
            // parent at depth 1.
            best.gameObject = go;
            best.graphic = g;
            best.depth = depth;
            best.screenPosition = point;
        }
        Transform* t = go->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i) Visit(t->GetChild(i)->GetGameObject(), blocked);
    }
};

}  // namespace

RaycastResult GraphicRaycaster::Raycast(Vector2 screenPoint) const {
    Walk w{screenPoint, m_ignoreReversedGraphics, GetGameObject(), 0, RaycastResult{}};
    // Groups above the canvas object count too.
    bool blocked = !CanvasGroup::GroupsAllowRaycast(GetGameObject());
    w.Visit(GetGameObject(), blocked);
    if (w.best.IsValid())
        if (auto* c = GetComponent<Canvas>()) w.best.sortingOrder = c->EffectiveSortingOrder();
    return w.best;
}

void GraphicRaycaster::Reflect(FieldVisitor& v) {
    v.Field("m_IgnoreReversedGraphics", m_ignoreReversedGraphics);
}

}  // namespace eng
