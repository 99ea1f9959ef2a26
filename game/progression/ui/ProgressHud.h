#pragma once
// The game screen's progress strip: the town's clock (a TimerWidget started from the run's own
// time), the wardrobe button, and the level-up celebration ("LEVEL UP!" punched in with a sound and
// a pulse when the player's level rises).
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"

namespace ZDGameplay {

class TimerWidget;

class ProgressHud : public eng::Behaviour {
public:
    static constexpr float CELEBRATION_SECONDS = 1.6f;

    void Start() override;
    void OnDestroy() override;
    /// The clock shows the run's time: it runs exactly while the run's clock does.
    void Update() override;
    /// Hidden with its screen: a celebration cut short leaves no banner behind.
    void OnDisable() override;
    /// The wardrobe button: opens the wardrobe over the town.
    void OpenWardrobe();
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<TimerWidget> m_timer;
    eng::Ref<eng::GameObject> m_levelUpBanner;
    eng::Ref<eng::Text> m_levelUpText;
    /// Hidden while the shop is open (its card and the shopkeeper's greeting take the screen).
    std::vector<eng::Ref<eng::GameObject>> m_hideInShop;

private:
    void OnLevelUp(int level, int reward);
    void OnShopOpened() { ShowInShop(false); }
    void OnShopClosed() { ShowInShop(true); }
    void ShowInShop(bool shown);
    eng::FrameTask Celebrate();
    eng::TaskHandle m_celebration;
    bool m_subscribed = false;
};

}  // namespace ZDGameplay
