/*
 * Switches one key of a prize box on and off and runs its animations through the referenced
 * animator. The locked and unlocked animations are simply skipped when there is no animator, while
 * the awarded one still has to report its end to the caller.
 */
#include "game/progression/popups/PrizeBoxKeyCell.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/core/Zandro.h"
#include "game/presentation/UIAnimator.h"
#include "game/presentation/audio/AudioSoundList.h"

namespace ZDGameplay {

void PrizeBoxKeyCell::UseKey() {
    GetGameObject()->SetActive(false);
}

void PrizeBoxKeyCell::ShowKey() {
    GetGameObject()->SetActive(true);
}

void PrizeBoxKeyCell::PlayRewardedAnim(std::function<void()> callBack) {
    // Held by value, because the animation can end long after this method has returned. A missing
    // audio service or sound list drops only the sound; the callback still runs.
    auto finished = [callBack] {
        ZDCore::IAudioService* audio = ZDCore::Umbrella::Audio();
        if (ZDAudio::AudioSoundList* sounds = audio ? audio->GetSoundList() : nullptr)
            Zandro::PlayOneShotSFX(sounds->PrizeBoxKeyUnlocked, 1.0f, 2, 1.0f);
        if (callBack) callBack();
    };
    ZDCore::UI::UIAnimator* anim = m_anim.Get();
    // Without an animation that can play, the key is awarded at once.
    if (!anim || !anim->PlayAnimation(ANIM_PRIZECHEST_KEYAWARDED, finished)) finished();
}

void PrizeBoxKeyCell::PlayLockedAnim() {
    if (ZDCore::UI::UIAnimator* anim = m_anim.Get()) anim->PlayAnimation(ANIM_PRIZECHEST_KEYLOCKED);
}

void PrizeBoxKeyCell::PlayUnlockedAnim() {
    if (ZDCore::UI::UIAnimator* anim = m_anim.Get()) anim->PlayAnimation(ANIM_PRIZECHEST_KEYUNLOCKED);
}

void PrizeBoxKeyCell::Reflect(eng::FieldVisitor& v) {
    v.Field("m_anim", m_anim);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::PrizeBoxKeyCell);
