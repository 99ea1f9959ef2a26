#include "game/core/Bootstrap.h"

#include "engine/base/Log.h"
#include "engine/content/SceneManager.h"
#include "engine/content/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/RunReport.h"
#include "game/core/SharedSystems.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/progress/SavedProgress.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/core/services/ServiceStarter.h"

namespace ZDCore {

using SharedSystems::Systems;

void Bootstrap::Awake() {
    if (s_instance && s_instance.Get() != this) {
        // A second boot (the first scene loaded again) removes its whole object and sets up nothing.
        eng::GameObject* go = GetGameObject();
        go->SetActive(false);
        eng::Object::Destroy(go);
        return;
    }
    s_instance = this;
    eng::Object::DontDestroyOnLoad(GetGameObject());
    InitialiseServices();
}

void Bootstrap::InitialiseServices() {
    Umbrella& u = Umbrella::Instance();
    // 1. the logger
    auto logger = std::make_unique<Logger>();
    logger->Initialise(eng::EnumTraits<Systems>::Info());
    u.InstallLogger(std::move(logger));
    // 2. the persistent store and its usage statistics
    auto store = std::make_unique<SaveData::SaveDataManager>();
    store->SetDescriber(&SavedProgress::Describe);
    store->Initialise(m_saveDataInterface.Get());
    store->LogLoaded();
    SaveData::SaveDataManager* storePtr = store.get();
    u.InstallStore(std::move(store));
    // 3. the device services and the core facade
    u.InstallCore(std::make_unique<CoreService>(storePtr));
    Umbrella::Core()->RecordBoot();
    // 4. the load manager and the game-core facade with the progress counters
    u.InstallGameCore(std::make_unique<GameCoreService>());
    // 5. analytics; consent, notifications, adverts, cross-promotion, store front and rating have no
    //    state in this build: the facade gives their effects directly.
    u.InstallAnalytics(std::make_unique<AnalyticsService>(eng::Application::PersistentDataPath()));
    // the remote game settings
    u.InstallGameSettings(std::make_unique<GameSettingsService>());
    // 6. audio, then haptics on an object of their own kept across scene loads
    if (m_audioInterface) {
        if (auto* starter = dynamic_cast<ServiceStarter*>(m_audioInterface.Get())) starter->StartService();
    }
    eng::GameObject* hapticsObject = eng::GameObject::Create("Haptics");
    eng::Object::DontDestroyOnLoad(hapticsObject);
    // By its registered name: the boot stands below the sound and haptics it starts.
    eng::Component* haptics = eng::TypeRegistry::AddComponent(*hapticsObject, HAPTICS_TYPE);
    if (auto* starter = dynamic_cast<ServiceStarter*>(haptics)) starter->StartService();
    else eng::Log::Error(std::string("Bootstrap: no haptics service '") + HAPTICS_TYPE + "' to start");
    Umbrella::Log()->Log(Systems::LOADING, "services ready");
    // 7. the start-order list
    for (auto& r : m_startOrder)
        if (eng::GameObject* go = r.Get()) go->SetActive(true);

    eng::RunReport::AddProvider([] {
        SaveData::JsonValue::List scenes;
        for (int i = 0; i < eng::SceneManager::SceneCount(); ++i)
            scenes.emplace_back(eng::SceneManager::GetSceneAt(i).Name());
        eng::RunReport::SetJson("loaded_scenes", SaveData::JsonValue(std::move(scenes)).Serialize());
        SaveData::JsonValue counts = SaveData::JsonValue::MakeDictionary();
        if (AnalyticsService* a = Umbrella::Analytics())
            for (const auto& [name, n] : a->CountByName()) counts.Set(name, static_cast<int32_t>(n));
        eng::RunReport::SetJson("analytics", counts.Serialize());
        if (CoreService* core = Umbrella::Core()) eng::RunReport::Set("boot_count", core->BootCount());
        if (SaveData::SaveDataManager* store = Umbrella::Store()) {
            const auto& w = store->Writes();
            SaveData::JsonValue saves = SaveData::JsonValue::MakeDictionary();
            saves.Set("writes", static_cast<int32_t>(w.writes));
            saves.Set("main_thread_us_mean", static_cast<float>(w.writes ? w.mainThreadUs / w.writes : 0.0));
            saves.Set("main_thread_us_max", static_cast<float>(w.worstMainThreadUs));
            eng::RunReport::SetJson("saves", saves.Serialize());
        }
    });
}

void Bootstrap::Start() {
    if (s_instance.Get() != this) return;
    // Storage permission: asked once; the desktop grants file access without asking.
    if (eng::PreferenceStore::GetInt("permissions_asked", 0) == 0) eng::PreferenceStore::SetInt("permissions_asked", 1);
    // The boot is counted at once: a process killed outright later still counted it. A new player
    // is announced only once the count is on the device, so a first boot killed in between never
    // announces the same player twice.
    if (Umbrella::Core()->BootCount() == 1) {
        if (SaveData::SaveDataManager* s = Umbrella::Store()) s->Save();
        if (AnalyticsService* a = Umbrella::Analytics()) a->AddEvent("player_created");
    } else {
        Zandro::Save();
    }
    if (GameSettingsService* settings = Umbrella::GameSettings()) {
        settings->SettingsArrived += [this] { StartMainSceneLoad(); };
        settings->Request();
    }
    if (!m_splash) {
        // Nothing to play: the splash is over before it began.
        m_splashFinished = true;
        SendSplashCompleted();
    }
    StartTask(WaitToActivate());
}

void Bootstrap::Update() {
    if (GameSettingsService* settings = Umbrella::GameSettings()) settings->Deliver();
}

void Bootstrap::LateUpdate() {
    if (s_instance.Get() != this) return;
    if (CoreService* core = Umbrella::Core()) core->Tick();
}

void Bootstrap::StartMainSceneLoad() {
    if (m_mainSceneLoad) return;  // once only
    m_mainSceneLoad = eng::SceneManager::LoadSceneAsync(m_mainSceneName, eng::LoadSceneMode::Single);
    m_mainSceneLoad->SetAllowSceneActivation(false);
    Umbrella::Log()->Log(Systems::LOADING, "loading " + m_mainSceneName);
}

eng::FrameTask Bootstrap::WaitToActivate() {
    for (;;) {
        GameSettingsService* settings = Umbrella::GameSettings();
        bool arrived = settings && settings->HaveArrived();
        if (arrived && m_splashFinished && m_mainSceneLoad &&
            (m_mainSceneLoad->Progress() >= SPLASH_LOAD_VALUE || m_mainSceneLoad->IsDone()))
            break;
        co_await eng::NextFrame();
    }
    if (!m_mainSceneLoad->Succeeded() && m_mainSceneLoad->IsDone()) {
        // Nothing to play: the run ends with the error rather than showing an empty app.
        eng::Application::Fail("the main scene '" + m_mainSceneName + "' cannot be loaded");
        co_return;
    }
    m_mainSceneLoad->SetAllowSceneActivation(true);
    while (!m_mainSceneLoad->IsDone()) co_await eng::NextFrame();
    if (!m_mainSceneLoad->Succeeded()) {
        // A file that could not be read fails when it is built, once activation is allowed.
        eng::Application::Fail("the main scene '" + m_mainSceneName + "' cannot be loaded");
        co_return;
    }
    m_mainSceneActivated = true;
    SendSplashCompleted();
}

void Bootstrap::SendSplashCompleted() {
    if (m_splashCompletedSent) return;
    m_splashCompletedSent = true;
    SplashCompleted.Send();
}

void Bootstrap::OnApplicationPause(bool paused) {
    if (s_instance.Get() != this) return;
    if (SaveData::SaveDataManager* s = Umbrella::Store()) s->OnApplicationPause(paused);
}

void Bootstrap::OnApplicationQuit() {
    if (s_instance.Get() != this) return;
    if (SaveData::SaveDataManager* s = Umbrella::Store()) s->OnApplicationQuit();
}

void Bootstrap::OnDestroy() {
    BaseBehaviour::OnDestroy();
    if (s_instance.Get() == this) {
        s_instance.Reset();
        Umbrella::Instance().Reset();
    }
}

void Bootstrap::Reflect(eng::FieldVisitor& v) {
    v.Field("m_mainSceneName", m_mainSceneName);
    v.Field("m_splashLength", m_splashLength);
    v.Field("m_saveDataInterface", m_saveDataInterface);
    v.Field("m_audioInterface", m_audioInterface);
    v.Field("m_splash", m_splash);
    v.Field("m_startOrder", m_startOrder);
}

ZD_REGISTER_TYPE(Bootstrap);

}  // namespace ZDCore
