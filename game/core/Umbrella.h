/*
 * Keeps one process-wide set of service pointers behind static getters that all go through
 * Instance(). Six services are owned through unique_ptr, while audio and haptics are borrowed raw
 * pointers. Boot code fills the slots with the Install calls, other code reads them through the
 * getters, and Reset empties them again.
 */
#pragma once
// The framework's service locator: each accessor returns the service the boot component installed,
// or null before that.
#include <memory>

#include "game/core/services/AnalyticsService.h"
#include "game/core/services/AudioServices.h"
#include "game/core/services/CoreService.h"
#include "game/core/services/GameCoreService.h"
#include "game/core/services/GameSettingsService.h"
#include "game/core/services/Logger.h"

namespace ZDCore {

class Umbrella {
public:
    static Umbrella& Instance();
    // The getters lend a pointer without giving up ownership. It dangles after Reset or after
    // another install into the same slot, so fetch it anew rather than keep it.
    static CoreService* Core() { return Instance().m_core.get(); }
    static GameCoreService* GameCore() { return Instance().m_gameCore.get(); }
    static AnalyticsService* Analytics() { return Instance().m_analytics.get(); }
    static IAudioService* Audio() { return Instance().m_audio; }
    static IHapticsService* Haptics() { return Instance().m_haptics; }
    static Logger* Log() { return Instance().m_logger.get(); }
    static SaveData::SaveDataManager* Store() { return Instance().m_store.get(); }
    static GameSettingsService* GameSettings() { return Instance().m_gameSettings.get(); }

    // Installing over an existing service destroys the old one, and passing null empties the slot.
    void InstallLogger(std::unique_ptr<Logger> logger) { m_logger = std::move(logger); }
    void InstallStore(std::unique_ptr<SaveData::SaveDataManager> store) { m_store = std::move(store); }
    void InstallGameSettings(std::unique_ptr<GameSettingsService> s) { m_gameSettings = std::move(s); }
    void InstallCore(std::unique_ptr<CoreService> core) { m_core = std::move(core); }
    void InstallGameCore(std::unique_ptr<GameCoreService> gameCore) { m_gameCore = std::move(gameCore); }
    void InstallAnalytics(std::unique_ptr<AnalyticsService> analytics) { m_analytics = std::move(analytics); }
    /// Audio and haptics are scene managers that outlive scene loads; they register themselves.
    void InstallAudio(IAudioService* audio) { m_audio = audio; }
    void InstallHaptics(IHapticsService* haptics) { m_haptics = haptics; }
    /// Drops every service (engine shutdown, tests).
    void Reset();

private:
    // Without a Reset, members are destroyed in reverse order of declaration: analytics first, the
    // logger last.
    std::unique_ptr<Logger> m_logger;
    std::unique_ptr<SaveData::SaveDataManager> m_store;
    std::unique_ptr<GameSettingsService> m_gameSettings;
    std::unique_ptr<CoreService> m_core;
    std::unique_ptr<GameCoreService> m_gameCore;
    std::unique_ptr<AnalyticsService> m_analytics;
    // Not owned: Reset only forgets these two, so whoever registered them must keep them alive
    // while they are installed.
    IAudioService* m_audio = nullptr;
    IHapticsService* m_haptics = nullptr;
};

}  // namespace ZDCore
