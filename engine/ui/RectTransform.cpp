/*
 * Keeps two descriptions of a UI element's place in agreement: the anchor-based fields and the
 * local x and y of its Transform. Setters first take in any direct move of the Transform, then
 * change their field, raise the shared layout version and write the Transform again. The last
 * written position is remembered, which is how a move made by other code is told from the
 * component's own. Rectangles are computed on demand through the chain of parents and cached
 * against the layout version.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/UIChanges.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectMath.h"

namespace eng {

namespace {
// The tolerance keeps float rounding from passing for a move of the Transform.
bool Near(Vector2 a, Vector2 b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}
}  // namespace

void RectTransform::Awake() {
    SyncTransform();
}

void RectTransform::OnEnable() {
    // Moves of UI nodes (tweens, animators, code) tell the UI system to lay out and build again.
    if (Transform* t = GetTransform()) t->SetWatched(UIChanges::WATCH_CHANNEL, true);
    UIChanges::Mark();
}

void RectTransform::OnDisable() { UIChanges::Mark(); }
void RectTransform::OnTransformParentChanged() { UIChanges::Mark(); }
void RectTransform::OnTransformChildrenChanged() { UIChanges::Mark(); }

RectTransform* RectTransform::ParentRectTransform() const {
    Transform* t = GetTransform();
    Transform* parent = t ? t->Parent() : nullptr;
    return parent ? parent->GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    RectTransform* p = ParentRectTransform();
    return p ? p->GetRect() : Rect();
}

Rect RectTransform::GetRect() const {
    // A size can depend on any ancestor, so one version is shared by all rect transforms and a
    // change to one makes every cached rectangle stale. The version starts at 1 and the cached one
    // at 0, so the first call computes.
    if (m_cachedVersion == s_layoutVersion) return m_cachedRect;
    // With a parent width of 400, anchors 0.25 to 0.75, size delta 20 and pivot 0.5, the width is
    // 220 and x runs from -110 to 110.
    m_cachedRect =
        RectMath::LocalRect(RectMath::Size(ParentRect(), m_anchorMin, m_anchorMax, m_sizeDelta), m_pivot);
    m_cachedVersion = s_layoutVersion;
    return m_cachedRect;
}

void RectTransform::PullFromTransform() const {
    Transform* t = GetTransform();
    // Before the first sync there is no written position to compare with.
    if (!t || !m_hasWritten) return;
    Vector2 local(t->LocalPosition().x, t->LocalPosition().y);
    // The comparison is with the last written position, not with the place the anchors now ask
    // for. A resized parent is therefore not mistaken for a move, and the anchored position stays
    // as it was.
    if (Near(local, m_written)) return;
    // Someone moved the Transform itself: the anchored position follows.
    Vector2 ref = RectMath::AnchorReference(ParentRect(), m_anchorMin, m_anchorMax, m_pivot);
    m_anchoredPosition = local - ref;
    m_written = local;
}

void RectTransform::SyncTransform() {
    Transform* t = GetTransform();
    if (!t) return;
    PullFromTransform();
    // Applies only to a first sync with no anchored position set or loaded beforehand.
    if (!m_hasWritten && m_adoptTransform) {
        // A rect transform added to a placed object keeps the object where it is.
        Vector3 local = t->LocalPosition();
        m_anchoredPosition = Vector2(local.x, local.y) -
                             RectMath::AnchorReference(ParentRect(), m_anchorMin, m_anchorMax, m_pivot);
    }
    m_adoptTransform = false;
    Vector2 target =
        RectMath::LocalPosition(ParentRect(), m_anchorMin, m_anchorMax, m_pivot, m_anchoredPosition);
    Vector3 local = t->LocalPosition();
    // The Transform is written only when it is really off target, and its z is kept.
    if (!m_hasWritten || !Near(Vector2(local.x, local.y), target))
        t->SetLocalPosition({target.x, target.y, local.z});
    m_written = target;
    m_hasWritten = true;
}

void RectTransform::Changed() {
    // The new version also makes the children's rectangles stale. Only this object's Transform is
    // written here; the children's follow at their own sync.
    ++s_layoutVersion;
    SyncTransform();
}

Vector2 RectTransform::AnchoredPosition() const {
    PullFromTransform();
    return m_anchoredPosition;
}

Vector2 RectTransform::OffsetMin() const {
    return RectMath::OffsetMin(AnchoredPosition(), m_sizeDelta, m_pivot);
}
Vector2 RectTransform::OffsetMax() const {
    return RectMath::OffsetMax(AnchoredPosition(), m_sizeDelta, m_pivot);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // The pull has to come before the field changes, because it converts a direct move using the
    // current anchors and pivot. With the new values the same move would give a different anchored
    // position. The other anchor, pivot and size setters keep this order too.
    PullFromTransform();
    m_anchorMin = v;
    Changed();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    PullFromTransform();
    m_anchorMax = v;
    Changed();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    PullFromTransform();
    m_anchorMin = min;
    m_anchorMax = max;
    Changed();
}

void RectTransform::SetPivot(Vector2 v) {
    PullFromTransform();
    m_pivot = v;
    Changed();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    PullFromTransform();
    m_sizeDelta = v;
    Changed();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    m_anchoredPosition = v;
    // Without this, a position set before the first sync would be replaced by the Transform's own
    // place.
    m_adoptTransform = false;
    if (m_hasWritten && GetTransform()) {
        // The new value wins over any direct move of the Transform since the last sync.
        Vector3 local = GetTransform()->LocalPosition();
        m_written = {local.x, local.y};
    }
    Changed();
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // OffsetMin() pulls from the Transform, so m_anchoredPosition is up to date below. With size
    // delta 100, position 0 and pivot 0.5 the offset is -50; setting -30 gives size delta 80 and
    // position 10, and the upper-right offset stays at 50.
    Vector2 offset = v - OffsetMin();
    m_sizeDelta -= offset;
    Vector2 ap = m_anchoredPosition;
    SetAnchoredPosition({ap.x + offset.x * (1 - m_pivot.x), ap.y + offset.y * (1 - m_pivot.y)});
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    m_sizeDelta += offset;
    Vector2 ap = m_anchoredPosition;
    SetAnchoredPosition({ap.x + offset.x * m_pivot.x, ap.y + offset.y * m_pivot.y});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect parent = ParentRect();
    float parentSize = i == 0 ? parent.width : parent.height;
    Vector2 sd = m_sizeDelta;
    // Under a parent of 400 with anchors 0 to 1, asking for 300 stores -100.
    sd[i] = size - parentSize * (m_anchorMax[i] - m_anchorMin[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    PullFromTransform();
    float anchor = end ? 1.0f : 0.0f;
    m_anchorMin[axis] = anchor;
    m_anchorMax[axis] = anchor;
    m_sizeDelta[axis] = size;
    Vector2 ap = m_anchoredPosition;
    // At the far edges the position counts backwards from the anchor: inset 10, size 50 and pivot
    // 0.5 give -35, which puts the rectangle's edge at -10.
    ap[axis] = end ? -inset - size * (1 - m_pivot[axis]) : inset + size * m_pivot[axis];
    SetAnchoredPosition(ap);
}

void RectTransform::Stretch() {
    PullFromTransform();
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = GetRect();
    out[0] = {r.XMin(), r.YMin(), 0};
    out[1] = {r.XMin(), r.YMax(), 0};
    out[2] = {r.XMax(), r.YMax(), 0};
    out[3] = {r.XMax(), r.YMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(out[i]);
}

void RectTransform::Reflect(FieldVisitor& v) {
    // A direct move since the last sync must be in the anchored position before the field is
    // visited.
    PullFromTransform();
    v.Field("m_AnchorMin", m_anchorMin);
    v.Field("m_AnchorMax", m_anchorMax);
    v.Field("m_Pivot", m_pivot);
    v.Field("m_SizeDelta", m_sizeDelta);
    v.Field("m_AnchoredPosition", m_anchoredPosition);
    if (v.AssignsFields()) {
        // Assigned fields win over the Transform: clearing both flags makes the sync write the
        // position without pulling or adopting the old one. The version is raised by hand because
        // the fields changed without a setter.
        m_hasWritten = false;
        m_adoptTransform = false;
        ++s_layoutVersion;
        if (GetGameObject()) SyncTransform();
    }
}

}  // namespace eng
