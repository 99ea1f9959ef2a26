#include "game/destruction/CubeSlicer.h"

#include <cmath>

#include "engine/base/Plane.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/base/Time.h"
#include "engine/slicing/Slicer.h"
#include "game/destruction/Block.h"
#include "game/destruction/BlockMesh.h"

namespace {

float Length(const CubeSlicer::Counts& c) {
    return std::sqrt(float(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]));
}

}  // namespace

SliceThrottle& CubeSlicer::Throttle() {
    if (SliceScheduler* scheduler = SliceScheduler::Current()) return scheduler->Throttle();
    static SliceThrottle spare;  // no manager while quitting: nothing is cut then anyway
    return spare;
}

CubeHolder* CubeSlicer::GetBuilding() const { return m_building.Get(); }

void CubeSlicer::Priority(int priority) {
    m_priority = priority;
    if (priority == 1) m_counter = 0;
}

void CubeSlicer::Awake() {
    if (!m_object) {
        // A finished copy (its pieces are plain blocks): it belongs to its building and takes no part
        // in scheduling.
        if (eng::Transform* up = GetTransform()->Parent())
            if (CubeHolder* building = up->GetGameObject()->GetComponentInParent<CubeHolder>(true)) {
                m_building = building;
                building->AddCubeSlicer(this);
            }
        SetEnabled(false);
        return;
    }
    m_transform = m_object->GetTransform();
}

void CubeSlicer::Start() {
    if (m_isMaster || !GetGameObject()->ActiveInHierarchy()) return;
    if (SliceScheduler* scheduler = SliceScheduler::Current()) scheduler->RegisterCubeSlicer(this);
}

void CubeSlicer::OnDestroy() {
    if (SliceScheduler::AnyExists())
        if (SliceScheduler* scheduler = SliceScheduler::Current()) scheduler->UnRegisterCubeSlicer(this);
    if (!m_isMaster)
        if (CubeHolder* building = m_building.Get()) building->RemoveCubeSlicer(this);
}

void CubeSlicer::BeginSlice() {
    m_isMaster = true;
    m_finished = false;
    if (onSlicingWillBegin) onSlicingWillBegin();
    eng::Slicer* slicer = m_object.Get();
    eng::Transform* t = m_transform.Get();
    if (!slicer || !t) {
        // Nothing to cut: the cube is its own final piece.
        m_finished = m_activeFrameTasks == 0;
        return;
    }
    m_hasCubeBox = false;
    if (auto* filter = slicer->GetComponent<eng::MeshFilter>())
        if (const eng::Mesh* mesh = filter->SharedMesh()) {
            const eng::Bounds box = mesh->Data().ComputeBounds();
            m_cubeMin = box.Min();
            m_cubeMax = box.Max();
            m_hasCubeBox = !mesh->Data().positions.empty();
        }
    StartHalfObject(slicer->GetGameObject(), t->Up(), Axis::AXIS_Y, {0, 0, 0});
}

void CubeSlicer::StartHalfObject(eng::GameObject* object, eng::Vector3 normal, Axis axis, Counts counts) {
    // Counted here rather than in the task's first step so that the count never dips to zero
    // between a cut's callback and the first step of its pieces' tasks.
    ++m_activeFrameTasks;
    m_finished = false;
    StartTask(HalfObject(object, normal, axis, counts));
}

void CubeSlicer::TaskEnded() {
    --m_activeFrameTasks;
    m_finished = m_activeFrameTasks == 0;
}

bool CubeSlicer::WaitCheck(int w) {
    return Throttle().WaitCheck(m_counter, w, m_priority);
}

eng::FrameTask CubeSlicer::HalfObject(eng::Ref<eng::GameObject> object, eng::Vector3 normal, Axis axis,
                                      Counts counts) {
    co_await eng::NextFrame();
    const int w = static_cast<int>(Length(counts)) + 1;
    eng::WaitWhile throttle([this, &w] { return WaitCheck(w); });
    co_await throttle;
    --Throttle().queuedSlices;
    eng::GameObject* go = object.Get();
    if (go) {
        eng::Collider* col = go->GetComponent<eng::Collider>();
        eng::Vector3 center = col ? col->GetBounds().center : go->GetTransform()->Position();
        eng::Plane plane(normal, center);
        // The cut object is replaced by its pieces, which keep its orientation: once the first
        // cube is gone its pieces give the axes.
        if (!m_transform) m_transform = go->GetTransform();
        eng::Transform* t = m_transform.Get();
        Axis oldAxis = axis;
        eng::Vector3 nextNormal;
        switch (axis) {
            case Axis::AXIS_Y:
                axis = Axis::AXIS_Z;
                nextNormal = t->Forward();
                break;
            case Axis::AXIS_Z:
                axis = Axis::AXIS_X;
                nextNormal = t->Right();
                break;
            case Axis::AXIS_X:
                axis = Axis::AXIS_Y;
                nextNormal = t->Up();
                break;
        }
        int old = static_cast<int>(oldAxis);
        if (counts[size_t(old)] < m_maxSubdivisions[size_t(old)]) {
            ++Throttle().activeSlices;
            eng::Slicer* slicer = go->GetComponent<eng::Slicer>();
            if (slicer) {
                eng::Ref<CubeSlicer> self(this);
                Counts next = counts;
                ++next[size_t(old)];
                slicer->Slice(plane, ++m_id, [self, nextNormal, axis, next](eng::GameObject* pos, eng::GameObject* neg) {
                    CubeSlicer* me = self.Get();
                    if (!me || !me->GetGameObject()->ActiveInHierarchy()) return;
                    if (pos) me->StartHalfObject(pos, nextNormal, axis, next);
                    if (neg) me->StartHalfObject(neg, nextNormal, axis, next);
                });
            }
            co_await eng::NextFrame();
            --Throttle().activeSlices;
        } else if (Length(counts) < Length(m_maxSubdivisions)) {
            StartHalfObject(go, nextNormal, axis, counts);
        } else if (eng::Slicer* slicer = go->GetComponent<eng::Slicer>()) {
            // A final piece: a plain block from now on, drawn as the brick it is.
            if (m_hasCubeBox) FinishBlockPiece(*go, m_cubeMin, m_cubeMax);
            eng::Object::Destroy(slicer);
        }
    }
    TaskEnded();
}

void CubeSlicer::RandomlyAttach() {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    m_gluePending = true;
    StartTask(GluingPass());
}

eng::FrameTask CubeSlicer::GluingPass() {
    // Not in the frame the copy was made: making a copy and gluing it are each a frame's worth.
    co_await eng::NextFrame();
    // The flag belongs to one frame: a pass whose copy vanished mid-way cannot hold it for good.
    while (!Throttle().TryTakeAttacher(eng::Time::FrameCount())) co_await eng::NextFrame();
    Glue();
    co_await eng::NextFrame();
    Throttle().ReleaseAttacher();
}

void CubeSlicer::Glue() {
    if (!m_gluePending) return;
    std::vector<Block*> blocks;
    GetComponentsInChildren(blocks);
    for (Block* b : blocks)
        if (b->IsActiveAndEnabled()) b->RandomlyAttach();
    m_gluePending = false;
}

void CubeSlicer::GlueNow() {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    m_gluePending = true;
    Glue();
}

eng::FrameTask CubeSlicer::SetSliceComplete() {
    co_await eng::EndOfFrame();
    --Throttle().activeSlices;
}

void CubeSlicer::Reflect(eng::FieldVisitor& v) {
    v.Field("m_identifier", m_identifier);
    v.Field("m_object", m_object);
    v.Field("m_maxSubdivisions", m_maxSubdivisions);
    v.Field("m_priority", m_priority);
}

ZD_REGISTER_TYPE(CubeSlicer);
