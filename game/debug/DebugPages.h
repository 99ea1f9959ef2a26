#pragma once
// The built-in pages of the debug menu besides the shell's own and the console: the saved values
// and the analytics events of this session as expandable tables, the logging channels, graphics
// quality with the frame's render, physics and audio figures, the device, the marketing switches,
// the debug camera, and the project page with the actions a tester needs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/object/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "game/core/SharedSystems.h"
#include "game/core/savedata/JsonValue.h"
#include "game/debug/DebugMenu.h"

namespace eng {
class Camera;
class GameObject;
class Text;
class Transform;
class UIImage;
}  // namespace eng

namespace ZDDebug::DebugMenu {

using ZDCore::SaveData::JsonValue;

/// On each row button of a table page: the rows it shows and hides.
class HashtableDebugButtonBehaviour : public DebugBehaviour {
public:
    void Toggle();
    void Hide();
    std::vector<eng::Ref<eng::GameObject>> m_objects;
    eng::Ref<eng::GameObject> m_topObject;
    int m_level = 0;
    eng::Color m_parentColour = eng::Color::green();
    eng::Color m_childColour = eng::Color::white();
    bool m_active = false;
    bool m_isLastObject = false;
    bool m_isTopObject = false;
};

/// A page that shows a table of tables: one top row per entry, each expanding to its contents.
class HashtableDebugPageBase : public ZandroDebugPage {
public:
    static constexpr float CEL_SIZE = 90.0f;

    virtual JsonValue GetHashtable() = 0;
    virtual eng::Color GetParentButtonColor() const { return eng::Color::green(); }
    virtual eng::Color GetChildButtonColor() const { return {0.8f, 0.9f, 0.8f, 1}; }
    virtual bool GetDisplayRefreshButton() const { return false; }
    virtual void AddExtraUIElements() {}
    virtual void CustomHashtableButtonClicked(const std::string& eventName) { (void)eventName; }
    virtual bool SortHashtable() const { return true; }

    void AddTextStringsToList() override;
    void Start() override;
    void OnShown() override;
    /// Rebuilds the rows from the table.
    void DisplayHashtable();
    /// Top-row labels in display order (tests).
    std::vector<std::string> TopRows() const;
    /// Shows or hides a top row's contents, as a tap on it does.
    bool PressRow(const std::string& key);

    std::map<std::string, eng::Ref<eng::GameObject>> m_buttonsDictionary;

private:
    void AddNested(const std::string& topKey, const JsonValue& table, int level, HashtableDebugButtonBehaviour* top,
                   HashtableDebugButtonBehaviour* parent);
    eng::FrameTask FitCellWidth();
    bool m_started = false;
};

/// "Analytic Events": every analytics event sent this session, numbered, newest last.
class MeridiaDebugPage : public HashtableDebugPageBase {
public:
    static constexpr const char* EVENT_INFO_TYPE = "event_info_type";
    static constexpr const char* EVENT_INFO_SUBMITTED = "event_info_submitted";
    void Config(const std::string& title) override;
    void OnDestroy() override;
    JsonValue GetHashtable() override;
    eng::Color GetParentButtonColor() const override { return {0.7f, 0.7f, 1.0f, 0.8f}; }
    eng::Color GetChildButtonColor() const override { return {0.1f, 0.7f, 0.0f, 0.5f}; }
    bool SortHashtable() const override { return false; }
    void OnEventSent(const std::string& name, const std::string& paramsJson);
    /// The key of event `index` (from 1): "0001 ~ 2027-01-04 18:05:00 ~ purchase".
    static std::string EventKey(int index, const JsonValue& event);

    std::vector<JsonValue> m_MeridiaAnalytics;

private:
    bool m_listening = false;
};

/// "Saved Data": every bucket of saved values with its keys and values, as the store holds them now.
class SavedDataDebugPage : public HashtableDebugPageBase {
public:
    JsonValue GetHashtable() override;
    bool GetDisplayRefreshButton() const override { return true; }
};

struct DebuggerSetting {
    SharedSystems::Systems m_debugSystem = SharedSystems::Systems::SERVER;
    bool m_isEnabled = true;
    std::string SystemName() const;
    DebuggerSetting Clone() const { return *this; }
};

/// The debugger settings asset ("DebuggerSettings/DebuggerSettings" in the resources).
struct DebuggerSettingsScriptable {
    static constexpr const char* RESOURCE_PATH = "DebuggerSettings/DebuggerSettings";
    std::vector<DebuggerSetting> m_debuggerSettings;
    bool m_debugConsoleEnabled = true;
    /// The asset, or null when the resources have none (read once).
    static const DebuggerSettingsScriptable* Load();
};

class DebuggerSettingsDebugPage : public ZandroDebugPage {
public:
    static constexpr const char* SETTINGS_KEY = "debugger_settings";
    void Config(const std::string& title) override;
    void AddFunctionButtonsToList() override;
    void AddFunctionTogglesToList() override;
    void SystemSwitched(const std::string& name, bool isOn, bool saveToDisk);
    void EnableAll(bool on);
    void ResetSettings();
    const std::vector<DebuggerSetting>& Settings() const { return m_debuggerSettings; }
    /// Times the list was written to the saved values.
    int Stores() const { return m_stores; }

    std::vector<DebuggerSetting> m_defaultSettings;
    std::vector<DebuggerSetting> m_debuggerSettings;

private:
    void LoadSettings();
    void Store();
    int m_stores = 0;
};

/// "Graphics": the frame's render, physics and audio figures, and the quality settings.
class GraphicsDebugPage : public ZandroDebugPage {
public:
    static constexpr int AA_LEVELS[] = {0, 2, 4, 8};
    static constexpr int CASCADE_LEVELS[] = {1, 2, 4};
    static constexpr int TEXTURE_LIMIT_LEVELS[] = {0, 1, 2, 3};
    static constexpr int V_SYNC_LEVELS[] = {0, 1, 2, 3, 4};
    static constexpr float STATS_INTERVAL = 0.25f;

    void Config(const std::string& title) override;
    void AddTextStringsToList() override;
    void OnShown() override;
    void Update() override;
    void RefreshLabels();
    /// The figures shown in the statistics section now.
    std::string StatisticsText() const;
    /// The value after `current` in `levels` (wrapping; one not in the list gives the first).
    static int NextLevel(const int* levels, int count, int current);

private:
    struct Row {
        eng::Ref<ZandroDebugButton> button;
        eng::Ref<ZandroDebugText> text;
        std::function<std::string()> label;
    };
    void Section(const std::string& title);
    void AddButton(const std::string& name, std::function<std::string()> label, std::function<void()> change);
    void AddField(std::function<std::string()> label, ContentType type, std::function<void(const std::string&)> set);
    std::vector<Row> m_rows;
    eng::Ref<ZandroDebugText> m_stats;
    float m_statsTimer = 0.0f;
};

class DeviceInfoDebugPage : public ZandroDebugPage {
public:
    static constexpr const char* STRING_FORMAT = "{0}: {1}";
    void Config(const std::string& title) override;
    void AddTextStringsToList() override;
    /// The lines shown, read once.
    static std::vector<std::string> DeviceLines();
};

class MarketingDebugPage : public ZandroDebugPage {
public:
    static inline bool s_buttonVisible = true;
    void Config(const std::string& title) override;
    void AddFunctionButtonsToList() override;
    void ToggleButtonVisible();
    static void ToggleAllUI();

private:
    eng::Ref<ZandroDebugButton> m_visibleButton;
};

/// The touch area the debug camera is steered in (the upper half of the screen).
class DebugCameraInput : public DebugBehaviour, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
public:
    static constexpr float DEFAULT_X_SCALE = 1.0f;
    static constexpr float DEFAULT_Y_SCALE = 0.5f;
    static constexpr float Y_POS = 0.75f;
    static constexpr int SORT_ORDER = 99;
    static constexpr const char* OBJECT_LAYER = "UI";
    static constexpr eng::Color m_showColour{1, 0, 0, 0.3f};
    static constexpr eng::Color m_hiddenColour{0, 0, 0, 0};
    bool InputDown() const { return m_inputDown; }
    void ToggleInputView(bool show);
    void Awake() override;
    void Start() override;
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;

    eng::Ref<eng::UIImage> m_image;
    bool m_inputDown = false;
};

/// The free camera a tester orbits round the creature (made by the "Camera" page).
class DebugCameraManager : public DebugBehaviour {
public:
    static constexpr float POS_SENSITIVITY = 0.05f;
    static constexpr float ROT_SENSITIVITY = 0.005f;
    static constexpr float ZOOM_SENSITIVITY = 0.001f;
    static constexpr float MIN_ZOOM = 1.0f;
    static constexpr float MAX_ZOOM = 120.0f;
    static DebugCameraManager* Instance();
    void Init();
    void ResetSettings();
    void ToggleCamera(bool show);
    void ToggleInput(bool inputEnabled);
    void ToggleInputAreaView(bool viewEnabled);
    void Zoom(float amount);
    void FollowObject(eng::Transform* follow);
    void SetPivot(eng::Transform* pivot);
    eng::Camera* SpawnedCamera() const;
    DebugCameraInput* InputArea() const;
    void Update() override;
    void LateUpdate() override;

    eng::Ref<eng::Transform> m_follow;
    eng::Ref<eng::Transform> m_pivot;
    eng::Ref<eng::Transform> m_spawnedCamTransform;
    eng::Ref<eng::Camera> m_spawnedCamera;
    eng::Ref<DebugCameraInput> m_input;
    eng::Vector2 m_lastMousePos;
    float m_rotSpeed = 0.0f;
    eng::Vector2 m_rotateAmount;

private:
    void Orbit(eng::Vector2 amount);
    bool m_initialised = false;
};

class CameraDebugPage : public ZandroDebugPage {
public:
    void Config(const std::string& title) override;
    void AddFunctionButtonsToList() override;
    void AddFunctionTogglesToList() override;
    void CleanUp() override;

private:
    eng::Ref<ZandroDebugToggle> m_viewToggle;
};

/// The project page's actions that other modules supply (cosmetics register "unlock all skins"):
/// one button each, in the order registered. A module registers once, at start-up.
class ProjectPageActions {
public:
    struct Action {
        std::string label;
        std::function<void()> run;
    };
    /// Adds (or replaces, by label) an action; pages built later show it, a page already built
    /// gets its button at once.
    static void Register(const std::string& label, std::function<void()> run);
    static void Unregister(const std::string& label);
    static const std::vector<Action>& All() { return s_actions; }
    /// Runs the action with that label; false when none is registered.
    static bool Run(const std::string& label);
    static inline eng::Event<const Action&> ActionRegistered;

private:
    static inline std::vector<Action> s_actions;
};

/// The tester's page, titled with the product name.
class ProjectDebugPage : public ZandroDebugPage {
public:
    static constexpr int64_t GIVE_MONEY = 10000;
    static constexpr const char* UNLOCK_ALL_SKINS = "Unlock All Skins";
    static constexpr const char* RESET_CONFIRM = "Tap Again To Erase Saved Data";
    static constexpr float CONFIRM_SECONDS = 4.0f;

    void Config(const std::string& title) override;
    void AddFunctionButtonsToList() override;
    void AddTextStringsToList() override;
    void OnShown() override;
    void OnDestroy() override;
    void Update() override;

    /// The actions, as their buttons do them.
    static void GiveCash(int64_t amount);
    /// Buys the upgrade up to its cap through its shop row (paying with cash given for it); false
    /// when the town has no such row.
    static bool MaxUpgrade(int upgradeType);
    /// Every upgrade to its cap: the town is complete as a player completes it.
    static bool CompleteTown();
    /// Restarts the game in the town at that level index.
    static bool JumpToTown(int levelIndex);
    /// Erases every saved value (the preference store and the buckets in memory).
    static void ResetSavedData();
    void PressReset();
    bool ResetArmed() const { return m_resetArmedFor > 0.0f; }
    /// Runs the in-game tests and shows their results.
    void RunInGameTests();
    std::string OfflineValueText() const;

private:
    void AddActionButton(const ProjectPageActions::Action& action);
    void OnActionRegistered(const ProjectPageActions::Action& action);
    eng::Ref<ZandroDebugButton> m_resetButton;
    eng::Ref<ZandroDebugText> m_offlineText;
    eng::Ref<ZandroDebugText> m_testsText;
    eng::Ref<ZandroDebugText> m_cashText;
    float m_resetArmedFor = 0.0f;
    bool m_listening = false;
};

/// An example page: a text and an info widget. No creator adds it.
class TobrikDebugPage : public ZandroDebugPage {
public:
    void AddTextStringsToList() override;
    void AddInfoWidgetToList() override;
};

/// Add the camera and the project pages to the menu on their first frame.
class CameraDebugPageCreator : public DebugBehaviour {
public:
    void Start() override;

private:
    eng::FrameTask AddLater();
};
class ProjectDebugPageCreator : public DebugBehaviour {
public:
    void Start() override;
};

}  // namespace ZDDebug::DebugMenu
