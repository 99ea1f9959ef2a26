#pragma once
// Schedules the cutting of wall cubes by distance to the player: the first cube of a kind becomes
// the kind's master and is cut; once it is finished, placed cubes of the kind are replaced by copies
// of it, nearest first. In play one copy a frame, glued in the next; while a cover hides the town
// (the loading splash, the stage fade) a frame places and glues copies of up to COVERED_BLOCK_BUDGET
// blocks, each glued before the next is placed, so that play starts with the town round the
// creature cut. Budgets count blocks, not time: headless runs repeat frame for frame.
#include <map>
#include <string>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"
#include "game/destruction/SliceThrottle.h"

class CubeSlicer;

class SliceableManager : public ZDCore::Utils::SceneSingleton<SliceableManager>, public SliceScheduler {
public:
    static constexpr float MIN_ACTIVATE_DISTANCE = 800.0f;
    /// Where masters are cut, out of sight below the world.
    static constexpr eng::Vector3 MASTER_PARK_POSITION{0.0f, -1000.0f, 0.0f};
    /// Blocks a covered frame may place and glue (at least one copy).
    static constexpr int COVERED_BLOCK_BUDGET = 24;

    void RegisterCubeSlicer(CubeSlicer* cubeSlicer) override;
    void UnRegisterCubeSlicer(CubeSlicer* cubeSlicer) override;
    /// True when the kind has a master and it is finished.
    bool IsSlicerFinished(const std::string& cubeSlicerID) const;

    /// Placed cubes still waiting for their copy. Transient.
    const std::vector<eng::Ref<CubeSlicer>>& Pending() const { return m_slicableObjects; }
    CubeSlicer* MasterFor(const std::string& id) const;
    int MasterCount() const { return static_cast<int>(m_masterObjects.size()); }
    /// Copies placed since start (for reports).
    int Replacements() const { return m_replacements; }

    /// A cover hides the town: copies go in by the covered budget instead of one a frame.
    void SetCovered(bool covered);
    bool Covered() const { return m_covered; }
    /// True when no placed cube within `radius` of the creature waits for its copy or a copy's
    /// gluing (a radius of 0 or less: none anywhere in reach).
    bool CutAround(float radius) const;

    /// The cutting throttle of every cube of the scene.
    SliceThrottle& Throttle() override { return m_throttle; }

    void Init() override;
    void Update() override;

private:
    std::vector<eng::Ref<CubeSlicer>> m_slicableObjects;
    std::map<std::string, eng::Ref<CubeSlicer>> m_masterObjects;
    struct Entry {
        float distance;
        CubeSlicer* slicer;
    };
    std::vector<Entry> m_sorted;
    std::vector<CubeSlicer*> m_replaced;  ///< the frame's replaced cubes (gone at the frame's end)
    eng::Ref<CubeSlicer> m_lastCopy;  ///< the copy placed last; the next waits for its gluing pass
    int m_replacements = 0;
    bool m_covered = false;
    /// Blocks in a copy of each finished master (counted once).
    std::map<std::string, int> m_blocksPerCopy;
    int BlocksPerCopy(const std::string& id, CubeSlicer* master);
    SliceThrottle m_throttle;
};
