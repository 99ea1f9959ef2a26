#pragma once
// The base of every pop-up: shown from a template under the main UI canvas, counted while open,
// closed with its "Outro" state (when it has one) and a closing sound, and closed by the device's
// back action when it is the top one open (the last shown): one back closes one pop-up.
//
//   auto* popup = PopUpBase::ShowPopup<InfoPopup>("Prefabs/Popups/InfoPopup", [] { Resume(); });
//
// The closed callback runs once: when the outro ends, or within Close when there is no outro (the
// object goes at the end of that frame).
#include <functional>
#include <string>
#include <vector>
#include <type_traits>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/SceneSingleton.h"
#include "game/util/Subscriptions.h"

namespace ZDCore::UI {

class UIAnimator;

class PopUpBase : public ZDCore::BaseBehaviour {
public:
    using Callback = std::function<void()>;
    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";
    /// The sound-list clip played on the effects channel when a pop-up closes.
    static constexpr const char* CLOSE_SOUND = "Audio/ButtonNegative";

    /// Copies the template at resource path `path` under the main canvas (as its last child) and
    /// initialises its T. Null when the template, the canvas or the T is missing (logged).
    template <typename T>
    static T* ShowPopup(const std::string& path, Callback closedCallback = {}) {
        static_assert(std::is_base_of_v<PopUpBase, T>, "pop-ups derive from PopUpBase");
        const eng::GameObject* templ = eng::Resources::Load<eng::GameObject>(path);
        if (!templ) return nullptr;  // Resources says why
        return ShowPopup<T>(templ, std::move(closedCallback));
    }
    /// The same from a template object (a loaded template or a live object).
    template <typename T>
    static T* ShowPopup(const eng::GameObject* templ, Callback closedCallback = {}) {
        static_assert(std::is_base_of_v<PopUpBase, T>, "pop-ups derive from PopUpBase");
        eng::GameObject* copy = CreateUnderCanvas(templ);
        if (!copy) return nullptr;
        T* popup = copy->GetComponent<T>();
        if (!popup) {
            // Shown, but not a pop-up of that type: it is not counted and nothing closes it here.
            eng::Log::Warning("PopUpBase: '" + copy->Name() + "' has no " +
                              ZDCore::Utils::FullTypeName(typeid(T)) + "; it is shown but not initialised");
            return nullptr;
        }
        popup->Initialise(std::move(closedCallback));
        return popup;
    }
    static bool IsTherePopupActive() { return s_popupsActive > 0; }
    /// The pop-up shown last of those open (the one the back action closes), or null.
    static PopUpBase* TopPopup() { return s_open.empty() ? nullptr : s_open.back(); }
    static int NumPopupsActive() { return s_popupsActive; }

    /// Plays the closing sound, then the outro (when there is one that can play) or closes at once.
    /// A pop-up closes once: later calls do nothing.
    void Close();
    /// For the close button: records the close type "Close" on the pop-up's analytics record, then Close.
    void OnClosedPopUpPressed();
    /// Whether the back action may close this pop-up.
    virtual bool AllowHardBackButtonPress() { return true; }
    bool IsClosing() const { return m_closing; }
    /// The key of the open analytics record, or -1.
    int AnalyticSchemaKey() const { return m_analyticSchemaKey; }

    /// Subclasses that extend it must call this version.
    void OnDestroy() override;
    ~PopUpBase() override;

    /// Pop-ups initialised and not yet destroyed.
    static inline int s_popupsActive = 0;

protected:
    /// Opens an analytics record for this pop-up (closed with it), counting "shown" on the open
    /// event `eventName`.
    void OpenAnalyticsRecord(const std::string& eventName);
    /// How the pop-up was closed, for its analytics record ("Close" for the close button).
    void SetAnalyticsCloseType(const std::string& closeType);

    Callback m_closedcallback;
    eng::Ref<UIAnimator> m_uiAnimator;
    /// Whether Close plays the closing sound; pop-ups that are not dialogs (fades) turn it off.
    bool m_closeSound = true;
    int m_analyticSchemaKey = -1;

private:
    static eng::GameObject* CreateUnderCanvas(const eng::GameObject* templ);
    void Initialise(Callback closedCallback);
    void HandleBackPressed();
    void FinishClose();
    void CloseAnalyticsRecord();
    /// Undoes what Initialise counted and subscribed.
    void Release();

    bool m_initialised = false;
    bool m_closing = false;
    ZDGameplay::Subscriptions m_subscriptions;  ///< the system back action while initialised
    std::string m_analyticEventName;
    std::string m_analyticCloseType;
    static inline int s_nextAnalyticKey = 0;
    /// The pop-ups open, in the order they were shown.
    static inline std::vector<PopUpBase*> s_open;
};

}  // namespace ZDCore::UI
