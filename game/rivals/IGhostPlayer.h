#pragma once
// What a ghost player drives: the rival that takes the replayed poses and reacts to the events.
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "game/rivals/GhostManager.h"

namespace ZDGameplay {

class IGhostPlayer {
public:
    virtual ~IGhostPlayer() = default;
    /// The pose to take now, with the metadata of the last frame passed in this update (none when no
    /// new frame was passed).
    virtual void SetRecordData(eng::Vector3 position, eng::Quaternion rotation,
                               const std::vector<GhostManager::Metadata>* metadata) = 0;
    /// A recorded event fires, with the metadata of the frame that carried it.
    virtual void TriggerEvent(int recordedEvent, const std::vector<GhostManager::Metadata>& metadata) = 0;
    /// The run has ended.
    virtual void Finish() = 0;
    /// The clock only advances while this is true.
    virtual bool IsMoving() = 0;
    /// The clock rate when rubber banding is on (1 = recorded speed).
    virtual float RubberbandingValue() = 0;
};

}  // namespace ZDGameplay
