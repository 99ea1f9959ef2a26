#pragma once
// The rectangle of a UI element, placed in its parent's rectangle by anchors, pivot, size delta and
// anchored position. It sits beside the object's Transform and drives the Transform's local x and y
// (the pivot's position in the parent's rectangle); moving the Transform directly moves the anchored
// position with it. The rectangle's space is the Transform's local space: the pivot is the origin.
#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/object/Component.h"

namespace eng {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 AnchorMin() const { return m_anchorMin; }
    Vector2 AnchorMax() const { return m_anchorMax; }
    Vector2 Pivot() const { return m_pivot; }
    Vector2 SizeDelta() const { return m_sizeDelta; }
    /// The pivot's offset from the anchors' reference point, in the parent's units.
    Vector2 AnchoredPosition() const;
    Vector2 OffsetMin() const;  ///< lower-left corner relative to the lower-left anchor
    Vector2 OffsetMax() const;  ///< upper-right corner relative to the upper-right anchor
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    /// Keeps the anchored position: the rectangle moves around its new pivot.
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    /// Sets the size along an axis keeping the anchors (size delta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors to an edge of the parent, `inset` from it, with that size along the edge's axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// Anchors (0, 0) to (1, 1), no size delta, no offset: fills the parent.
    void Stretch();

    /// The rectangle in local space. Transient value, recomputed from the parents on change.
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    /// Corners in world space (screen pixels under an overlay canvas): bottom-left, top-left,
    /// top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    void GetLocalCorners(Vector3 out[4]) const;
    /// The rectangle of the parent's RectTransform, or an empty one at the origin.
    Rect ParentRect() const;
    RectTransform* ParentRectTransform() const;

    /// Writes the Transform's local x and y from the anchored position (and picks up a direct move of
    /// the Transform first). The UI system does this every frame; setters do it at once.
    void SyncTransform();
    /// Changes whenever any rect transform changes; cached rectangles compare against it.
    static uint64_t LayoutVersion() { return s_layoutVersion; }
    static void BumpLayoutVersion() { ++s_layoutVersion; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnTransformChildrenChanged() override;
    void Reflect(FieldVisitor& v) override;

private:
    void PullFromTransform() const;
    void Changed();

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100, 100};
    mutable Vector2 m_anchoredPosition;
    mutable Vector2 m_written;  ///< the local x, y this component last wrote
    mutable bool m_hasWritten = false;
    bool m_adoptTransform = true;
    mutable Rect m_cachedRect;
    mutable uint64_t m_cachedVersion = 0;
    static inline uint64_t s_layoutVersion = 1;
};

}  // namespace eng

ZD_ENUM(eng::RectTransform::Axis, Horizontal, Vertical)
