/*
 * Keeps the town timer in step with the run, celebrates level-ups and opens the wardrobe. Start
 * carries the run's elapsed seconds into the timer, and Update then pauses or resumes it as the
 * run stops or starts counting. A level-up sets the banner's text and starts a frame task that
 * scales the banner and hides it at the end. Handlers are added in Start and removed in OnDestroy,
 * so they stay attached while the object is merely disabled.
 */
#include "game/progression/ui/ProgressHud.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/Transform.h"
#include "engine/ui/UIChanges.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Zandro.h"
#include "game/core/screens/ScreenManager.h"
#include "game/presentation/audio/AudioSoundList.h"
#include "game/presentation/haptics/HapticsManager.h"
#include "game/progression/Experience.h"
#include "game/progression/TownRun.h"
#include "game/progression/ui/ObjectCustomisationScreen.h"
#include "game/progression/widgets/TimerWidget.h"

namespace ZDGameplay {

void ProgressHud::Start() {
    if (TimerWidget* timer = m_timer.Get()) {
        timer->StartTimer();
        // Seconds already spent in this town are added, so a run at 90 seconds doesn't start again
        // from zero.
        if (TownRun::Exist()) timer->AddTime(static_cast<float>(TownRun::Instance()->Seconds()));
        // Called at once so that a run that isn't counting has its timer paused without waiting
        // for the next frame.
        Update();
    }
    if (eng::GameObject* banner = m_levelUpBanner.Get()) banner->SetActive(false);
    ExperienceManager::LevelUp += eng::Bind(this, &ProgressHud::OnLevelUp);
    GameplayEvents::ShopOpenedEvent += eng::Bind(this, &ProgressHud::OnShopOpened);
    GameplayEvents::ShopClosedEvent += eng::Bind(this, &ProgressHud::OnShopClosed);
    m_subscribed = true;
}

void ProgressHud::OnDestroy() {
    if (m_subscribed) {
        ExperienceManager::LevelUp -= eng::Bind(this, &ProgressHud::OnLevelUp);
        GameplayEvents::ShopOpenedEvent -= eng::Bind(this, &ProgressHud::OnShopOpened);
        GameplayEvents::ShopClosedEvent -= eng::Bind(this, &ProgressHud::OnShopClosed);
    }
    m_subscribed = false;
}

// The flag is the visibility of the listed objects, not the state of the shop: false hides them.
void ProgressHud::ShowInShop(bool shown) {
    for (const auto& o : m_hideInShop)
        if (eng::GameObject* go = o.Get()) go->SetActive(shown);
}

void ProgressHud::Update() {
    TimerWidget* timer = m_timer.Get();
    if (!timer || !TownRun::Exist()) return;
    const bool counting = TownRun::Instance()->Counting();
    // The timer is touched only when it disagrees with the run, not on each frame.
    if (counting && !timer->IsRunning()) timer->ResumeTimer();
    else if (!counting && timer->IsRunning()) timer->PauseTimer();
}

void ProgressHud::OnDisable() {
    StopTask(m_celebration);
    // The stopped task never reaches its own last line, so the banner has to be hidden here.
    if (eng::GameObject* banner = m_levelUpBanner.Get()) banner->SetActive(false);
}

void ProgressHud::OpenWardrobe() {
    auto* screens = ZDUserInterface::ScreenManager::Instance();
    // One wardrobe at a time.
    if (dynamic_cast<ObjectCustomisationScreen*>(screens->GetCurrentScreen())) return;
    screens->PushScreen(ObjectCustomisationScreen::SCREEN_PATH);
}

void ProgressHud::OnLevelUp(int level, int) {
    // The level is shown one higher than the event's number: 4 gives "LEVEL 5!".
    if (eng::Text* t = m_levelUpText.Get()) t->SetText("LEVEL " + std::to_string(level + 1) + "!");
    // A second level-up during the celebration restarts it; two tasks would both set the banner's
    // scale.
    StopTask(m_celebration);
    m_celebration = StartTask(Celebrate());
    ZDCore::IAudioService* audio = ZDCore::Umbrella::Audio();
    if (ZDAudio::AudioSoundList* sounds = audio ? audio->GetSoundList() : nullptr)
        Zandro::PlaySFX(sounds->ProgressRewardTargetHit, 0.0f, true, false, nullptr, 2, 1.0f);
    Zandro::TriggerHaptics(static_cast<int>(ZDHaptics::Haptics::HapticsManager::HapticType::SUCCESS));
}

eng::FrameTask ProgressHud::Celebrate() {
    eng::GameObject* banner = m_levelUpBanner.Get();
    if (!banner) co_return;
    banner->SetActive(true);
    // Held as a Ref, because the banner can be destroyed between two frames of this task.
    eng::Ref<eng::Transform> t(banner->GetTransform());
    float elapsed = 0.0f;
    while (elapsed < CELEBRATION_SECONDS) {
        // In with an overshoot over the first fifth, a gentle beat, out over the last fifth.
        const float x = elapsed / CELEBRATION_SECONDS;
        float s = 1.0f;
        // Grows from 0.4 through about 1.01 at x = 0.1 to a peak of 1.15 near x = 0.165.
        if (x < 0.2f) s = 0.4f + 0.75f * std::sin(x / 0.2f * 1.9f);
        else if (x > 0.8f) s = (1.0f - x) / 0.2f;
        else s = 1.0f + 0.04f * std::sin((x - 0.2f) * 20.0f);
        if (eng::Transform* tr = t.Get()) tr->SetLocalScale({s, s, 1.0f});
        eng::UIChanges::Mark();
        co_await eng::NextFrame{};
        // Unscaled time lets the banner finish even while the game's time scale is zero.
        elapsed += eng::Time::UnscaledDeltaTime();
    }
    if (eng::GameObject* b = m_levelUpBanner.Get()) b->SetActive(false);
}

void ProgressHud::Reflect(eng::FieldVisitor& v) {
    v.Field("m_timer", m_timer);
    v.Field("m_levelUpBanner", m_levelUpBanner);
    v.Field("m_levelUpText", m_levelUpText);
    v.Field("m_hideInShop", m_hideInShop);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ProgressHud).Method("OpenWardrobe", &ZDGameplay::ProgressHud::OpenWardrobe);
