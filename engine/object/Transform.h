#pragma once
#include <string>
#include <vector>

#include "engine/base/Matrix4x4.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/object/Component.h"

namespace eng {

/// Position, rotation and scale of an object relative to its parent, and the ordered list of its
/// children. World values are cached and recomputed lazily when something above changes.
class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    Vector3 LocalPosition() const { return m_localPosition; }
    Quaternion LocalRotation() const { return m_localRotation; }
    Vector3 LocalScale() const { return m_localScale; }
    Vector3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    /// World scale as far as a scale can describe it (skew from rotated non-uniform parents is lost).
    Vector3 LossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Forward() const { return Rotation() * Vector3::forward(); }
    Vector3 Right() const { return Rotation() * Vector3::right(); }
    Vector3 Up() const { return Rotation() * Vector3::up(); }
    /// Turns the object so that its forward points along `forward`.
    void SetForward(Vector3 forward) { SetRotation(Quaternion::LookRotation(forward, Vector3::up())); }
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());
    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDeg, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float angleDeg);

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 TransformVector(Vector3 v) const { return LocalToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }
    Vector3 InverseTransformVector(Vector3 v) const { return WorldToLocalMatrix().MultiplyVector(v); }

    Transform* Parent() const { return m_parent; }
    Transform* Root() const;
    /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const { return m_children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return m_children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    /// The most ancestors a transform can have: SetParent refuses (with an error) a parent that
    /// would put anything deeper, so walks up and down a hierarchy stay short.
    static constexpr int MAX_DEPTH = 1000;
    /// Number of ancestors.
    int Depth() const;
    /// A descendant by path of names ("Body/Belly"), or null.
    Transform* Find(const std::string& path) const;
    /// Detaches every child (they become roots).
    void DetachChildren();

    /// Set whenever this transform or one above it changes; cleared by whoever reads it.
    bool HasChanged() const { return m_hasChanged; }
    void SetHasChanged(bool v) { m_hasChanged = v; }
    /// Bumped on every change of this transform or one above it.
    uint32_t Version() const { return m_version; }

    /// Change watching, for systems that keep their own copy of poses (channel 0..7, one per
    /// system): a transform watched on a channel is queued there once when it or one above it
    /// changes, and again only after the channel has been drained.
    void SetWatched(int channel, bool watched);
    bool IsWatched(int channel) const { return (m_watched >> (channel & 7)) & 1u; }
    /// Hands over the transforms queued on `channel` since the last drain (destroyed ones read null).
    static void DrainChanged(int channel, std::vector<Ref<Transform>>& out);
    /// Watching (see SceneObserver): while the count is above zero, a change is reported to the
    /// observer unless the transform is already queued in its moved list (MovedSlot() >= 0).
    /// Counted so that several records can share a transform.
    void Watch() { ++m_watchers; }
    void Unwatch();
    bool Watched() const { return m_watchers > 0; }
    /// The position in the observer's moved list, -1 when not queued; the observer keeps it.
    int32_t MovedSlot() const { return m_movedSlot; }
    void SetMovedSlot(int32_t slot) { m_movedSlot = slot; }

    void Reflect(FieldVisitor& v) override;

private:
    friend class GameObject;
    friend class ObjectWorld;
    void MarkDirty();
    void UpdateWorld() const;
    void RemoveChild(Transform* child);
    void NotifyParentChanged();
    void QueueChange();

    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    mutable Matrix4x4 m_localToWorld;
    mutable Quaternion m_worldRotation;
    mutable bool m_dirty = true;
    bool m_hasChanged = true;
    uint32_t m_version = 1;
    uint8_t m_watched = 0;  ///< channels watching this transform
    uint8_t m_queued = 0;   ///< channels it is queued on
    uint32_t m_watchers = 0;
    int32_t m_movedSlot = -1;
};

}  // namespace eng
