#pragma once
// One key of a prize box: shown or used, and its idle, awarded, locked and unlocked animations.
#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace ZDCore::UI {
class UIAnimator;
}

namespace ZDGameplay {

class PrizeBoxKeyCell : public eng::Behaviour {
public:
    static constexpr const char* ANIM_PRIZECHEST_KEYIDLE = "PrizeChest-KeyIdle";
    static constexpr const char* ANIM_PRIZECHEST_KEYAWARDED = "PrizeChest-KeyAwarded";
    static constexpr const char* ANIM_PRIZECHEST_KEYLOCKED = "PrizeChest-KeyLocked";
    static constexpr const char* ANIM_PRIZECHEST_KEYUNLOCKED = "PrizeChest-KeyUnlocked";

    void UseKey();
    void ShowKey();
    /// Plays the awarded animation; when it ends, the key sound, then `callBack`.
    void PlayRewardedAnim(std::function<void()> callBack);
    void PlayLockedAnim();
    void PlayUnlockedAnim();
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<ZDCore::UI::UIAnimator> m_anim;
};

}  // namespace ZDGameplay
