#pragma once
// The boot component: the first code to run. It creates the services in a fixed order, plays the
// splash and lets the main scene activate once the remote settings have arrived, the splash has
// ended and the main scene's load has reached SPLASH_LOAD_VALUE.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/content/AsyncOperation.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/SplashScreen.h"

namespace ZDCore {

namespace SaveData {
class SaveDataInterface;
}
class SplashScreen;

class Bootstrap : public BaseBehaviour {
public:
    static constexpr float SPLASH_LOAD_VALUE = 0.9f;
    /// The registered type of the haptics service the boot starts.
    static constexpr const char* HAPTICS_TYPE = "HapticsManager";
    static Bootstrap* Instance() { return s_instance.Get(); }
    /// Sent once the main scene has replaced the boot scene, or at the boot's first frame when
    /// there is no splash panel.
    static inline eng::Event<> SplashCompleted;

    void Awake() override;
    void Start() override;
    void Update() override;
    /// Writes the frame's milestone saves, once everything else in the frame has run.
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void Reflect(eng::FieldVisitor& v) override;

    bool SplashFinished() const { return m_splashFinished; }
    bool MainSceneRequested() const { return static_cast<bool>(m_mainSceneLoad); }
    bool MainSceneActivated() const { return m_mainSceneActivated; }
    /// The splash panel tells the boot when its animation has ended.
    void OnSplashFinished() { m_splashFinished = true; }

    // Set in content.
    std::string m_mainSceneName = "MainScene";
    float m_splashLength = 2.0f;
    eng::Ref<SaveData::SaveDataInterface> m_saveDataInterface;
    eng::Ref<eng::Component> m_audioInterface;  ///< the audio manager's delegate, when the scene has one
    eng::Ref<SplashScreen> m_splash;
    std::vector<eng::Ref<eng::GameObject>> m_startOrder;

private:
    void InitialiseServices();
    void StartMainSceneLoad();
    eng::FrameTask WaitToActivate();
    void SendSplashCompleted();
    static inline eng::Ref<Bootstrap> s_instance;
    std::shared_ptr<eng::AsyncOperation> m_mainSceneLoad;
    bool m_splashFinished = false;
    bool m_mainSceneActivated = false;
    bool m_splashCompletedSent = false;
};

}  // namespace ZDCore
