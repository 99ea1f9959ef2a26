#pragma once
#include "engine/object/Object.h"
#include "game/presentation/audio/AudioClipReference.h"

namespace ZDAudio {

/// The game's named sounds (a configuration asset).
class AudioSoundList : public eng::Object {
public:
    AudioClipReference Example, ButtonPositive, ButtonNegative, AutoButton, UpgradeButton, Talk, NewRecord,
        PrizeBoxCoins, PrizeBoxTopReward, PrizeBoxKeyUnlocked, ProgressRewardTargetHit, MusicMain, MusicMenu;
    void Reflect(eng::FieldVisitor& v);
};

}  // namespace ZDAudio
