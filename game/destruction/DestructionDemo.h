#pragma once
// A street of buildings and a scripted body with a wall destroyer that drives through them on the
// ground, the player's position following it. `--scene DestructionDemo [--demo-buildings N]`.
// Its run report adds the slicing, release and destruction figures (DestructionDemoFigures).
#include <cstdint>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class Camera;
class Rigidbody;
}  // namespace eng
class Building;

struct DestructionDemoConfig {
    int buildings = 10;
    int perRow = 10;  ///< buildings per row along x; the body drives through the first row
};

/// What the demo counts. Pieces are Block components (a glued clump counts all its pieces).
/// blocks = attached + released + destroyedByWater + removedWithBuildings.
struct DestructionDemoFigures {
    int wallCubes = 0;             ///< placed wall cubes at the start
    int masters = 0;
    int blocks = 0;                ///< attached pieces once every copy was placed
    int attached = 0;              ///< pieces still in a wall
    int released = 0;              ///< pieces broken loose that still exist
    int releases = 0;              ///< release calls that released a block
    int cascades = 0;              ///< blocks released by a cascade
    int destroyedByWater = 0;
    int removedWithBuildings = 0;  ///< attached pieces removed when their building was destroyed
    int buildingsDestroyed = 0;
    int rubbleOnGround = 0;        ///< released pieces on the "DeadBrick" layer
    int impacts = 0;               ///< impact effects played
    int releasedOnGroundNotDead = 0;  ///< released pieces lying on the ground but not on "DeadBrick"
    int64_t slicingDoneFrame = -1;
    double smashMeanMs = 0, smashP99Ms = 0;  ///< frame times (wall clock) while the body drives
    int smashFrames = 0;
};

class DestructionDemoDriver : public eng::Behaviour {
public:
    static constexpr float SPEED = 12.0f;   ///< m/s along the street
    static constexpr float RADIUS = 2.8f;   ///< the body's sphere
    static constexpr float REACH = 1.6f;    ///< how much further its trigger reaches

    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

    DestructionDemoFigures Figures() const;
    bool SlicingDone() const { return m_slicingDoneFrame >= 0; }
    bool Driving() const { return m_driving; }
    bool Finished() const { return m_finished; }

    eng::Ref<eng::Rigidbody> m_body;
    eng::Ref<eng::Camera> m_camera;
    std::vector<eng::Ref<Building>> m_buildings;
    float m_endX = 0.0f;
    int m_wallCubes = 0;

private:
    bool CheckSlicingDone() const;
    int64_t m_slicingDoneFrame = -1;
    int m_blocksAtStart = 0;
    int m_removedWithBuildings = 0;
    std::vector<bool> m_seenDestroyed;
    bool m_driving = false;
    bool m_finished = false;
    float m_waitLeft = 0.5f;
    std::vector<double> m_frameMs;
    double m_lastFrameStamp = -1;
};

/// Builds the demo in the active scene from the content's templates; null when they are missing.
DestructionDemoDriver* BuildDestructionDemo(const DestructionDemoConfig& config);
