/*
 * Puts the progress manager behind an access object that forwards level and stage calls unchanged
 * and adds no rules of its own. The service owns the access object, which in turn owns the
 * manager, so references obtained from either must not outlive the service.
 */
#pragma once
#include <memory>

#include "game/core/progress/ProgressManager.h"

namespace ZDCore {

/// The game-core service: access to the progress counters.
class GameCoreService {
public:
    class ProgressManagerAccess {
    public:
        ProgressManagerAccess() : m_manager(std::make_unique<ZDGameCore::Progress::ProgressManager>()) {}
        int GetCurrentLevel() const { return m_manager->CurrentLevel(); }
        int GetCurrentStage() const { return m_manager->CurrentStage(); }
        void StartStage(int stageNumber) { m_manager->StartStage(stageNumber); }
        bool CompleteStage(int levelSize, int score, int stageNumber) {
            return m_manager->CompleteStage(levelSize, score, stageNumber);
        }
        void FailStage(int score, int stageNumber) { m_manager->FailStage(score, stageNumber); }
        void OverrideLevel(int level) { m_manager->OverrideLevel(level); }
        void OverrideStage(int stage) { m_manager->OverrideStage(stage); }
        // Gives direct access to the manager for what the forwarding calls do not cover.
        ZDGameCore::Progress::ProgressManager& Manager() { return *m_manager; }

    private:
        std::unique_ptr<ZDGameCore::Progress::ProgressManager> m_manager;
    };

    // Both objects are made at construction, which is why the accessors dereference their pointers
    // without a check.
    GameCoreService() : m_progress(std::make_unique<ProgressManagerAccess>()) {}
    ProgressManagerAccess& ProgressManager() { return *m_progress; }

private:
    std::unique_ptr<ProgressManagerAccess> m_progress;
};

}  // namespace ZDCore
