#pragma once
#include "engine/object/Object.h"
#include "game/presentation/audio/AudioClipReference.h"

namespace ZDAudio {

/// The game's named sounds (a configuration asset): the framework's list, then the town's own
/// (a wall block breaking, a swallow, vomiting at the skip, the shopkeeper's clap, a step of the
/// cash tally, coins pouring).
class AudioSoundList : public eng::Object {
public:
    AudioClipReference Example, ButtonPositive, ButtonNegative, AutoButton, UpgradeButton, Talk, NewRecord,
        PrizeBoxCoins, PrizeBoxTopReward, PrizeBoxKeyUnlocked, ProgressRewardTargetHit, MusicMain, MusicMenu;
    AudioClipReference BlockBreak, RubbleGulp, Vomit, ShopClap, TallyTick, CoinCascade;
    void Reflect(eng::FieldVisitor& v);
};

}  // namespace ZDAudio
