/*
 * Feedback requests pass three gates here before they reach the device: a back end, its answer on
 * support and the saved on/off setting. Single requests then go through the pacer, while bursts
 * bypass it and run as a frame task with random waits. Initialise installs the object as the
 * shared haptics service, and the tap check in Update sends its request through that service.
 */
#include "game/presentation/haptics/HapticsManager.h"

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"

namespace ZDHaptics::Haptics {

void HapticsManager::Initialise() {
#if defined(__ANDROID__)
    Initialise(std::make_unique<HapticsAndroid>());
#else
    Initialise(std::make_unique<HapticsDesktop>());
#endif
}

void HapticsManager::Initialise(std::unique_ptr<HapticsBase> backend) {
    m_haptics = std::move(backend);
    // Support is asked once and remembered; without a back end it is false, so later requests are
    // dropped.
    m_supported = m_haptics && m_haptics->IsSupported();
    ZDCore::Umbrella::Instance().InstallHaptics(this);
}

void HapticsManager::OnDestroy() {
    // Withdraws only its own registration: a service installed since then stays in place.
    if (ZDCore::Umbrella::Haptics() == this) ZDCore::Umbrella::Instance().InstallHaptics(nullptr);
}

bool HapticsManager::Enabled() const { return Zandro::GetBool("haptic_enabled", true); }

void HapticsManager::SetEnabled(bool enabled) {
    Zandro::SetBool("haptic_enabled", enabled);
    Zandro::Save();  // a setting the player changed is not to be lost
    if (auto* a = ZDCore::Umbrella::Analytics()) {
        auto p = ZDCore::AnalyticsService::Params::MakeDictionary();
        p.Set("action", "toggled");
        p.Set("value", static_cast<int32_t>(enabled ? 1 : 0));
        a->AddEvent("Haptics", p);
    }
}

void HapticsManager::Trigger(int type) {
    // The gates come before the pacer, so requests made while haptics are off do not count towards
    // a streak.
    if (!m_haptics || !m_supported || !Enabled()) return;
    // Real time: what the hand feels does not slow down with the game.
    const int paced = m_pacer.Pace(type, eng::Time::UnscaledTimeAsDouble());
    if (paced >= 0) m_haptics->Trigger(paced);
}

void HapticsManager::Pulse(int type) {
    if (m_haptics && m_supported && Enabled()) m_haptics->Trigger(type);
}

void HapticsManager::TriggerBurst(int amount, float timeBetween, int hapticType, bool useRealTime) {
    StartTask(Burst(amount, timeBetween, hapticType, useRealTime, eng::Random::NextUInt()));
}

// Plays `amount` pulses, none for zero or less, and waits a random part of `timeBetween` after
// each. Pulse checks the setting every time, so switching haptics off silences the rest of a
// running burst.
eng::FrameTask HapticsManager::Burst(int amount, float timeBetween, int type, bool useRealTime, uint32_t seed) {
    // A generator of its own per burst (xorshift), seeded from the game's generator.
    uint32_t state = seed ? seed : 0x9E3779B9u;
    for (int i = 0; i < amount; ++i) {
        Pulse(type);
        // These shifts would leave a state of zero at zero for good, hence the constant that
        // replaces a zero seed.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits divided by 2^24 fit a float exactly, so the result cannot round up to 1.
        // With `timeBetween` 0.2 and r 0.25 the wait is 0.05 s.
        float r = static_cast<float>(state >> 8) / 16777216.0f;  // [0, 1)
        float wait = timeBetween * r;
        if (useRealTime)
            co_await eng::WaitRealSeconds(wait);
        else
            co_await eng::WaitSeconds(wait);
    }
}

void HapticsManager::Update() {
    if (!eng::Input::GetMouseButtonDown(0) && !eng::Input::GetFingerDown(0)) return;
    if (!Enabled()) return;
    eng::EventSystem* events = eng::EventSystem::Current();
    eng::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    if (!selected || !selected->GetComponent<eng::Selectable>() || selected->CompareTag(DONT_TRIGGER_TAG)) return;
    if (ZDCore::IHapticsService* h = ZDCore::Umbrella::Haptics()) h->Trigger(static_cast<int>(HapticType::SELECTION));
}

}  // namespace ZDHaptics::Haptics

#include "engine/content/TypeRegistry.h"
ZD_REGISTER_TYPE(ZDHaptics::Haptics::HapticsManager);
