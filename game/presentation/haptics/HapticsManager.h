#pragma once
// The haptics service: triggers feedback through a platform back end, honours the saved on/off
// setting, plays bursts and gives feedback when the player taps a UI control.
#include <memory>

#include "engine/object/FrameTask.h"
#include "game/core/services/AudioServices.h"
#include "game/core/services/ServiceStarter.h"
#include "game/presentation/haptics/HapticsBase.h"
#include "game/presentation/haptics/HapticsPacer.h"
#include "engine/object/Behaviour.h"

namespace ZDHaptics::Haptics {

class HapticsManager : public eng::Behaviour, public ZDCore::IHapticsService, public ZDCore::ServiceStarter {
public:
    enum class HapticType { SELECTION = 0, LIGHT = 1, MEDIUM = 2, HEAVY = 3, NOTIFICATION = 4, SUCCESS = 5, WARNING = 6, FAIL = 7 };
    static constexpr const char* DONT_TRIGGER_TAG = "DontTriggerHaptic";

    /// Creates the platform back end (the desktop one when a phone's is not available) and asks it
    /// whether haptics are supported.
    void Initialise();
    /// Tests: use this back end instead.
    void Initialise(std::unique_ptr<HapticsBase> backend);
    /// The boot's start of the service: Initialise with the platform's back end.
    void StartService() override { Initialise(); }
    bool Enabled() const;
    void SetEnabled(bool enabled) override;
    bool Supported() const { return m_supported; }

    void Trigger(HapticType type) { Trigger(static_cast<int>(type)); }
    /// A pulse of `type`; impact pulses (LIGHT, MEDIUM, HEAVY) go through the pacer, so a request in
    /// every frame is felt as a rhythm rather than a buzz (see HapticsPacer).
    void Trigger(int type) override;
    void TriggerBurst(int amount, float timeBetween, int hapticType, bool useRealTime) override;
    bool GetSupported() const override { return m_supported; }
    bool GetEnabled() const override { return Enabled(); }

    void OnDestroy() override;
    /// Tap feedback: a SELECTION pulse when the primary pointer goes down on a selectable UI control.
    void Update() override;
    HapticsBase* Backend() const { return m_haptics.get(); }

private:
    eng::FrameTask Burst(int amount, float timeBetween, int type, bool useRealTime, uint32_t seed);
    /// A pulse as asked, past the pacer (a burst is a pattern of its own).
    void Pulse(int type);
    std::unique_ptr<HapticsBase> m_haptics;
    bool m_supported = false;
    HapticsPacer m_pacer;
};

}  // namespace ZDHaptics::Haptics

ZD_ENUM(ZDHaptics::Haptics::HapticsManager::HapticType, SELECTION, LIGHT, MEDIUM, HEAVY, NOTIFICATION, SUCCESS, WARNING,
        FAIL)
