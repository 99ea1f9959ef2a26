#pragma once
// The developer debug menu: a full-screen panel of pages over the game, opened and closed with the
// small button in the top-left corner (or the backquote key on a keyboard). Everything, from the
// canvas to each button, is built in code by DebugMenuCreatorTool; pages are ZandroDebugPage
// subclasses filled from lists of configuration records. Only a start-up that asks for it
// (`--debug-menu`, `?debug` in the browser) builds it.
#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Event.h"
#include "engine/base/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/GridLayoutMath.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextAnchor.h"
#include "game/debug/DebugBehaviour.h"

namespace eng {
class Button;
class Canvas;
class GridLayoutGroup;
class Text;
class Transform;
class UIImage;
}  // namespace eng

namespace ZDDebug::DebugMenu {

class ZandroDebugPage;
class ZandroDebugButton;
class ZandroDebugToggle;
class ZandroDebugText;
class ZandroDebugObjectText;
class ZandroDebugInputField;
class ZandroDebugInfoWidget;
class ZandroDebugPopUp;
template <typename T>
class ZandroDebugButtonWithParam;

using ContentType = eng::InputField::ContentType;

class ZandroDebugMenu : public DebugBehaviour {
public:
    struct DebugButtonConfig {
        std::string m_buttonDesc;
        std::function<void()> m_callBack;
        eng::Color m_buttonColour = eng::Color::white();
        eng::Color m_textColour = eng::Color::black();
        eng::TextAnchor m_alignment = eng::TextAnchor::MiddleCenter;
    };
    template <typename T>
    struct DebugButtonConfigWithParam {
        std::string m_buttonDesc;
        eng::Color m_buttonColour = eng::Color::white();
        eng::Color m_textColour = eng::Color::black();
        eng::TextAnchor m_alignment = eng::TextAnchor::MiddleCenter;
        T m_param{};
        std::function<void(T)> m_paramCallback;
    };
    struct DebugToggleConfig {
        std::string m_toggleDesc;
        /// (label, new state, save to disk)
        std::function<void(const std::string&, bool, bool)> m_callBack;
        eng::Color m_toggleOnColor = eng::Color::green();
        eng::Color m_toggleOffColor = eng::Color::red();
        eng::Color m_textColour = eng::Color::black();
        bool m_isOn = false;
    };
    struct DebugTextConfig {
        std::string m_textString;
        eng::Color m_colour = eng::Color::black();
        int m_fontSize = 60;
        eng::TextAnchor m_alignment = eng::TextAnchor::MiddleCenter;
    };
    using DebugTextObjectConfig = DebugTextConfig;
    struct DebugInputFieldConfig {
        std::string m_defaultText;
        ContentType m_contentType = ContentType::Standard;
        std::function<void(const std::string&)> m_onEndEdit;
    };
    using DebugInfoWidgetConfig = DebugInputFieldConfig;
    struct DebugPopUpConfig {
        std::string m_text;
    };

    static constexpr int m_overallFontSize = 60;
    /// Raised once after all pages exist (page list, menu).
    static inline eng::Event<const std::vector<ZandroDebugPage*>&, ZandroDebugMenu*> InitHomePageBtnsEvent;
    /// Raised by SendPopUpEvent; nothing in the game listens.
    static inline eng::Event<const std::string&> showPopUpEvent;
    /// Where the panel waits while the pages are built.
    static constexpr float OFF_SCREEN = 20000.0f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Initialize(eng::GameObject* menuContainer, eng::Transform* pageContainerTransform,
                    eng::UIImage* menuButtonImage, eng::Text* menuButtonText, eng::Text* fpsText);
    /// Builds a page object, adds T to it and sets it up with the title; a home page goes first.
    template <typename T>
    T* AddPage(const std::string& pageName);
    /// Two frames later: only the current page shows, the home buttons are made, the panel hides.
    void AllPagesAdded();
    void SwitchToPage(int index);
    void OnPrevPagePressed();
    void OnNextPagePressed();
    void OnHomePagePressed();
    void OnTogglePressed();
    void SetMenuButtonVisible(bool vis);
    /// The menu's canvas is on only while something on it shows (the panel, the console's overlay,
    /// a notice); closed, the menu costs the UI nothing.
    void RefreshCanvas();
    void SetActivePage();
    static void SendDebugPageAddedEvent(const std::vector<ZandroDebugPage*>& pages, ZandroDebugMenu* menu) {
        InitHomePageBtnsEvent.Send(pages, menu);
    }
    static void SendPopUpEvent(const std::string& text) { showPopUpEvent.Send(text); }

    bool IsOpen() const;
    bool Ready() const { return m_ready; }
    int CurrentPage() const { return m_currentPage; }
    const std::vector<ZandroDebugPage*>& Pages() const { return m_pages; }
    /// The page with that title, or null.
    ZandroDebugPage* FindPage(const std::string& title) const;
    float SmoothedDeltaTime() const { return m_deltaTime; }
    /// The readout's text for a smoothed frame time: "16.7 ms (60 fps)".
    static std::string FrameTimeText(float deltaTime);
    /// The one menu, or null.
    static ZandroDebugMenu* Instance() { return s_instance.Get(); }

    eng::Ref<eng::GameObject> m_menuContainer;
    eng::Ref<eng::Transform> m_pageContainerTransform;
    eng::Ref<eng::UIImage> m_menuButtonImage;
    eng::Ref<eng::Text> m_menuButtonText;
    eng::Ref<eng::Text> m_fpsText;
    eng::Vector3 m_initialPos;
    std::vector<ZandroDebugPage*> m_pages;  ///< owned by their objects, which live as long as the menu
    int m_currentPage = 0;
    eng::Ref<eng::Canvas> m_canvas;
    float m_deltaTime = 0.0f;

private:
    eng::FrameTask FinishPages();
    void Insert(ZandroDebugPage* page, bool home);
    bool m_ready = false;
    bool m_readoutPrecached = false;
    static inline eng::Ref<ZandroDebugMenu> s_instance;
};

/// The base of every page: a titled, scrollable grid of widgets filled from lists of records.
class ZandroDebugPage : public DebugBehaviour {
public:
    using Menu = ZandroDebugMenu;
    static constexpr const char* TITLE_NAME = "TitleTextObject";
    static constexpr const char* FPSObject = "FPSTitle";

    virtual void Config(const std::string& title);
    virtual void CleanUp() {}
    virtual void AddFunctionButtonsToList() {}
    virtual void AddFunctionTogglesToList() {}
    /// The base page ("Core") shows the versions and the vendor identifier with its two buttons.
    virtual void AddTextStringsToList();
    virtual void AddInputFieldsToList() {}
    virtual void AddInfoWidgetToList() {}
    /// Called each time the page is shown (it becomes the current page while the menu is open).
    virtual void OnShown() {}
    virtual bool IsHomePage() const { return false; }

    ZandroDebugButton* CreateButton(const Menu::DebugButtonConfig& config);
    template <typename T>
    ZandroDebugButtonWithParam<T>* CreateButtonWithParam(const Menu::DebugButtonConfigWithParam<T>& config);
    ZandroDebugToggle* CreateToggle(const Menu::DebugToggleConfig& config);
    ZandroDebugText* CreateTextStrings(const Menu::DebugTextConfig& config);
    ZandroDebugObjectText* CreateTextObjectStrings(const Menu::DebugTextObjectConfig& config);
    ZandroDebugInputField* CreateInputFields(const Menu::DebugInputFieldConfig& config);
    ZandroDebugInfoWidget* createInfoWidget(const Menu::DebugInfoWidgetConfig& config, const std::string& title,
                                            const std::string& description);
    ZandroDebugPopUp* CreatePopUp(const std::string& text);
    void ShowRestartPopUP();

    void SetGridXPosition(float x);
    void SetGridYPosition(float y);
    void SetAutomaticallyGridXSize();
    void SetGridSpacing(eng::Vector2 v);
    void SetGridColumnCount(int n);
    void SetGridStartCornerType(eng::GridCorner corner);
    void SetGridChildAlignmentType(eng::TextAnchor anchor);
    void SetElasticScrollViewType(eng::ScrollRect::MovementType movementType);
    void SetElasticScrollView(float elasticity);
    void SetTitle(const std::string& title);
    void ForceRandomVendorID();
    void ForceGlobalVendorID();

    const std::string& Title() const { return m_title; }
    bool IsInitialized() const { return m_isInitialized; }
    eng::GridLayoutGroup* Grid() const;
    eng::Transform* GridTransform() const;
    const std::vector<ZandroDebugToggle*>& ToggleInstances() const { return m_toggleInstances; }
    ZandroDebugMenu* GetMenu() const;

    void OnEnable() override;

    eng::Ref<eng::ScrollRect> m_scrollView;
    eng::Ref<eng::GridLayoutGroup> m_grid;
    std::vector<Menu::DebugButtonConfig> m_debugButtons;
    std::vector<Menu::DebugToggleConfig> m_debugToggles;
    std::vector<Menu::DebugTextConfig> m_debugText;
    std::vector<Menu::DebugTextObjectConfig> m_debugTextObject;
    std::vector<Menu::DebugInputFieldConfig> m_inputFields;
    std::vector<ZandroDebugToggle*> m_toggleInstances;
    bool m_isInitialized = false;
    eng::Ref<eng::Text> m_playerIDText;
    eng::Ref<eng::Text> m_vendorIDText;

protected:
    std::string m_title;
};

// ---- widgets

class ZandroDebugButton : public DebugBehaviour {
public:
    static constexpr eng::Color PRESSED_GREY{0.5f, 0.5f, 0.5f, 1.0f};
    void Initialize(eng::Text* label, eng::Button* button, eng::UIImage* image);
    void Config(const ZandroDebugMenu::DebugButtonConfig& config);
    virtual void OnButtonClicked();
    void SetButtonText(const std::string& text);
    std::string GetButtonText() const;
    eng::Button* GetButton() const;
    eng::UIImage* GetButtonImage() const;
    void OnDestroy() override;

    eng::Ref<eng::Text> m_buttonDesc;
    eng::Ref<eng::Button> m_button;
    eng::Ref<eng::UIImage> m_buttonImage;
    ZandroDebugMenu::DebugButtonConfig m_config;

protected:
    void Hook();
    void Style(const std::string& label, eng::Color button, eng::Color text, eng::TextAnchor alignment);
    bool m_hooked = false;
};

template <typename T>
class ZandroDebugButtonWithParam : public ZandroDebugButton {
public:
    void Config(const ZandroDebugMenu::DebugButtonConfigWithParam<T>& config) {
        m_paramConfig = config;
        m_buttonParam = config.m_param;
        Hook();
        Style(config.m_buttonDesc, config.m_buttonColour, config.m_textColour, config.m_alignment);
    }
    /// Calls the parameter callback with the parameter; no colour changes.
    void OnButtonClicked() override {
        if (m_paramConfig.m_paramCallback) m_paramConfig.m_paramCallback(m_buttonParam);
    }
    T m_buttonParam{};
    ZandroDebugMenu::DebugButtonConfigWithParam<T> m_paramConfig;
};
using ZandroDebugButtonWithIntParam = ZandroDebugButtonWithParam<int>;

class ZandroDebugToggle : public DebugBehaviour {
public:
    void Initialize(eng::Text* label, eng::Button* button, eng::UIImage* image);
    /// Shows the label and the state's colour; does not call the callback.
    void Config(const ZandroDebugMenu::DebugToggleConfig& config);
    /// Stores the state, shows its colour and calls the callback with (label, state, saveToDisk).
    void SetToggle(bool isOn, bool saveToDisk);
    void OnToggleSwitched();
    void SetToggleText(const std::string& text);
    void UpdateToggleColor();
    bool IsOn() const { return m_config.m_isOn; }
    const std::string& Label() const { return m_config.m_toggleDesc; }
    void OnDestroy() override;

    eng::Ref<eng::Text> m_toggleDesc;
    eng::Ref<eng::Button> m_button;
    eng::Ref<eng::UIImage> m_toggleImage;
    ZandroDebugMenu::DebugToggleConfig m_config;

private:
    bool m_hooked = false;
};

class ZandroDebugText : public DebugBehaviour {
public:
    void SetText(const std::string& text);
    void SetTextSize(int size);
    void SetTextBold(const std::string& text);
    void Config(const ZandroDebugMenu::DebugTextConfig& config);
    std::string GetText() const;
    eng::Ref<eng::Text> m_text;
};

class ZandroDebugObjectText : public DebugBehaviour {
public:
    void SetText(const std::string& text);
    eng::RectTransform* GetTextTransform() const;
    void Config(const ZandroDebugMenu::DebugTextObjectConfig& config);
    eng::Ref<eng::Text> m_objectDesc;
};

class ZandroDebugInputField : public DebugBehaviour, public eng::IPointerClickHandler {
public:
    void Config(const ZandroDebugMenu::DebugInputFieldConfig& config);
    void OnEndEdit(const std::string& value);
    /// A tap clears the field for typing.
    void OnPointerClick(eng::PointerEventData& e) override;
    void OnDestroy() override;
    eng::Ref<eng::InputField> m_inputField;
    ZandroDebugMenu::DebugInputFieldConfig m_config;

private:
    bool m_hooked = false;
};

class ZandroDebugInfoWidget : public DebugBehaviour, public eng::IPointerClickHandler {
public:
    void Config(const ZandroDebugMenu::DebugInfoWidgetConfig& config, const std::string& title,
                const std::string& description);
    void OnEndEdit(const std::string& value);
    void OnPointerClick(eng::PointerEventData& e) override;
    void OnDestroy() override;
    eng::Ref<eng::InputField> m_inputField;
    eng::Ref<ZandroDebugText> m_title;
    eng::Ref<ZandroDebugText> m_description;
    ZandroDebugMenu::DebugInfoWidgetConfig m_config;

private:
    bool m_hooked = false;
};

/// A notice over the bottom strip of the panel. A tap on it puts it away.
class ZandroDebugPopUp : public DebugBehaviour, public eng::IPointerClickHandler {
public:
    void UpdateConfig(const ZandroDebugMenu::DebugPopUpConfig& config);
    void OnPointerClick(eng::PointerEventData& e) override;
    std::string Text() const;
    eng::Ref<eng::UIImage> m_image;
    eng::Ref<eng::Text> m_text;
    ZandroDebugMenu::DebugPopUpConfig m_config;
};

class ZandroDebugPopUpCreator : public DebugBehaviour {
public:
    void Start() override;
    /// A pop-up under the menu's root with that text (null before the menu exists).
    static ZandroDebugPopUp* CreatePopUp(const std::string& text);
    static ZandroDebugPopUp* CreateCustomPopUp(const std::string& text) { return CreatePopUp(text); }
    static inline eng::Ref<ZandroDebugMenu> m_debugMenu;
};

class ZandroDebugRestartPopUp : public ZandroDebugPopUpCreator {
public:
    static ZandroDebugPopUp* CreatePopUP() { return CreatePopUp("Reboot Required"); }
};

// ---- the builder

class DebugMenuCreatorTool {
public:
    /// Builds the whole menu (once; a second call returns the existing one).
    static ZandroDebugMenu* CreateDebugMenu();
    static eng::GameObject* CreateDebugPage(eng::Transform* parent);
    static ZandroDebugText* CreateDebugText(eng::Transform* parent);
    static ZandroDebugObjectText* CreateDebugObjectText(eng::Transform* parent);
    static ZandroDebugButton* CreateDebugButton(eng::Transform* parent);
    template <typename T>
    static ZandroDebugButtonWithParam<T>* CreateDebugButtonWithParam(eng::Transform* parent);
    static ZandroDebugPopUp* CreateDebugPopUp(eng::Transform* parent);
    static ZandroDebugToggle* CreateDebugToggle(eng::Transform* parent);
    static ZandroDebugInputField* CreateDebugInputField(eng::Transform* parent);
    static ZandroDebugInfoWidget* CreateDebugInfoWidget(eng::Transform* parent, const std::string& title,
                                                        const std::string& description);

private:
    static void ButtonParts(eng::GameObject* go, eng::Text*& label, eng::Button*& button, eng::UIImage*& image);
};

// ---- pages of the shell

class DebugMenuHomePage : public ZandroDebugPage {
public:
    void Config(const std::string& title) override;
    bool IsHomePage() const override { return true; }
    void InitPageBtns(const std::vector<ZandroDebugPage*>& pages, ZandroDebugMenu* menu);
    void OnButtonPressed(int index);
    void OnDestroy() override;

private:
    eng::Ref<ZandroDebugMenu> m_menu;
    bool m_listening = false;
};

class DebugMenuDebugPage : public ZandroDebugPage {
public:
    void Config(const std::string& title) override;
    void AddFunctionButtonsToList() override;
    void AddFunctionTogglesToList() override;
    void AddInputFieldsToList() override;
    /// Parses a colour ("#00FF00", "red") and gives it to the main camera; false when it does not parse.
    static bool SetCameraColour(const std::string& text);
};

/// Adds the built-in pages on its first frame, then calls AllPagesAdded.
class DebugPageCreator : public DebugBehaviour {
public:
    void Start() override;
};

// ---- templates

template <typename T>
T* ZandroDebugMenu::AddPage(const std::string& pageName) {
    static_assert(std::is_base_of_v<ZandroDebugPage, T>);
    eng::GameObject* go = DebugMenuCreatorTool::CreateDebugPage(m_pageContainerTransform.Get());
    T* page = go->AddComponent<T>();
    page->Config(pageName);
    Insert(page, page->IsHomePage());
    // Pages that arrive once the menu is up show only when they are the current one.
    if (m_ready) SetActivePage();
    return page;
}

template <typename T>
ZandroDebugButtonWithParam<T>* DebugMenuCreatorTool::CreateDebugButtonWithParam(eng::Transform* parent) {
    eng::GameObject* go = eng::GameObject::Create("DebugParamButton", parent);
    eng::Text* label = nullptr;
    eng::Button* button = nullptr;
    eng::UIImage* image = nullptr;
    ButtonParts(go, label, button, image);
    auto* w = go->AddComponent<ZandroDebugButtonWithParam<T>>();
    w->Initialize(label, button, image);
    return w;
}

template <typename T>
ZandroDebugButtonWithParam<T>* ZandroDebugPage::CreateButtonWithParam(
    const Menu::DebugButtonConfigWithParam<T>& config) {
    auto* w = DebugMenuCreatorTool::CreateDebugButtonWithParam<T>(GridTransform());
    w->Config(config);
    return w;
}

}  // namespace ZDDebug::DebugMenu
