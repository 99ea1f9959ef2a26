#pragma once
// The root of a wall cube. Each kind of cube (its identifier) is cut once, on a hidden master copy,
// by repeated halving along its three axes; placed cubes are then replaced by copies of the master.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/destruction/SliceThrottle.h"
#include "game/util/InterfaceRef.h"

namespace eng {
class GameObject;
class Slicer;
class Transform;
}  // namespace eng
class CubeSlicer;

/// What the finished copies of wall cubes belong to (a building): a copy registers with the nearest
/// holder above it when it wakes and leaves it when destroyed.
class CubeHolder {
public:
    virtual ~CubeHolder() = default;
    virtual void AddCubeSlicer(CubeSlicer* cubeSlicer) = 0;
    virtual void RemoveCubeSlicer(CubeSlicer* cubeSlicer) = 0;
};

class CubeSlicer : public eng::Behaviour {
public:
    enum class Axis { AXIS_X = 0, AXIS_Y = 1, AXIS_Z = 2 };
    static constexpr int MAX_SLICES = SliceThrottle::MAX_SLICES;
    static constexpr const char* DEFAULT_NAME = "default";
    using Counts = std::array<int, 3>;

    const std::string& ID() const { return m_identifier; }
    /// On a master: every cutting task has ended.
    bool Finished() const { return m_finished; }
    bool IsMaster() const { return m_isMaster; }
    void Priority(int priority);
    int GetPriority() const { return m_priority; }
    /// The building this copy belongs to, or null.
    CubeHolder* GetBuilding() const;

    /// Starts cutting this instance as a master.
    void BeginSlice();
    /// Starts the gluing pass for this copy (one copy per frame across the game), from the next frame.
    void RandomlyAttach();
    /// The gluing pass at once, in this frame (a copy placed while the town is covered).
    void GlueNow();
    /// A gluing pass was asked for and has not glued yet.
    bool GluePending() const { return m_gluePending; }
    /// Frame task: waits until the end of the frame, then counts one slice as done.
    eng::FrameTask SetSliceComplete();
    /// The throttle: true while a cutting task of weight `w` must keep waiting.
    bool WaitCheck(int w);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    std::string m_identifier = DEFAULT_NAME;
    eng::Ref<eng::Slicer> m_object;
    Counts m_maxSubdivisions{0, 0, 0};
    std::function<void()> onSlicingWillBegin;

    /// The throttle of the scene's scheduler, the SliceableManager (a spare one while the application quits).
    static SliceThrottle& Throttle();

    int ActiveFrameTasks() const { return m_activeFrameTasks; }
    int Counter() const { return m_counter; }
    void SetCounter(int counter) { m_counter = counter; }

private:
    eng::FrameTask HalfObject(eng::Ref<eng::GameObject> object, eng::Vector3 normal, Axis axis, Counts counts);
    eng::FrameTask GluingPass();
    void Glue();
    void StartHalfObject(eng::GameObject* object, eng::Vector3 normal, Axis axis, Counts counts);
    void TaskEnded();

    ZDGameplay::InterfaceRef<CubeHolder> m_building;
    eng::Ref<eng::Transform> m_transform;
    int m_id = 0;
    int m_counter = 0;
    int m_activeFrameTasks = 0;
    int m_priority = 1;
    bool m_finished = false;
    bool m_isMaster = false;
    bool m_gluePending = false;
    // The uncut cube's box in its mesh space: finished pieces are drawn in its frame.
    eng::Vector3 m_cubeMin, m_cubeMax;
    bool m_hasCubeBox = false;
};
