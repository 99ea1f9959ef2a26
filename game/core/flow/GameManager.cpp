#include "game/core/flow/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/runtime/RunReport.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/flow/GameScreenManager.h"
#include "game/core/levels/FlowRequests.h"
#include "game/core/levels/LevelManager.h"
#include "game/core/savedata/JsonValue.h"
#include "game/core/screens/Screen.h"
#include "game/core/screens/ScreenManager.h"
#include "game/destruction/SliceableManager.h"
#include "game/economy/MetaUpgrades.h"
#include "game/economy/ShopState.h"
#include "game/economy/OfflineEarningsPopUp.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopLevels.h"
#include "game/economy/SimpleBank.h"
#include "game/presentation/PopUpInfo.h"
#include "game/progression/Progression.h"
#include "game/progression/popups/PopUpProgressReward.h"

using ID = GameScreenManager::ScreenID;
using ZDUserInterface::ScreenManager;

namespace {

// Null means no game core is installed; callers test for it and skip the progress record.
ZDCore::GameCoreService::ProgressManagerAccess* Progress() {
    ZDCore::GameCoreService* core = ZDCore::Umbrella::GameCore();
    return core ? &core->ProgressManager() : nullptr;
}

// Serializing through JsonValue adds the quotes and escapes special characters, so names can be
// spliced into the hand-built JSON below.
std::string Quoted(const std::string& s) {
    return ZDCore::SaveData::JsonValue(s).Serialize();
}

// The flow's figures for the run report: the screen stack (top last), level, stage, cash and the
// hub's send counts.
void ReportFlow() {
    std::string screens = "[";
    if (ScreenManager::Exist()) {
        bool first = true;
        for (const ZDUserInterface::Screen* s : ScreenManager::Instance()->GetScreenStack()) {
            screens += (first ? "" : ",") + Quoted(s->TemplateName());
            first = false;
        }
    }
    eng::RunReport::SetJson("screens", screens + "]");
    eng::RunReport::Set("level", LevelManager::CurrentLevel());
    eng::RunReport::Set("stage", LevelManager::CurrentStage());
    int64_t cash = 0;
    if (ZDGameplay::ResourcesManager::Exist()) {
        const auto* resources = ZDGameplay::ResourcesManager::Instance();
        if (resources->IsRegistered(GameManager::PLAYER_CASH))
            cash = resources->GetResource(GameManager::PLAYER_CASH);
    }
    eng::RunReport::Set("cash", cash);
    // The town's purchases as saved with it (what a restart resumes).
    std::string shop = "{";
    for (int t = 0; t < ShopLevels::UPGRADE_COUNT; ++t) {
        const auto type = static_cast<ShopUpgradeType>(t);
        shop += (t ? "," : "") + Quoted(ShopUpgradeTypeName(type)) + ":" + std::to_string(ShopLevels::Purchases(type));
    }
    eng::RunReport::SetJson("shop", shop + "}");
    std::string events = "{";
    bool first = true;
    for (const auto& [name, count] : GameplayEvents::SendCounts()) {
        events += (first ? "" : ",") + Quoted(name) + ":" + std::to_string(count);
        first = false;
    }
    eng::RunReport::SetJson("events", events + "}");
    std::string firsts = "{";
    for (const auto& [name, at] : GameplayEvents::FirstSendTimes())
        firsts += (firsts.size() > 1 ? "," : "") + Quoted(name) + ":" + std::to_string(at);
    eng::RunReport::SetJson("events_first_at", firsts + "}");
}

}  // namespace

void GameManager::Init() {
    ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
    if (ZDCore::CoreService* core = ZDCore::Umbrella::Core()) core->SetCanvas(m_canvas.Get());
    ZDCore::UI::PopUpInfo::Install();
    ZDGameplay::OfflineEarningsPopUp::Install();
    FlowRequests::s_completeStage = [] {
        if (GameManager::Exist()) GameManager::Instance()->StageComplete();
    };
    m_menuDue = LevelManager::CurrentLevel() > 0;
    // What a player keeps between towns (score, experience, skins, the wardrobe), set up before the
    // start screen starts the first run.
    Progression::Install();
    ZDGameplay::PopUpProgressReward::Install();
    GameScreenManager::PushScreen(ID::START_SCREEN, false);
    eng::RunReport::AddProvider(&ReportFlow);
}

void GameManager::Start() {
    if (LevelManager::Exist()) {
        SetStageLoading(true);
        LevelManager::Instance()->LoadCurrentStage(eng::Bind(this, &GameManager::OnStageLoaded));
    }
    if (ZDCore::CoreService* core = ZDCore::Umbrella::Core()) core->TryShowIDFAUsingTimeBomb();
    ZDGameplay::ResourcesManager* resources = ZDGameplay::ResourcesManager::Instance();
    if (!resources->IsRegistered(PLAYER_CASH)) resources->RegisterResource(PLAYER_CASH);
    // The meta-upgrades once the canvas can show the offline-earnings pop-up.
    if (MetaUpgrades* meta = MetaUpgrades::Instance()) meta->Configure();
    // The shop's state before play, so that no one looks for it in a town.
    ShopState::Instance();
}

void GameManager::OnDestroy() {
    if (m_stageLoading) FlowRequests::s_playHeld = false;
    SceneSingleton<GameManager>::OnDestroy();
}

void GameManager::StartGame() {
    m_menuDue = false;
    GameScreenManager::ReplaceScreen(ID::GAME_SCREEN, false);
    if (auto* progress = Progress()) progress->StartStage(-1);
    GameplayEvents::SendGameStartedEvent();
}

void GameManager::GameOver() {
    GameScreenManager::ReplaceScreen(ID::GAME_OVER, false);
    if (auto* progress = Progress()) progress->FailStage(-1, -1);
    GameplayEvents::SendGameOverEvent();
}

void GameManager::StageComplete() {
    LevelManager* levels = LevelManager::Instance();
    const bool lastStage = levels->IsLastStage();
    const int level = LevelManager::CurrentLevel();
    if (auto* progress = Progress()) progress->CompleteStage(levels->CurrentLevelSize(), -1, -1);
    if (lastStage) {
        // The town's cash is worth nothing in the next one: what is left becomes the bank's coins.
        m_levelCoins = 0;
        auto* resources = ZDGameplay::ResourcesManager::Instance();
        if (resources->IsRegistered(PLAYER_CASH)) {
            m_levelCoins = std::max<int64_t>(0, resources->GetResource(PLAYER_CASH));
            resources->OverrideValue(PLAYER_CASH, 0);
        }
        if (m_levelCoins > 0) ZDGameplay::SimpleBank::Instance()->AddMoney(m_levelCoins, "level_complete");
        m_menuDue = true;  // the coins can be spent before the next town
        GameplayEvents::SendLevelEndingEvent();
        ShopLevels::Forget(level);
        // The level, the bank's coins, the emptied cash and the run's score and experience go in
        // one write at the end of the frame.
        Zandro::SaveMilestone();
        GameScreenManager::ReplaceScreen(ID::LEVEL_COMPLETE, false);
        GameplayEvents::SendLevelCompleteEvent();
    } else {
        GameScreenManager::ReplaceScreen(ID::STAGE_COMPLETE, false);
    }
    GameplayEvents::SendStageCompleteEvent();
}

void GameManager::Restart() {
    SetStageLoading(true);
    LevelManager::Instance()->UnloadLastStage(eng::Bind(this, &GameManager::OnStageUnloaded));
    GameScreenManager::ReplaceScreen(ID::START_SCREEN, false);
    GameplayEvents::SendRestartGameEvent();
}

void GameManager::OnStageLoaded() {
    StopAllTasks();
    if (COVER_WAIT_SECONDS <= 0.0f) {
        LevelGenerated();
        return;
    }
    StartTask(RevealWhenCut());
}

void GameManager::SetStageLoading(bool loading) {
    m_stageLoading = loading;
    FlowRequests::s_playHeld = loading;
}

void GameManager::LevelGenerated() {
    SetStageLoading(false);
    // The level content has no sender of its own: a loaded stage, cut, counts as the level
    // generated.
    GameplayEvents::SendLevelGeneratedEvent();
}

eng::FrameTask GameManager::RevealWhenCut() {
    // The placeholder splash and the stage fade stay while the walls round the creature are cut,
    // by the covered budget; play starts when they are, or after COVER_WAIT_SECONDS at most.
    if (SliceableManager* cutting = SliceableManager::Instance()) cutting->SetCovered(true);
    float waited = 0.0f;
    co_await eng::NextFrame{};  // the town's cubes register when they start
    while (waited < COVER_WAIT_SECONDS && SliceableManager::Exist() &&
           !SliceableManager::Instance()->CutAround(COVER_CUT_RADIUS)) {
        co_await eng::NextFrame{};
        waited += eng::Time::UnscaledDeltaTime();
    }
    if (SliceableManager::Exist()) SliceableManager::Instance()->SetCovered(false);
    LevelGenerated();
}

void GameManager::OnStageUnloaded() {
    LevelManager::Instance()->LoadCurrentStage(eng::Bind(this, &GameManager::OnStageLoaded));
}

void GameManager::Reflect(eng::FieldVisitor& v) {
    v.Field("m_canvas", m_canvas);
}

// The strings are separate from the C++ names, so renaming a method does not rename its registered
// entry.
ZD_REGISTER_TYPE(GameManager)
    .Method("StartGame", &GameManager::StartGame)
    .Method("GameOver", &GameManager::GameOver)
    .Method("StageComplete", &GameManager::StageComplete)
    .Method("Restart", &GameManager::Restart);
