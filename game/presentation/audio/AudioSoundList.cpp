/*
 * Hands the named sounds to a field visitor, each under a key that matches its member name.
 */
#include "game/presentation/audio/AudioSoundList.h"

#include "engine/content/TypeRegistry.h"

namespace ZDAudio {

// A new sound needs both a member and a line here. Without the line no visitor reaches it, and
// GameSounds refuses an entry that has neither a path nor a clip.
void AudioSoundList::Reflect(eng::FieldVisitor& v) {
    v.Field("Example", Example);
    v.Field("ButtonPositive", ButtonPositive);
    v.Field("ButtonNegative", ButtonNegative);
    v.Field("AutoButton", AutoButton);
    v.Field("UpgradeButton", UpgradeButton);
    v.Field("Talk", Talk);
    v.Field("NewRecord", NewRecord);
    v.Field("PrizeBoxCoins", PrizeBoxCoins);
    v.Field("PrizeBoxTopReward", PrizeBoxTopReward);
    v.Field("PrizeBoxKeyUnlocked", PrizeBoxKeyUnlocked);
    v.Field("ProgressRewardTargetHit", ProgressRewardTargetHit);
    v.Field("MusicMain", MusicMain);
    v.Field("MusicMenu", MusicMenu);
    v.Field("BlockBreak", BlockBreak);
    v.Field("RubbleGulp", RubbleGulp);
    v.Field("Vomit", Vomit);
    v.Field("ShopClap", ShopClap);
    v.Field("TallyTick", TallyTick);
    v.Field("CoinCascade", CoinCascade);
}

ZD_REGISTER_TYPE(AudioSoundList);

}  // namespace ZDAudio
