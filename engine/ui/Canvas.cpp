/*
 * Keeps the list of enabled canvases, answers which canvas is the root, and fits root canvases to
 * the screen. Enabling registers a canvas and, for a root, sizes it at once; disabling removes it,
 * and both mark the UI as changed. Scale and sorting order are looked up through the parent chain,
 * so a nested canvas follows the canvases above it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/base/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace eng {

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // The list holds raw pointers without duplicates; OnDisable must take this one out again.
    if (std::find(s_canvases.begin(), s_canvases.end(), this) == s_canvases.end()) s_canvases.push_back(this);
    if (IsRootCanvas()) FitToScreen(Screen::Width(), Screen::Height());
    UIChanges::Mark();
}

void Canvas::OnDisable() {
    s_canvases.erase(std::remove(s_canvases.begin(), s_canvases.end(), this), s_canvases.end());
    UIChanges::Mark();
}

bool Canvas::IsRootCanvas() const {
    Transform* parent = GetTransform()->Parent();
    return !parent || !parent->GetGameObject()->GetComponentInParent<Canvas>(true);
}

// Keeps overwriting the result while climbing, so the last canvas found, the outermost, wins.
Canvas* Canvas::RootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::ScaleFactor() const {
    if (IsRootCanvas()) return m_scaleFactor;
    return RootCanvas()->m_scaleFactor;
}

// A nested canvas without override takes the order of the nearest canvas above that draws
// separately: under a root with order 5, its own order 9 is ignored and 5 is returned.
int Canvas::EffectiveSortingOrder() const {
    if (DrawsSeparately()) return m_sortingOrder;
    for (Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject()->GetComponent<Canvas>())
            if (c->DrawsSeparately()) return c->m_sortingOrder;
    return m_sortingOrder;
}

// At scale 2 a 1920 x 1080 screen gives a size of 960 x 540, a local scale of 2 and a centre at
// (960, 540).
void Canvas::FitToScreen(int widthPx, int heightPx) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    float s = m_scaleFactor;
    Vector2 size(widthPx / s, heightPx / s);
    Transform* t = GetTransform();
    // Each value is written only when it differs, so a canvas that already fits is left untouched.
    if (rt->AnchorMin() != Vector2() || rt->AnchorMax() != Vector2() || rt->Pivot() != Vector2(0.5f, 0.5f) ||
        rt->SizeDelta() != size) {
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(size);
    }
    Vector3 centre(widthPx * 0.5f, heightPx * 0.5f, 0);
    // The centre is in world space, while the position written below is local to the parent.
    if (t->Parent()) centre = t->Parent()->InverseTransformPoint(centre);
    if ((t->LocalPosition() - centre).SqrMagnitude() > 1e-8f) {
        t->SetLocalPosition(centre);
        rt->SetAnchoredPosition({centre.x, centre.y});
    }
    if ((t->LocalScale() - Vector3(s, s, s)).SqrMagnitude() > 1e-12f) t->SetLocalScale({s, s, s});
    if (t->LocalRotation() != Quaternion::identity()) t->SetLocalRotation(Quaternion::identity());
}

void Canvas::ForceUpdateCanvases() {
    if (Engine* e = Engine::Current())
        if (UISystem* ui = e->GetSystem<UISystem>()) {
            ui->UpdateLayout();
            return;
        }
    UISystem::LayoutCanvases(Screen::Width(), Screen::Height());
}

void Canvas::Reflect(FieldVisitor& v) {
    v.Field("m_RenderMode", m_renderMode);
    v.Field("m_SortingOrder", m_sortingOrder);
    v.Field("m_OverrideSorting", m_overrideSorting);
}

}  // namespace eng
