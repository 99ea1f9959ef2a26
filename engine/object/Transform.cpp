/*
 * Stores each pose as local position, rotation and scale, and derives world values only when they
 * are read. Setters write the local fields and end in MarkDirty, which goes down the subtree to
 * raise versions, invalidate cached matrices and report to watchers. World getters go through
 * UpdateWorld, which pulls fresh values from the parent chain. World-space setters first convert
 * into the parent's space, then take the same path. Changes reach other systems through
 * per-channel queues shared by all transforms, or through the current scene observer.
 */
#include "engine/object/Transform.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Reflect.h"
#include "engine/object/SceneObserver.h"

namespace eng {

namespace {

// Pending changes of one channel. The references do not keep a transform alive: destroyed ones
// read null and stay in the list until a sweep or a drain.
struct ChangeQueue {
    std::vector<Ref<Transform>> queued;
    size_t compactAt = 4096;  ///< nobody may drain (engines without the system): drop the dead now and then
};
ChangeQueue s_changeQueues[8];

}  // namespace

Transform::Transform() = default;
Transform::~Transform() {
    // A slot of 0 or more means the observer's moved list still refers to this object, so it has
    // to be told before the memory goes.
    if (m_movedSlot >= 0)
        if (SceneObserver* o = SceneObserver::Current()) o->TransformGone(this);
}

void Transform::Unwatch() {
    // The count is unsigned; without the test an extra Unwatch would wrap it to a huge value and
    // leave the transform watched.
    if (m_watchers > 0) --m_watchers;
    if (m_watchers == 0 && m_movedSlot >= 0)
        if (SceneObserver* o = SceneObserver::Current()) o->TransformGone(this);
}

void Transform::MarkDirty() {
    ++m_version;
    m_hasChanged = true;
    m_dirty = true;
    // Nonzero only if some watching channel does not hold this transform yet, so repeated moves
    // between drains skip the queue work.
    if (m_watched & ~m_queued) QueueChange();
    if (m_watchers > 0 && m_movedSlot < 0)
        if (SceneObserver* o = SceneObserver::Current()) o->TransformMoved(this);
    // Goes down even if this transform was already dirty: every child's version must rise on each
    // change, and a child may have gained a watcher since the last one.
    for (Transform* c : m_children) c->MarkDirty();
}

void Transform::QueueChange() {
    // With m_watched 0b0101 and m_queued 0b0001 this is 0b0100, so only channel 2 gets a new
    // entry.
    const uint8_t fresh = uint8_t(m_watched & ~m_queued);
    for (int ch = 0; ch < 8; ++ch) {
        if (!(fresh & (1u << ch))) continue;
        ChangeQueue& q = s_changeQueues[ch];
        if (q.queued.size() >= q.compactAt) {
            q.queued.erase(std::remove_if(q.queued.begin(), q.queued.end(), [](const Ref<Transform>& r) { return !r; }),
                           q.queued.end());
            // The next sweep waits until the list doubles: 3000 survivors set the limit to 6000,
            // 500 leave it at 4096. This keeps a list of mostly live entries from being scanned on
            // every push.
            q.compactAt = std::max<size_t>(4096, q.queued.size() * 2);
        }
        q.queued.emplace_back(this);
    }
    m_queued |= fresh;
}

void Transform::SetWatched(int channel, bool watched) {
    const uint8_t bit = uint8_t(1u << (channel & 7));
    // Unwatching leaves m_queued and the queue entry alone, so a change queued earlier is still
    // handed over by the next drain.
    m_watched = watched ? uint8_t(m_watched | bit) : uint8_t(m_watched & ~bit);
}

void Transform::DrainChanged(int channel, std::vector<Ref<Transform>>& out) {
    ChangeQueue& q = s_changeQueues[channel & 7];
    out.clear();
    // The channel takes over the caller's emptied vector, so passing the same one each time reuses
    // its storage. Clearing must come first, or old entries would return to the queue.
    out.swap(q.queued);
    const uint8_t bit = uint8_t(1u << (channel & 7));
    // Clearing the bit lets the next change queue the transform again.
    for (const Ref<Transform>& r : out)
        if (Transform* t = r.Get()) t->m_queued = uint8_t(t->m_queued & ~bit);
}

void Transform::UpdateWorld() const {
    if (!m_dirty) return;
    Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    if (m_parent) {
        // Asking the parent updates it first, so the recursion climbs until it meets an ancestor
        // that is not dirty.
        m_localToWorld = m_parent->LocalToWorldMatrix() * local;
        // Rotation is composed apart from the matrix, so scale and skew never enter it.
        m_worldRotation = Quaternion::Normalize(m_parent->Rotation() * m_localRotation);
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
    }
    m_dirty = false;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return m_localToWorld;
}

void Transform::SetLocalPosition(Vector3 p) {
    m_localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    m_localRotation = Quaternion::Normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    m_localPosition = p;
    m_localRotation = Quaternion::Normalize(q);
    MarkDirty();
}

Vector3 Transform::Position() const { return LocalToWorldMatrix().GetPosition(); }
Quaternion Transform::Rotation() const {
    UpdateWorld();
    return m_worldRotation;
}
Vector3 Transform::LossyScale() const {
    Vector3 s = m_localScale;
    // Multiplies the scales axis by axis and ignores the rotations between levels; it is computed
    // anew on each call.
    for (Transform* p = m_parent; p; p = p->m_parent) s = Vector3::Scale(s, p->m_localScale);
    return s;
}

void Transform::SetPosition(Vector3 p) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
    MarkDirty();
}
void Transform::SetRotation(Quaternion q) {
    q = Quaternion::Normalize(q);
    // World rotation is parent * local, so local is inverse(parent) * world: a target of 120
    // degrees about y under a parent turned 90 leaves 30.
    m_localRotation = m_parent ? Quaternion::Normalize(Quaternion::Inverse(m_parent->Rotation()) * q) : q;
    MarkDirty();
}
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 d = worldPoint - Position();
    // Squared length, so points closer than 1e-6 units give no usable direction and the rotation
    // is kept.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

// A local delta is turned by the rotation but not scaled: (1, 0, 0) moves one world unit whatever
// the scale.
void Transform::Translate(Vector3 delta, bool worldSpace) {
    if (worldSpace)
        SetPosition(Position() + delta);
    else
        SetPosition(Position() + TransformDirection(delta));
}

void Transform::Rotate(Vector3 eulerDeg, bool worldSpace) {
    Quaternion r = Quaternion::Euler(eulerDeg);
    // Multiplying on the left turns about the world axes, on the right about the object's own
    // axes.
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(m_localRotation * r);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDeg) {
    Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
    Vector3 p = Position();
    // Swings the offset from the pivot: around the origin, 180 degrees about y takes (1, 0, 0) to
    // (-1, 0, 0). The rotation set next turns the object by the same amount.
    SetPosition(point + q * (p - point));
    SetRotation(q * Rotation());
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at this transform, so it counts as a child of itself; SetParent's cycle test relies
    // on the walk reaching the ancestor.
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

int Transform::Depth() const {
    int d = 0;
    for (const Transform* t = m_parent; t; t = t->m_parent) ++d;
    return d;
}

namespace {
// Levels below `t` (0 for a leaf).
int Height(const Transform* t) {
    int h = 0;
    for (int i = 0; i < t->ChildCount(); ++i) h = std::max(h, 1 + Height(t->GetChild(i)));
    return h;
}
}  // namespace

void Transform::RemoveChild(Transform* child) {
    // From the back: a parent being torn down drops its last child each time, so that stays O(1).
    auto it = std::find(m_children.rbegin(), m_children.rend(), child);
    // The base of a reverse iterator lies one past its element, hence the std::next. A child that
    // is not found changes nothing.
    if (it != m_children.rend()) m_children.erase(std::next(it).base());
}

void Transform::NotifyParentChanged() {
    GameObject* go = GetGameObject();
    // Indexing rereads the size on each pass, so a callback that adds a component leaves no stale
    // iterator.
    for (size_t i = 0; i < go->m_components.size(); ++i) go->m_components[i]->OnTransformParentChanged();
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->NotifyParentChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Setting the same parent again keeps the sibling order and sends no callbacks.
    if (parent == m_parent) return;
    // Only an object with children can have `parent` below it: a leaf (every object as it is
    // created and attached) costs nothing here however deep the chain above it.
    if (parent == this || (parent && !m_children.empty() && parent->IsChildOf(this))) {
        Log::Error("SetParent: '" + GetGameObject()->Name() + "' cannot become a child of its own descendant");
        return;
    }
    // Checks the deepest descendant too: under a parent at depth 998 this lands at 999, so one
    // level below it fits (1000) and two are refused (1001).
    if (parent && parent->Depth() + 1 + (m_children.empty() ? 0 : Height(this)) > MAX_DEPTH) {
        Log::Error("SetParent: '" + GetGameObject()->Name() + "' under '" + parent->GetGameObject()->Name() +
                   "' would be deeper than " + std::to_string(MAX_DEPTH) + " levels; it keeps its parent");
        return;
    }
    // The world pose must be read before the links change; afterwards it would be computed through
    // the new parent.
    Vector3 wp, ws;
    Quaternion wr;
    if (worldPositionStays) {
        wp = Position();
        wr = Rotation();
        ws = LossyScale();
    }
    Transform* old = m_parent;
    if (old) old->RemoveChild(this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        if (parent) {
            m_localPosition = parent->InverseTransformPoint(wp);
            m_localRotation = Quaternion::Normalize(Quaternion::Inverse(parent->Rotation()) * wr);
            Vector3 ps = parent->LossyScale();
            // World scale 6 under a parent scale of 2 becomes 3. An axis on which the parent is
            // scaled to zero gets 0 instead of a division by zero.
            m_localScale = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            m_localPosition = wp;
            m_localRotation = wr;
            m_localScale = ws;
        }
    }
    // Needed even if the world pose stays, since the caches derive from the parent. Links and
    // local pose are final before the callbacks below run.
    MarkDirty();
    GameObject* go = GetGameObject();
    go->UpdateActiveInHierarchy(parent ? parent->GetGameObject()->ActiveInHierarchy() : true);
    NotifyParentChanged();
    if (old) {
        GameObject* og = old->GetGameObject();
        for (size_t i = 0; i < og->m_components.size(); ++i) og->m_components[i]->OnTransformChildrenChanged();
    }
    if (parent) {
        GameObject* pg = parent->GetGameObject();
        for (size_t i = 0; i < pg->m_components.size(); ++i) pg->m_components[i]->OnTransformChildrenChanged();
    }
}

int Transform::SiblingIndex() const {
    if (!m_parent) return 0;
    auto& v = m_parent->m_children;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& v = m_parent->m_children;
    v.erase(std::find(v.begin(), v.end(), this));
    // Clamped after the removal: with three children the list now holds two, so 0 to 2 are valid
    // and 2 means last.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
    GameObject* pg = m_parent->GetGameObject();
    for (size_t i = 0; i < pg->m_components.size(); ++i) pg->m_components[i]->OnTransformChildrenChanged();
}

void Transform::SetAsLastSibling() {
    // Passes one more than the last index and leaves it to the clamp in SetSiblingIndex.
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        // Takes the first child with the name and never goes back: if two are called "Body", only
        // the first is searched for the rest of the path.
        for (Transform* c : cur->m_children)
            if (c->GetGameObject()->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// Each SetParent call removes the last child from the list, which ends the loop; world poses are
// kept.
void Transform::DetachChildren() {
    while (!m_children.empty()) m_children.back()->SetParent(nullptr, true);
}

void Transform::Reflect(FieldVisitor& v) {
    Vector3 p = m_localPosition, s = m_localScale;
    Quaternion r = m_localRotation;
    v.Field("m_localPosition", p);
    v.Field("m_localRotation", r);
    v.Field("m_localScale", s);
    // The visitor works on copies, so a visitor that only reads does not mark anything dirty, and
    // assigned values go through the setters and their normalization.
    if (v.AssignsFields()) SetLocalPositionAndRotation(p, r), SetLocalScale(s);
}

}  // namespace eng
