/*
 * Builds and runs the in-game debug menu: a panel of pages, a separate corner button that opens
 * it, and the widgets that fill a page's scrolling grid. DebugMenuCreatorTool assembles the engine
 * objects and hands their parts to the widget components, whose Config then applies texts, colours
 * and callbacks. Pages enter the menu's list through Insert; AllPagesAdded must follow the last
 * one, and FinishPages then hides the panel and marks the menu ready. After that, navigation
 * changes m_currentPage, SetActivePage shows that page alone, and RefreshCanvas keeps the menu's
 * canvas and raycaster enabled only while something on them shows.
 */
#include "game/debug/DebugMenu.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <typeinfo>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/core/Umbrella.h"
#include "game/debug/DebugPages.h"
#include "game/debug/DebugUi.h"
#include "game/debug/Performance.h"

namespace ZDDebug::DebugMenu {

using Ui::AddRectTransform;
using Ui::AddTextComponent;
using Ui::CreateFillParentText;
using Ui::Rgba;

namespace {

const eng::Color LABEL_GREY = Rgba(50, 50, 50);
constexpr int FONT = ZandroDebugMenu::m_overallFontSize;

// A round-cornered look for the menu's buttons (the panel and the pages stay plain).
void Rounded(eng::UIImage* image) { image->SetCornerRadius(18.0f); }

}  // namespace

// ============================================================================ the menu

void ZandroDebugMenu::Awake() {
    // CreateDebugMenu checks the instance first and returns the existing menu instead of building
    // a second one. Pages and pop-ups reach the menu the same way, without holding a pointer to
    // it.
    s_instance = this;
    eng::Object::DontDestroyOnLoad(GetGameObject());
    m_canvas = GetGameObject()->GetComponent<eng::Canvas>();
}

void ZandroDebugMenu::Start() {
    // The readout's glyphs are ready before it first shows.
    if (!m_readoutPrecached) {
        m_readoutPrecached = true;
        if (eng::Text* t = m_fpsText.Get())
            StartTask(Performance::FontUtils::PrecacheFontGlyphs(t->GetFont(), t->FontSize()));
    }
}

// Takes over the parts CreateDebugMenu built. The container is moved to OFF_SCREEN but stays
// active, so pages can be added and set up under it without being seen; FinishPages later hides it
// and brings it back.
void ZandroDebugMenu::Initialize(eng::GameObject* menuContainer, eng::Transform* pageContainerTransform,
                                 eng::UIImage* menuButtonImage, eng::Text* menuButtonText, eng::Text* fpsText) {
    m_menuContainer = menuContainer;
    m_pageContainerTransform = pageContainerTransform;
    m_menuButtonImage = menuButtonImage;
    m_menuButtonText = menuButtonText;
    m_fpsText = fpsText;
    if (menuContainer) {
        eng::Transform* t = menuContainer->GetTransform();
        // Saved before the move below. FinishPages returns a container without a RectTransform to
        // this position; one with a RectTransform goes to anchored position 0, 0 instead.
        m_initialPos = t->LocalPosition();
        auto* rt = menuContainer->GetComponent<eng::RectTransform>();
        if (rt) rt->SetAnchoredPosition({OFF_SCREEN, OFF_SCREEN});
        else t->SetLocalPosition({OFF_SCREEN, OFF_SCREEN, 0});
    }
}

// A deltaTime of zero or less reads as 0 fps, which avoids the division by zero. A frame of 0.02 s
// gives "20.0 ms (50 fps)".
std::string ZandroDebugMenu::FrameTimeText(float deltaTime) {
    const float fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    return eng::Format::Fixed(deltaTime * 1000.0f, 1) + " ms (" + eng::Format::Fixed(fps, 0) + " fps)";
}

void ZandroDebugMenu::Update() {
    // The backquote key opens and closes the menu where there is a keyboard.
    if (m_ready && eng::Input::GetKeyDown(eng::KeyCode::BackQuote)) OnTogglePressed();
    // Exponential smoothing: each frame closes a tenth of the gap to the newest frame time, so a
    // single spike barely moves the readout. With 0.020 s held and a new frame of 0.010 s the
    // value becomes 0.019 s. This stays ahead of the IsOpen check so that the average is current
    // when the menu opens, and unscaled time keeps it independent of the game's time scale.
    m_deltaTime += (eng::Time::UnscaledDeltaTime() - m_deltaTime) * 0.1f;
    // A closed menu draws nothing: its readout is written only while it shows.
    if (!IsOpen()) return;
    if (eng::Text* t = m_fpsText.Get()) {
        std::string s = FrameTimeText(m_deltaTime);
        // Rounding often gives the same string on consecutive frames, and then the text component
        // is left untouched.
        if (s != t->GetText()) t->SetText(std::move(s));
    }
}

// The home page goes to the front whatever the order of the calls, because index 0 is where
// OnHomePagePressed and the out-of-range resets lead. A front insert shifts the indices of pages
// already in the list. The list holds plain pointers and does not own the pages, so a page has to
// live as long as its entry is used.
void ZandroDebugMenu::Insert(ZandroDebugPage* page, bool home) {
    if (home) m_pages.insert(m_pages.begin(), page);
    else m_pages.push_back(page);
}

// Call this after the last Insert. The home page makes its buttons from the list as it stands when
// FinishPages sends it, so a page inserted later gets no button there.
void ZandroDebugMenu::AllPagesAdded() { StartTask(FinishPages()); }

// Ends the start-up phase as a task spread over frames. Until it finishes, m_ready is false, which
// keeps the canvas on, makes IsOpen report false and blocks the keyboard shortcut.
eng::FrameTask ZandroDebugMenu::FinishPages() {
    // For these two frames the panel is still active off screen, so the new pages get to run
    // before SetActivePage turns off all but one of them.
    co_await eng::NextFrame();
    co_await eng::NextFrame();
    SetActivePage();
    SendDebugPageAddedEvent(m_pages, this);
    if (eng::GameObject* panel = m_menuContainer.Get()) {
        // Hidden first and moved second, so the panel does not appear at its real position before
        // someone opens it.
        panel->SetActive(false);
        if (auto* rt = panel->GetComponent<eng::RectTransform>()) rt->SetAnchoredPosition({0, 0});
        else panel->GetTransform()->SetLocalPosition(m_initialPos);
    }
    // This has to be set before RefreshCanvas, which treats a menu that is not ready as needing
    // its canvas. In the other order the canvas would stay enabled behind a closed menu.
    m_ready = true;
    RefreshCanvas();
}

// The panel's active flag alone is not enough: during start-up the panel is active but parked off
// screen, and m_ready rules that phase out.
bool ZandroDebugMenu::IsOpen() const {
    const eng::GameObject* panel = m_menuContainer.Get();
    return m_ready && panel && panel->ActiveSelf();
}

// Compares the whole title, case included, and returns the first match in list order, or null when
// there is none. Of two pages with the same title only the earlier one can be found.
ZandroDebugPage* ZandroDebugMenu::FindPage(const std::string& title) const {
    for (ZandroDebugPage* p : m_pages)
        if (p->Title() == title) return p;
    return nullptr;
}

// The one place where page visibility follows m_currentPage. Each page's object is set on or off,
// so methods that change the index call this afterwards. Activating a page that was off also leads
// to its OnEnable, and from there to OnShown.
void ZandroDebugMenu::SetActivePage() {
    for (size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->GetGameObject()->SetActive(static_cast<int>(i) == m_currentPage);
}

// The index is added to the current page, it does not replace it. From the home page at 0 the two
// are the same, so 3 opens page 3; from page 2 the same call aims at page 5. A result outside the
// list falls back to the home page.
void ZandroDebugMenu::SwitchToPage(int index) {
    m_currentPage += index;
    if (m_currentPage < 0 || m_currentPage >= static_cast<int>(m_pages.size())) m_currentPage = 0;
    SetActivePage();
}

// Wraps from the first page to the last by stepping to one past the end before the decrement. With
// 4 pages, index 0 becomes 4 and then 3.
void ZandroDebugMenu::OnPrevPagePressed() {
    if (m_currentPage <= 0) m_currentPage = static_cast<int>(m_pages.size());
    --m_currentPage;
    SetActivePage();
}

// Wraps from the last page to the first: with 4 pages, index 3 becomes 4, which is past the end,
// and so 0.
void ZandroDebugMenu::OnNextPagePressed() {
    ++m_currentPage;
    if (m_currentPage >= static_cast<int>(m_pages.size())) m_currentPage = 0;
    SetActivePage();
}

void ZandroDebugMenu::OnHomePagePressed() {
    m_currentPage = 0;
    SetActivePage();
}

// Shared by the corner button and the backquote key. It flips the panel's own active flag, so
// there is no separate open state that could drift from what is shown.
void ZandroDebugMenu::OnTogglePressed() {
    if (eng::GameObject* panel = m_menuContainer.Get()) {
        const bool open = !panel->ActiveSelf();
        panel->SetActive(open);
        // Comes after SetActive because RefreshCanvas reads the panel's active flag to decide
        // whether the canvas is needed.
        RefreshCanvas();
        if (eng::Text* t = m_menuButtonText.Get()) t->SetText(open ? "x" : "-");
        // Each frame a page shows counts; the readout starts from the real frame time.
        if (open && m_deltaTime <= 0.0f) m_deltaTime = eng::Time::UnscaledDeltaTime();
    }
    // Applied again after each toggle so that the corner button follows the marketing page's
    // setting. With the button hidden, the backquote key still opens and closes the menu.
    SetMenuButtonVisible(MarketingDebugPage::s_buttonVisible);
}

// Call this after anything placed directly under the menu's root is shown, hidden or destroyed.
// Nothing polls for such changes, so a new child would stay invisible on a disabled canvas until
// the next call.
void ZandroDebugMenu::RefreshCanvas() {
    const eng::GameObject* panel = m_menuContainer.Get();
    bool needed = !m_ready || (panel && panel->ActiveSelf());
    // Other things drawn on the menu's canvas while it is closed (the console's overlay, notices).
    eng::Transform* t = GetGameObject()->GetTransform();
    // The loop ends at the first child that needs the canvas, and does not run at all when
    // start-up or the open panel has already settled the matter.
    for (int i = 0; i < t->ChildCount() && !needed; ++i) {
        const eng::GameObject* child = t->GetChild(i)->GetGameObject();
        // The panel was judged above and is skipped here. An object waiting for destruction may
        // still be in the child list, so it is not allowed to keep the canvas on.
        needed = child != panel && child->ActiveSelf() && !child->IsDestroyPending();
    }
    // Canvas and raycaster are switched together, and only when the value differs, so repeated
    // calls cost little and a closed menu neither draws nor takes touches.
    if (eng::Canvas* c = m_canvas.Get(); c && c->Enabled() != needed) c->SetEnabled(needed);
    if (auto* raycaster = GetGameObject()->GetComponent<eng::GraphicRaycaster>(); raycaster && raycaster->Enabled() != needed)
        raycaster->SetEnabled(needed);
}

void ZandroDebugMenu::SetMenuButtonVisible(bool vis) {
    if (eng::UIImage* img = m_menuButtonImage.Get()) img->GetGameObject()->SetActive(vis);
}

// ============================================================================ pages

void ZandroDebugPage::Config(const std::string& title) {
    // Setup runs in a fixed order: find the scroll view and grid, let the subclass hooks fill the
    // lists, then make a widget for each entry. A subclass that adjusts its grid has to call this
    // base version first, since m_grid is empty until then.
    m_title = title;
    SetTitle(title);
    eng::Transform* t = GetGameObject()->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) {
        eng::GameObject* child = t->GetChild(i)->GetGameObject();
        if (!m_scrollView) m_scrollView = child->GetComponent<eng::ScrollRect>();
        // The grid is found by the object name "Grid", one level below a direct child of the page.
        // CreateDebugPage builds it that way, as Scroll/Grid; under another name the widgets would
        // land on the page itself.
        if (eng::Transform* g = child->GetTransform()->Find("Grid")) m_grid = g->GetGameObject()->GetComponent<eng::GridLayoutGroup>();
    }
    // These hooks are virtual points where a page describes its content. One that creates widgets
    // directly, as the base AddTextStringsToList does, puts them in the grid ahead of those made
    // from the lists below.
    AddFunctionButtonsToList();
    AddFunctionTogglesToList();
    AddInputFieldsToList();
    AddTextStringsToList();
    AddInfoWidgetToList();
    // The order of these loops is the order of the widgets in the grid: buttons, toggles, input
    // fields, texts, then object texts. Only toggle widgets are remembered, in m_toggleInstances.
    for (const auto& c : m_debugButtons) CreateButton(c);
    for (const auto& c : m_debugToggles) m_toggleInstances.push_back(CreateToggle(c));
    for (const auto& c : m_inputFields) CreateInputFields(c);
    for (const auto& c : m_debugText) CreateTextStrings(c);
    for (const auto& c : m_debugTextObject) CreateTextObjectStrings(c);
    GetGameObject()->SetName(title);
    CleanUp();
    // Set last, so that OnEnable does not call OnShown on a page whose widgets are still missing.
    m_isInitialized = true;
}

// A component can be enabled as soon as it is added, before Config has run. Such an early enable
// is ignored, and OnShown runs for the later ones.
void ZandroDebugPage::OnEnable() {
    if (m_isInitialized) OnShown();
}

eng::GridLayoutGroup* ZandroDebugPage::Grid() const { return m_grid.Get(); }
eng::Button* ZandroDebugButton::GetButton() const { return m_button.Get(); }
eng::UIImage* ZandroDebugButton::GetButtonImage() const { return m_buttonImage.Get(); }

ZandroDebugMenu* ZandroDebugPage::GetMenu() const { return ZandroDebugMenu::Instance(); }

// Parent for new widgets. Without a grid it falls back to the page's own transform, so the Create
// methods still have somewhere to put a widget, only without the grid's layout.
eng::Transform* ZandroDebugPage::GridTransform() const {
    if (eng::GridLayoutGroup* g = m_grid.Get()) return g->GetGameObject()->GetTransform();
    return GetGameObject()->GetTransform();
}

void ZandroDebugPage::AddTextStringsToList() {
    // The versions and the vendor identifier are the "Core" page's (the base page's) own content.
    if (typeid(*this) != typeid(ZandroDebugPage)) return;
    const std::string vendor = ZDCore::Umbrella::Core() ? ZDCore::Umbrella::Core()->VendorId() : std::string();
    CreateTextStrings({"Version:0.0.1.0", eng::Color::black(), FONT, eng::TextAnchor::MiddleCenter});
    CreateTextStrings({"Editor Version: " + eng::Application::Version(), eng::Color::black(), FONT,
                       eng::TextAnchor::MiddleCenter});
    ZandroDebugText* v = CreateTextStrings({"VendorID: " + vendor, eng::Color::black(), FONT,
                                            eng::TextAnchor::MiddleCenter});
    // Kept so that StoreVendorId can rewrite this line when the identifier is forced to a new
    // value.
    m_vendorIDText = v->m_text;
    CreateButton({"Force Random Vendor ID", [this] { ForceRandomVendorID(); }, eng::Color::green(),
                  eng::Color::black()});
    CreateButton({"Force Zandro Vendor ID", [this] { ForceGlobalVendorID(); }, eng::Color::green(),
                  eng::Color::black()});
}

namespace {

// Gives 32 lower-case hex digits with leading zeros kept, a first and b second. HexId(1, 255) is
// "000000000000000100000000000000ff". The 32 digits and the terminator fit the 40-byte buffer.
std::string HexId(uint64_t a, uint64_t b) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return buf;
}

// Common last step of both force buttons. Without a core service nothing is stored, yet the label,
// the log line and the restart notice still appear.
void StoreVendorId(ZandroDebugPage& page, const std::string& id) {
    if (ZDCore::CoreService* core = ZDCore::Umbrella::Core()) core->SetString("vendor_id", id, "");
    if (eng::Text* t = page.m_vendorIDText.Get()) t->SetText("VendorID: " + id);
    eng::Log::Info("Vendor ID is set to " + id);
    page.ShowRestartPopUP();
}

}  // namespace

void ZandroDebugPage::ForceRandomVendorID() {
    // Not the engine's generator: a new identifier must not shift the game's seeded sequence.
    std::random_device device;
    // Builds one 64-bit value from two 32-bit draws, the first shifted into the upper half and the
    // second filling the lower. Draws of 1 and 2 give 0x0000000100000002. HexId takes two such
    // values, so four draws make one identifier.
    auto r = [&device] { return (static_cast<uint64_t>(device()) << 32) ^ device(); };
    StoreVendorId(*this, HexId(r(), r()));
}

// Derives the identifier from the host name instead of drawing it, so pressing the button again
// gives the same result. Apps agree on it only if they use the same prefix and a standard library
// that hashes strings the same way.
void ZandroDebugPage::ForceGlobalVendorID() {
    // The device's own identifier: the machine's host name is what this platform has in common
    // across apps.
    char host[256] = {};
    // One byte is held back from the call, so the zero-filled buffer stays terminated even if the
    // name is cut off. On failure the name is cleared and the hash covers the prefix alone.
    if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    const uint64_t h = std::hash<std::string>{}(std::string("zd-device:") + host);
    // The second half is the hash of the first half written in decimal. It fills the 32 digits but
    // adds no information of its own.
    StoreVendorId(*this, HexId(h, std::hash<std::string>{}(std::to_string(h))));
}

// Looks through direct children only and matches by object name, so the title object has to keep
// TITLE_NAME. Each match with a text component is updated; m_title is left alone, and FindPage
// goes by that field.
void ZandroDebugPage::SetTitle(const std::string& title) {
    eng::Transform* t = GetGameObject()->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) {
        eng::GameObject* child = t->GetChild(i)->GetGameObject();
        if (child->Name() != TITLE_NAME) continue;
        if (auto* text = child->GetComponent<eng::Text>()) text->SetText(title);
    }
}

// Like the other Create methods here, this lets the creator tool build the object under the grid
// with placeholder content, then has Config put in the real values. The returned widget belongs to
// the scene, not to the caller.
ZandroDebugButton* ZandroDebugPage::CreateButton(const Menu::DebugButtonConfig& config) {
    ZandroDebugButton* b = DebugMenuCreatorTool::CreateDebugButton(GridTransform());
    b->Config(config);
    return b;
}

ZandroDebugToggle* ZandroDebugPage::CreateToggle(const Menu::DebugToggleConfig& config) {
    ZandroDebugToggle* t = DebugMenuCreatorTool::CreateDebugToggle(GridTransform());
    t->Config(config);
    return t;
}

ZandroDebugText* ZandroDebugPage::CreateTextStrings(const Menu::DebugTextConfig& config) {
    ZandroDebugText* t = DebugMenuCreatorTool::CreateDebugText(GridTransform());
    t->Config(config);
    return t;
}

ZandroDebugObjectText* ZandroDebugPage::CreateTextObjectStrings(const Menu::DebugTextObjectConfig& config) {
    ZandroDebugObjectText* t = DebugMenuCreatorTool::CreateDebugObjectText(GridTransform());
    t->Config(config);
    return t;
}

ZandroDebugInputField* ZandroDebugPage::CreateInputFields(const Menu::DebugInputFieldConfig& config) {
    ZandroDebugInputField* f = DebugMenuCreatorTool::CreateDebugInputField(GridTransform());
    f->Config(config);
    return f;
}

ZandroDebugInfoWidget* ZandroDebugPage::createInfoWidget(const Menu::DebugInfoWidgetConfig& config,
                                                         const std::string& title, const std::string& description) {
    ZandroDebugInfoWidget* w = DebugMenuCreatorTool::CreateDebugInfoWidget(GridTransform(), title, description);
    w->Config(config, title, description);
    return w;
}

// The pop-up goes inside the menu's panel, over the page, and is hidden along with it. It needs no
// RefreshCanvas, because the open panel already keeps the canvas on. Without a menu or panel it is
// placed under the page.
ZandroDebugPopUp* ZandroDebugPage::CreatePopUp(const std::string& text) {
    ZandroDebugMenu* menu = GetMenu();
    eng::GameObject* panel = menu ? menu->m_menuContainer.Get() : nullptr;
    eng::Transform* parent = panel ? panel->GetTransform() : GetGameObject()->GetTransform();
    ZandroDebugPopUp* p = DebugMenuCreatorTool::CreateDebugPopUp(parent);
    p->UpdateConfig({text});
    return p;
}

void ZandroDebugPage::ShowRestartPopUP() { CreatePopUp("Restart Required"); }

// Despite the name, x is the width of a cell and not a position; the height is kept.
// SetGridYPosition does the reverse. Like the other grid setters, it does nothing on a page
// without a grid.
void ZandroDebugPage::SetGridXPosition(float x) {
    if (auto* g = m_grid.Get()) g->SetCellSize({x, g->CellSize().y});
}
void ZandroDebugPage::SetGridYPosition(float y) {
    if (auto* g = m_grid.Get()) g->SetCellSize({g->CellSize().x, y});
}
// Makes one cell as wide as the page, which suits a single column. The width is read once, so a
// later change of the page's size needs another call.
void ZandroDebugPage::SetAutomaticallyGridXSize() {
    auto* rt = GetGameObject()->GetComponent<eng::RectTransform>();
    if (rt) SetGridXPosition(rt->GetRect().width);
}
void ZandroDebugPage::SetGridSpacing(eng::Vector2 v) {
    if (auto* g = m_grid.Get()) g->SetSpacing(v);
}
void ZandroDebugPage::SetGridColumnCount(int n) {
    // The constraint mode is set along with the count, because the count means columns only under
    // FixedColumnCount.
    if (auto* g = m_grid.Get()) {
        g->SetConstraint(eng::GridConstraint::FixedColumnCount);
        g->SetConstraintCount(n);
    }
}
void ZandroDebugPage::SetGridStartCornerType(eng::GridCorner corner) {
    if (auto* g = m_grid.Get()) g->SetStartCorner(corner);
}
void ZandroDebugPage::SetGridChildAlignmentType(eng::TextAnchor anchor) {
    if (auto* g = m_grid.Get()) g->SetChildAlignment(anchor);
}
void ZandroDebugPage::SetElasticScrollViewType(eng::ScrollRect::MovementType movementType) {
    if (auto* s = m_scrollView.Get()) s->SetMovementType(movementType);
}
void ZandroDebugPage::SetElasticScrollView(float elasticity) {
    if (auto* s = m_scrollView.Get()) s->SetElasticity(elasticity);
}

// ============================================================================ widgets

void ZandroDebugButton::Initialize(eng::Text* label, eng::Button* button, eng::UIImage* image) {
    m_buttonDesc = label;
    m_button = button;
    m_buttonImage = image;
}

// m_hooked keeps the listener to one registration however often Config runs; a second registration
// would run the callback twice per tap. The flag stays false when there is no button, so a later
// Config can still hook.
void ZandroDebugButton::Hook() {
    if (m_hooked) return;
    if (eng::Button* b = m_button.Get()) {
        b->OnClick().AddListener(eng::Bind(this, &ZandroDebugButton::OnButtonClicked));
        m_hooked = true;
    }
}

void ZandroDebugButton::OnDestroy() {
    if (!m_hooked) return;
    // Removal names the same object and method as the registration in Hook. The button reference
    // is checked first, because the engine may already have destroyed the button.
    if (eng::Button* b = m_button.Get()) b->OnClick().RemoveListener(eng::Bind(this, &ZandroDebugButton::OnButtonClicked));
    m_hooked = false;
}

void ZandroDebugButton::Style(const std::string& label, eng::Color button, eng::Color text, eng::TextAnchor alignment) {
    SetButtonText(label);
    if (eng::Text* t = m_buttonDesc.Get()) {
        t->SetAlignment(alignment);
        t->SetColor(text);
    }
    if (eng::UIImage* img = m_buttonImage.Get()) img->SetColor(button);
    // Named after its label, so that scripts and tests can tap it by name.
    GetGameObject()->SetName(GetGameObject()->Name() + "_" + Ui::NameFromLabel(label));
}

void ZandroDebugButton::Config(const ZandroDebugMenu::DebugButtonConfig& config) {
    m_config = config;
    Hook();
    Style(config.m_buttonDesc, config.m_buttonColour, config.m_textColour, config.m_alignment);
}

// The callback runs before the colour change, so a button takes on PRESSED_GREY only after its
// first completed click. If the callback is missing or throws, the colours stay as they were.
void ZandroDebugButton::OnButtonClicked() {
    if (!m_config.m_callBack) throw std::logic_error("debug button '" + m_config.m_buttonDesc + "' has no callback");
    m_config.m_callBack();
    if (eng::Button* b = m_button.Get()) {
        eng::ColorBlock colours = b->Colors();
        colours.pressedColor = PRESSED_GREY;
        b->SetColors(colours);
    }
}

void ZandroDebugButton::SetButtonText(const std::string& text) {
    if (eng::Text* t = m_buttonDesc.Get()) t->SetText(text);
}

std::string ZandroDebugButton::GetButtonText() const {
    const eng::Text* t = m_buttonDesc.Get();
    return t ? t->GetText() : std::string();
}

void ZandroDebugToggle::Initialize(eng::Text* label, eng::Button* button, eng::UIImage* image) {
    m_toggleDesc = label;
    m_button = button;
    m_toggleImage = image;
}

// Shows the configured state but does not run the callback, so m_isOn has to match the real state
// of the feature when the toggle is made.
void ZandroDebugToggle::Config(const ZandroDebugMenu::DebugToggleConfig& config) {
    m_config = config;
    if (!m_hooked) {
        if (eng::Button* b = m_button.Get()) {
            b->OnClick().AddListener(eng::Bind(this, &ZandroDebugToggle::OnToggleSwitched));
            m_hooked = true;
        }
    }
    SetToggleText(config.m_toggleDesc);
    if (eng::Text* t = m_toggleDesc.Get()) t->SetColor(config.m_textColour);
    UpdateToggleColor();
    GetGameObject()->SetName(std::string("DebugToggle_") + Ui::NameFromLabel(config.m_toggleDesc));
}

void ZandroDebugToggle::OnDestroy() {
    if (!m_hooked) return;
    if (eng::Button* b = m_button.Get())
        b->OnClick().RemoveListener(eng::Bind(this, &ZandroDebugToggle::OnToggleSwitched));
    m_hooked = false;
}

// State and colour change before the callback runs, so the callback already finds the toggle in
// its new state. The callback receives the label, which lets one function serve several toggles,
// and saveToDisk is only passed on to it.
void ZandroDebugToggle::SetToggle(bool isOn, bool saveToDisk) {
    m_config.m_isOn = isOn;
    UpdateToggleColor();
    if (!m_config.m_callBack)
        throw std::logic_error("debug toggle '" + m_config.m_toggleDesc + "' has no callback");
    m_config.m_callBack(m_config.m_toggleDesc, isOn, saveToDisk);
}

// A tap by the user asks for the choice to be saved; code that calls SetToggle decides that for
// itself.
void ZandroDebugToggle::OnToggleSwitched() { SetToggle(!m_config.m_isOn, true); }

void ZandroDebugToggle::SetToggleText(const std::string& text) {
    if (eng::Text* t = m_toggleDesc.Get()) t->SetText(text);
}

void ZandroDebugToggle::UpdateToggleColor() {
    if (eng::UIImage* img = m_toggleImage.Get())
        img->SetColor(m_config.m_isOn ? m_config.m_toggleOnColor : m_config.m_toggleOffColor);
}

void ZandroDebugText::SetText(const std::string& text) {
    if (eng::Text* t = m_text.Get()) t->SetText(text);
}
// Under best fit the maximum size limits how large the text is drawn, so it is set together with
// the font size. Config below changes the font size only and leaves that maximum alone.
void ZandroDebugText::SetTextSize(int size) {
    if (eng::Text* t = m_text.Get()) {
        t->SetFontSize(size);
        t->SetResizeTextMaxSize(size);
    }
}
void ZandroDebugText::SetTextBold(const std::string& text) { SetText("<b>" + text + "</b>"); }
std::string ZandroDebugText::GetText() const {
    const eng::Text* t = m_text.Get();
    return t ? t->GetText() : std::string();
}
void ZandroDebugText::Config(const ZandroDebugMenu::DebugTextConfig& config) {
    SetText(config.m_textString);
    if (eng::Text* t = m_text.Get()) {
        t->SetColor(config.m_colour);
        t->SetFontSize(config.m_fontSize);
        t->SetAlignment(config.m_alignment);
    }
}

void ZandroDebugObjectText::SetText(const std::string& text) {
    if (eng::Text* t = m_objectDesc.Get()) t->SetText(text);
}
// The text sits on a child object, so this is the child's rectangle and not the widget's own. Null
// when the text is gone.
eng::RectTransform* ZandroDebugObjectText::GetTextTransform() const {
    const eng::Text* t = m_objectDesc.Get();
    return t ? t->GetGameObject()->GetComponent<eng::RectTransform>() : nullptr;
}
void ZandroDebugObjectText::Config(const ZandroDebugMenu::DebugTextObjectConfig& config) {
    SetText(config.m_textString);
    if (eng::Text* t = m_objectDesc.Get()) {
        t->SetColor(config.m_colour);
        t->SetFontSize(config.m_fontSize);
        t->SetAlignment(config.m_alignment);
    }
}

// May be called again to change the default text, content type or callback: OnEndEdit reads the
// callback from m_config at the time of the edit, so the one registered listener stays valid.
void ZandroDebugInputField::Config(const ZandroDebugMenu::DebugInputFieldConfig& config) {
    m_config = config;
    if (eng::InputField* f = m_inputField.Get()) {
        // The setter without notification keeps the default text from being treated as something
        // the user entered.
        f->SetTextWithoutNotify(config.m_defaultText);
        f->SetContentType(config.m_contentType);
        if (!m_hooked) {
            f->OnEndEdit().AddListener(eng::Bind(this, &ZandroDebugInputField::OnEndEdit));
            m_hooked = true;
        }
    }
    GetGameObject()->SetName(std::string("DebugInputField_") + Ui::NameFromLabel(config.m_defaultText));
}
void ZandroDebugInputField::OnEndEdit(const std::string& value) {
    if (m_config.m_onEndEdit) m_config.m_onEndEdit(value);
}
// A tap empties the field, so typing starts from nothing instead of being added to the default
// text. No change is notified for this.
void ZandroDebugInputField::OnPointerClick(eng::PointerEventData&) {
    if (eng::InputField* f = m_inputField.Get()) f->SetTextWithoutNotify("");
}
void ZandroDebugInputField::OnDestroy() {
    if (!m_hooked) return;
    if (eng::InputField* f = m_inputField.Get())
        f->OnEndEdit().RemoveListener(eng::Bind(this, &ZandroDebugInputField::OnEndEdit));
    m_hooked = false;
}

// The title and description are separate ZandroDebugText objects, reached through references
// because they are not children of this component's object. The title is wrapped in bold tags; the
// description is shown as given.
void ZandroDebugInfoWidget::Config(const ZandroDebugMenu::DebugInfoWidgetConfig& config, const std::string& title,
                                   const std::string& description) {
    m_config = config;
    if (ZandroDebugText* t = m_title.Get()) t->SetTextBold(title);
    if (ZandroDebugText* d = m_description.Get()) d->SetText(description);
    if (eng::InputField* f = m_inputField.Get()) {
        f->SetTextWithoutNotify(config.m_defaultText);
        f->SetContentType(config.m_contentType);
        if (!m_hooked) {
            f->OnEndEdit().AddListener(eng::Bind(this, &ZandroDebugInfoWidget::OnEndEdit));
            m_hooked = true;
        }
    }
}
void ZandroDebugInfoWidget::OnEndEdit(const std::string& value) {
    if (m_config.m_onEndEdit) m_config.m_onEndEdit(value);
}
void ZandroDebugInfoWidget::OnPointerClick(eng::PointerEventData&) {
    if (eng::InputField* f = m_inputField.Get()) f->SetTextWithoutNotify("");
}
void ZandroDebugInfoWidget::OnDestroy() {
    if (!m_hooked) return;
    if (eng::InputField* f = m_inputField.Get())
        f->OnEndEdit().RemoveListener(eng::Bind(this, &ZandroDebugInfoWidget::OnEndEdit));
    m_hooked = false;
}

void ZandroDebugPopUp::UpdateConfig(const ZandroDebugMenu::DebugPopUpConfig& config) {
    m_config = config;
    if (eng::Text* t = m_text.Get()) t->SetText(config.m_text);
}
// The order matters: the object is deactivated and marked for destruction first, so RefreshCanvas
// no longer counts it and can turn the canvas off at once if the menu is closed.
void ZandroDebugPopUp::OnPointerClick(eng::PointerEventData&) {
    GetGameObject()->SetActive(false);
    eng::Object::Destroy(GetGameObject());
    if (ZandroDebugMenu* m = ZandroDebugMenu::Instance()) m->RefreshCanvas();
}
std::string ZandroDebugPopUp::Text() const { return m_config.m_text; }

void ZandroDebugPopUpCreator::Start() { m_debugMenu = GetGameObject()->GetComponent<ZandroDebugMenu>(); }

// Unlike the page's version, this puts the pop-up directly under the menu's root, beside the
// panel, so it can show while the menu is closed. That is why RefreshCanvas is called. Returns
// null when there is no menu, and the caller has to expect that.
ZandroDebugPopUp* ZandroDebugPopUpCreator::CreatePopUp(const std::string& text) {
    ZandroDebugMenu* menu = m_debugMenu.Get();
    // m_debugMenu is filled in Start, so a call before that relies on the instance.
    if (!menu) menu = ZandroDebugMenu::Instance();
    if (!menu) return nullptr;
    ZandroDebugPopUp* p = DebugMenuCreatorTool::CreateDebugPopUp(menu->GetGameObject()->GetTransform());
    p->UpdateConfig({text});
    menu->RefreshCanvas();
    return p;
}

// ============================================================================ the builder

namespace {

eng::GameObject* Make(const char* name, eng::Transform* parent) { return eng::GameObject::Create(name, parent); }

// ax selects the side the button hangs from, 0 for left and 1 for right, and px is the offset from
// that side, negative for buttons on the right. imageOut is optional and receives the background
// image.
eng::Button* NavButton(eng::Transform* parent, const char* name, float w, float ax, float px, const char* label,
                       eng::UIImage** imageOut = nullptr) {
    eng::GameObject* go = Make(name, parent);
    AddRectTransform(go, w, 100, ax, 1, ax, 1, 0, 0, 0, px, -61);
    auto* img = go->AddComponent<eng::UIImage>();
    Rounded(img);
    auto* b = go->AddComponent<eng::Button>();
    b->SetTargetGraphic(img);
    CreateFillParentText(go->GetTransform(), "Text", label, LABEL_GREY, 100, true, FONT);
    if (imageOut) *imageOut = img;
    return b;
}

}  // namespace

// Safe to call repeatedly: an existing menu is returned as it is. The new menu is empty and not
// ready; it still needs its pages and then AllPagesAdded.
ZandroDebugMenu* DebugMenuCreatorTool::CreateDebugMenu() {
    if (ZandroDebugMenu* existing = ZandroDebugMenu::Instance()) return existing;
    if (!eng::EventSystem::Current()) {
        // The scene's own takes over once one loads.
        eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    }
    // 1. the root
    eng::GameObject* root = Ui::CreateRootCanvas("DebugMenu", 20000);
    auto* menu = root->AddComponent<ZandroDebugMenu>();
    root->AddComponent<DebugPageCreator>();
    root->AddComponent<ZandroDebugPopUpCreator>();
    eng::Transform* rt = root->GetTransform();

    // 2. the panel
    eng::GameObject* background = Make("Background", rt);
    AddRectTransform(background);
    background->AddComponent<eng::UIImage>()->SetColor(Rgba(158, 221, 186));
    eng::GameObject* container = Make("MenuContainer", background->GetTransform());
    AddRectTransform(container, 0, -280, 0, 0, 1, 1, 0, 0, 0, 0, 60);
    eng::Transform* ct = container->GetTransform();
    eng::GameObject* pages = Make("PagesContainer", ct);
    AddRectTransform(pages, 0, -120, 0, 0, 1, 1, 0, 0, 0, 0, -60);
    NavButton(ct, "PreviousPage", 100, 0, 195, "<")->OnClick().AddListener(
        eng::Bind(menu, &ZandroDebugMenu::OnPrevPagePressed));
    NavButton(ct, "NextPage", 100, 1, -252, ">")->OnClick().AddListener(
        eng::Bind(menu, &ZandroDebugMenu::OnNextPagePressed));
    NavButton(ct, "BackToHomePage", 150, 1, -102, "H")->OnClick().AddListener(
        eng::Bind(menu, &ZandroDebugMenu::OnHomePagePressed));
    eng::GameObject* fps = Make(ZandroDebugPage::FPSObject, ct);
    AddRectTransform(fps, 475, 100, 0.5f, 1, 0.5f, 1, 0, 0, 0, 0, -61);
    eng::Text* fpsText = AddTextComponent(fps, "FPS: 60", eng::Color::white(), 100, false, FONT);

    // The corner button is a small canvas of its own: while the menu is closed the menu's canvas is
    // off, so the UI's layout, drawing and touch tests never walk its pages (hundreds of objects).
    eng::GameObject* buttonRoot = Ui::CreateRootCanvas("DebugMenuButton", 20001);
    // The button is a root object of its own, so the call in the menu's Awake does not cover it.
    // Without this line the next scene load would remove the button while the menu stayed.
    eng::Object::DontDestroyOnLoad(buttonRoot);
    eng::GameObject* menuButton = Make("MenuButton", buttonRoot->GetTransform());
    AddRectTransform(menuButton, 100, 100, 0, 1, 0, 1, 0, 0, 0, 61, -163);
    auto* menuImage = menuButton->AddComponent<eng::UIImage>();
    menuImage->SetColor(eng::Color(1, 1, 1, 0.85f));
    Rounded(menuImage);
    auto* mb = menuButton->AddComponent<eng::Button>();
    // With no transition the button does not tint its image, which keeps the slightly transparent
    // white set above.
    mb->SetTransition(eng::Selectable::Transition::None);
    mb->OnClick().AddListener(eng::Bind(menu, &ZandroDebugMenu::OnTogglePressed));
    eng::Text* menuText = CreateFillParentText(menuButton->GetTransform(), "DebugText", "-", LABEL_GREY, 100, true, FONT);

    // 3.
    menu->Initialize(background, pages->GetTransform(), menuImage, menuText, fpsText);
    return menu;
}

// Builds the bare object tree of a page without a page component. The names TITLE_NAME and "Grid"
// are what SetTitle and Config later search for, so they have to change together.
eng::GameObject* DebugMenuCreatorTool::CreateDebugPage(eng::Transform* parent) {
    eng::GameObject* page = eng::GameObject::Create("ZandroDebugPage", parent);
    AddRectTransform(page);
    eng::Transform* pt = page->GetTransform();
    eng::GameObject* title = Make(ZandroDebugPage::TITLE_NAME, pt);
    AddRectTransform(title, 1200, 177, 0.5f, 1, 0.5f, 1, 0, 0, 0, 0, -250);
    AddTextComponent(title, "Title", eng::Color::black(), 100, true, FONT);
    eng::GameObject* version = Make("VersionObject", pt);
    AddRectTransform(version, 635, 177, 0.5f, 1, 0.5f, 1, 0, 0, 0, 0, -100);
    AddTextComponent(version, "Version : " + eng::Application::Version(), eng::Color::black(), 60, true, FONT);
    eng::GameObject* scroll = Make("Scroll", pt);
    AddRectTransform(scroll, -32.9f, -318, 0, 0, 1, 1, 0, 0, 0, -13.6f, -340, 1, 1);
    // Alpha 0 makes the image invisible; it is there to give the scroll area a graphic without
    // covering the panel's colour.
    scroll->AddComponent<eng::UIImage>()->SetColor(eng::Color(1, 1, 1, 0));
    scroll->AddComponent<eng::RectMask2D>();
    auto* sr = scroll->AddComponent<eng::ScrollRect>();
    sr->SetHorizontal(false);
    sr->SetVertical(true);
    sr->SetMovementType(eng::ScrollRect::MovementType::Elastic);
    sr->SetScrollSensitivity(20);
    eng::GameObject* grid = Make("Grid", scroll->GetTransform());
    auto* gridRt = AddRectTransform(grid, 0, -1619.2f, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1);
    // The grid grows downwards from the top of the scroll area.
    gridRt->SetAnchors({0, 1}, {1, 1});
    // With no extra size the grid is exactly as wide as its parent. The height comes from the
    // fitter below: five cells of 90 with a spacing of 10 give 5 * 90 + 4 * 10 = 490, and that is
    // the length the scroll view can move through.
    gridRt->SetSizeDelta({0, 0});
    auto* g = grid->AddComponent<eng::GridLayoutGroup>();
    g->SetChildAlignment(eng::TextAnchor::UpperCenter);
    g->SetCellSize({800, 90});
    g->SetSpacing({0, 10});
    g->SetConstraint(eng::GridConstraint::FixedColumnCount);
    g->SetConstraintCount(1);
    auto* fitter = grid->AddComponent<eng::ContentSizeFitter>();
    fitter->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
    sr->SetContent(gridRt);
    return page;
}

ZandroDebugText* DebugMenuCreatorTool::CreateDebugText(eng::Transform* parent) {
    eng::GameObject* go = Make("DebugText", parent);
    AddRectTransform(go);
    auto* w = go->AddComponent<ZandroDebugText>();
    w->m_text = AddTextComponent(go, "New Text", eng::Color::black(), 60, true, FONT);
    return w;
}

ZandroDebugObjectText* DebugMenuCreatorTool::CreateDebugObjectText(eng::Transform* parent) {
    eng::GameObject* go = Make("DebugTextObject", parent);
    AddRectTransform(go, 837.3f, 264.8f, 0, 1, 0, 1);
    auto* w = go->AddComponent<ZandroDebugObjectText>();
    w->m_objectDesc = CreateFillParentText(go->GetTransform(), "Text", "Description", eng::Color::black(), 60, true, FONT);
    return w;
}

// Adds the parts to go and returns them through the three references, which are all set on return.
// The image becomes the button's target graphic, so the button's state colours act on it.
void DebugMenuCreatorTool::ButtonParts(eng::GameObject* go, eng::Text*& label, eng::Button*& button,
                                       eng::UIImage*& image) {
    AddRectTransform(go);
    label = CreateFillParentText(go->GetTransform(), "ButtonText", "Description", eng::Color::black(), 60, true, FONT);
    image = go->AddComponent<eng::UIImage>();
    Rounded(image);
    button = go->AddComponent<eng::Button>();
    button->SetTargetGraphic(image);
}

ZandroDebugButton* DebugMenuCreatorTool::CreateDebugButton(eng::Transform* parent) {
    eng::GameObject* go = Make("DebugButton", parent);
    eng::Text* label = nullptr;
    eng::Button* button = nullptr;
    eng::UIImage* image = nullptr;
    ButtonParts(go, label, button, image);
    auto* w = go->AddComponent<ZandroDebugButton>();
    w->Initialize(label, button, image);
    return w;
}

ZandroDebugToggle* DebugMenuCreatorTool::CreateDebugToggle(eng::Transform* parent) {
    eng::GameObject* go = Make("DebugToggle", parent);
    AddRectTransform(go);
    eng::Text* label = CreateFillParentText(go->GetTransform(), "ToggleText", "Description", eng::Color::black(), 45,
                                            true, FONT);
    auto* image = go->AddComponent<eng::UIImage>();
    Rounded(image);
    auto* button = go->AddComponent<eng::Button>();
    button->SetTargetGraphic(image);
    auto* w = go->AddComponent<ZandroDebugToggle>();
    w->Initialize(label, button, image);
    return w;
}

namespace {

// Shared by the plain input field and the info widget. A textSize of 0 leaves the typed text sized
// by the text helper; a positive value fixes it and turns best fit off. The info widget passes 40
// and 50, so typed text is drawn at 50 while the placeholder keeps the limit of 40.
eng::InputField* FieldParts(eng::GameObject* go, int maxSize, int textSize) {
    eng::Text* text = CreateFillParentText(go->GetTransform(), "InputFieldText", "", LABEL_GREY, maxSize, true, FONT);
    eng::Text* placeholder =
        CreateFillParentText(go->GetTransform(), "PlaceholderText", "", Rgba(50, 50, 50, 128), maxSize, true, FONT);
    placeholder->SetFontStyle(eng::FontStyle::Italic);
    if (textSize > 0) {
        text->SetFontSize(textSize);
        text->SetResizeTextForBestFit(false);
    }
    auto* image = go->AddComponent<eng::UIImage>();
    Rounded(image);
    auto* field = go->AddComponent<eng::InputField>();
    field->SetTargetGraphic(image);
    // The field edits the first text and shows the second as its placeholder; both are children of
    // go, on top of each other.
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    field->SetSelectionColor(Rgba(168, 206, 255, 192));
    return field;
}

}  // namespace

ZandroDebugInputField* DebugMenuCreatorTool::CreateDebugInputField(eng::Transform* parent) {
    eng::GameObject* go = Make("DebugInputField", parent);
    AddRectTransform(go);
    eng::InputField* field = FieldParts(go, 60, 0);
    auto* w = go->AddComponent<ZandroDebugInputField>();
    w->m_inputField = field;
    return w;
}

ZandroDebugPopUp* DebugMenuCreatorTool::CreateDebugPopUp(eng::Transform* parent) {
    eng::GameObject* go = Make("DebugNotificationPopUp", parent);
    auto* rt = AddRectTransform(go);
    go->GetTransform()->SetLocalScale({1, 1, 1});
    // Puts the top edge 2000 units below the top anchor, so the notice covers only the lower part
    // of its parent.
    rt->SetOffsetMax({0, -2000});
    auto* image = go->AddComponent<eng::UIImage>();
    image->SetColor(Rgba(255, 255, 255, 235));
    auto* w = go->AddComponent<ZandroDebugPopUp>();
    w->m_image = image;
    w->m_text = CreateFillParentText(go->GetTransform(), "PopUpText", "", eng::Color::black(), 100, true, FONT);
    return w;
}

// Lays out two columns, texts on the left and the input field on the right. Two cells of 380 with
// a spacing of 100 take 860 units across.
ZandroDebugInfoWidget* DebugMenuCreatorTool::CreateDebugInfoWidget(eng::Transform* parent, const std::string& title,
                                                                   const std::string& description) {
    eng::GameObject* go = Make("DebugInfoWidget", parent);
    AddRectTransform(go);
    auto* grid = go->AddComponent<eng::GridLayoutGroup>();
    grid->SetCellSize({380, 200});
    grid->SetSpacing({100, 10});
    grid->SetStartCorner(eng::GridCorner::UpperLeft);
    grid->SetChildAlignment(eng::TextAnchor::MiddleCenter);
    grid->SetConstraint(eng::GridConstraint::FixedColumnCount);
    grid->SetConstraintCount(2);
    go->AddComponent<eng::ContentSizeFitter>()->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);

    eng::GameObject* section = Make("Text Section", go->GetTransform());
    AddRectTransform(section);
    auto* sgrid = section->AddComponent<eng::GridLayoutGroup>();
    sgrid->SetCellSize({380, 100});
    sgrid->SetSpacing({50, 10});
    sgrid->SetStartCorner(eng::GridCorner::UpperRight);
    sgrid->SetStartAxis(eng::GridAxis::Vertical);
    sgrid->SetChildAlignment(eng::TextAnchor::MiddleRight);
    sgrid->SetConstraint(eng::GridConstraint::FixedRowCount);
    sgrid->SetConstraintCount(2);
    section->AddComponent<eng::ContentSizeFitter>()->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
    ZandroDebugText* t = CreateDebugText(section->GetTransform());
    t->SetTextSize(50);
    t->SetTextBold(title);
    ZandroDebugText* d = CreateDebugText(section->GetTransform());
    d->SetTextSize(50);
    d->SetText(description);

    eng::GameObject* fieldGo = Make("InputField Section", go->GetTransform());
    AddRectTransform(fieldGo);
    eng::InputField* field = FieldParts(fieldGo, 40, 50);
    // The component sits on the input section and not on the outer object, so its clicks are those
    // on the field. The returned widget's GetGameObject() is therefore that section; hiding it
    // would leave the title and description visible.
    auto* w = fieldGo->AddComponent<ZandroDebugInfoWidget>();
    w->m_inputField = field;
    w->m_title = t;
    w->m_description = d;
    return w;
}

// ============================================================================ shell pages

void DebugMenuHomePage::Config(const std::string& title) {
    // The base version comes first because it finds m_grid and builds the widgets; the values
    // below then replace the single-column layout from CreateDebugPage.
    ZandroDebugPage::Config(title);
    if (auto* g = m_grid.Get()) {
        g->SetCellSize({500, 200});
        g->SetConstraint(eng::GridConstraint::FixedColumnCount);
        g->SetConstraintCount(2);
        g->SetSpacing({50, 50});
    }
    // Config has to run before FinishPages sends the page list, or the home page would miss it.
    // The flag prevents a second subscription, which would create each button twice.
    if (!m_listening) {
        ZandroDebugMenu::InitHomePageBtnsEvent += eng::Bind(this, &DebugMenuHomePage::InitPageBtns);
        m_listening = true;
    }
}

void DebugMenuHomePage::OnDestroy() {
    if (!m_listening) return;
    // The event is static and outlives the page, so a listener left behind would later be called
    // on a destroyed object.
    ZandroDebugMenu::InitHomePageBtnsEvent -= eng::Bind(this, &DebugMenuHomePage::InitPageBtns);
    m_listening = false;
}

void DebugMenuHomePage::InitPageBtns(const std::vector<ZandroDebugPage*>& pages, ZandroDebugMenu* menu) {
    m_menu = menu;
    // Starts at 1 because index 0 is the home page itself. For the pages Home, Core and Debug it
    // makes two buttons, Core with 1 and Debug with 2. An empty list or one with a single page
    // gives no buttons.
    for (size_t i = 1; i < pages.size(); ++i) {
        ZandroDebugMenu::DebugButtonConfigWithParam<int> c;
        c.m_buttonDesc = pages[i]->Title();
        c.m_buttonColour = eng::Color::white();
        c.m_textColour = eng::Color::black();
        c.m_param = static_cast<int>(i);
        c.m_paramCallback = [this](int index) { OnButtonPressed(index); };
        CreateButtonWithParam<int>(c);
    }
}

// SwitchToPage adds its argument to the current index. These buttons are visible only while the
// home page at index 0 is showing, so the sum is the stored page index.
void DebugMenuHomePage::OnButtonPressed(int index) {
    if (ZandroDebugMenu* m = m_menu.Get()) m->SwitchToPage(index);
}

void DebugMenuDebugPage::Config(const std::string& title) {
    ZandroDebugPage::Config(title);
    if (auto* g = m_grid.Get()) {
        g->SetCellSize({550, 250});
        g->SetConstraint(eng::GridConstraint::FixedColumnCount);
        g->SetConstraintCount(2);
        g->SetSpacing({50, 50});
    }
}

namespace {
// Does nothing when the scene has no main camera.
void SetCameraBackground(eng::Color c) {
    if (eng::Camera* cam = eng::Camera::Main()) cam->SetBackgroundColor(c);
}
}  // namespace

// Takes a colour in HTML notation. Text that does not parse returns false and leaves the camera's
// background as it was.
bool DebugMenuDebugPage::SetCameraColour(const std::string& text) {
    std::optional<eng::Color> c = eng::Color::ParseHtml(text);
    if (!c) return false;
    SetCameraBackground(*c);
    return true;
}

void DebugMenuDebugPage::AddFunctionButtonsToList() {
    m_debugButtons.push_back({"Camera Back Red", [] { SetCameraBackground(eng::Color::red()); }, eng::Color::black(),
                              eng::Color::red()});
    m_debugButtons.push_back({"Camera Back Green", [] { SetCameraBackground(eng::Color::green()); },
                              eng::Color::black(), eng::Color::green()});
    m_debugButtons.push_back({"Camera Back Blue", [] { SetCameraBackground(eng::Color::blue()); }, eng::Color::black(),
                              eng::Color::blue()});
    m_debugButtons.push_back({"Force Crash",
                              [] {
                                  // Logged before the abort, so the log shows that the crash was
                                  // deliberate.
                                  eng::Log::Exception("This is a test crash, ignore.");
                                  // Ends the process on the spot, without running destructors or
                                  // exit handlers.
                                  std::abort();
                              },
                              eng::Color::red(), eng::Color::black()});
}

void DebugMenuDebugPage::AddFunctionTogglesToList() {
    m_debugToggles.push_back({"Collect FPS Data",
                              [](const std::string&, bool on, bool) {
                                  if (on) Performance::PerformanceEvents::SendStartPerformanceDataCollectionEvent("Game Name");
                                  else Performance::PerformanceEvents::SendStopPerformanceDataCollectionEvent();
                              },
                              eng::Color::green(), eng::Color::red(), eng::Color::black(), false});
    // The search includes inactive objects, so a hidden overlay is found too. Its state is read
    // once, while the page is being set up, to give the toggle the right starting colour; with no
    // overlay the toggle starts off.
    const Performance::InGameFPS* overlay = eng::GameObject::FindObjectOfType<Performance::InGameFPS>(true);
    m_debugToggles.push_back({"In Game FPS",
                              [](const std::string&, bool on, bool) {
                                  Performance::PerformanceEvents::SendActivateFPSEvent(on);
                              },
                              eng::Color::green(), eng::Color::red(), eng::Color::black(),
                              overlay && overlay->Shown()});
}

void DebugMenuDebugPage::AddInputFieldsToList() {
    // The callback ignores the result of SetCameraColour, so an entry that cannot be parsed simply
    // has no effect.
    m_inputFields.push_back({"Camera Custom Colour", ContentType::Standard,
                             [](const std::string& text) { SetCameraColour(text); }});
}

}  // namespace ZDDebug::DebugMenu
