/*
 * Builds the pages of the debug menu and the actions behind their widgets, from saved-data tables
 * to cameras, graphics settings and cheats. DebugPageCreator::Start adds the built-in pages in
 * order, and small creator components add the camera and project pages on their own. A page fills
 * its grid through the Add...ToList hooks, either by pushing records into the base page's lists or
 * by creating widgets directly when their order matters or a reference is kept. Taps run the
 * stored lambdas, which change engine or game state and then relabel the widgets, while OnShown
 * and Update re-read values that change elsewhere. Game services are looked up at the moment of
 * use and may be absent, so actions check for them first.
 */
#include "game/debug/DebugPages.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Screen.h"
#include "engine/base/Time.h"
#include "engine/content/TextAsset.h"
#include "engine/content/Resources.h"
#include "engine/input/DeviceHaptics.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuContext.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderChunks.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/flow/GameManager.h"
#include "game/core/levels/LevelOrderManager.h"
#include "game/core/savedata/SaveDataManager.h"
#include "game/debug/ConsoleDebugPage.h"
#include "game/debug/DebugUi.h"
#include "game/debug/UnitTestRunner.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopUpgradeComponent.h"
#include "game/economy/SimpleBank.h"

namespace ZDDebug::DebugMenu {

using Ui::Rgba;

namespace {

constexpr int FONT = ZandroDebugMenu::m_overallFontSize;
// Serves both as the project page's title and as the key with which RunInGameTests finds that page
// again, so the two uses must stay the same string.
const char* PRODUCT_NAME = "Town Crunch";

// The values follow the declaration order of DebugButtonConfig: label, callback, button colour,
// text colour, alignment. Reordering that struct's fields means changing this list too.
ZandroDebugMenu::DebugButtonConfig WhiteButton(const std::string& label, std::function<void()> cb) {
    return {label, std::move(cb), eng::Color::white(), eng::Color::black(), eng::TextAnchor::MiddleCenter};
}

ZandroDebugMenu::DebugTextConfig BlackText(const std::string& text) {
    return {text, eng::Color::black(), FONT, eng::TextAnchor::MiddleCenter};
}

}  // namespace

// ============================================================================ table pages

void HashtableDebugButtonBehaviour::Hide() {
    // Closes the whole subtree. A child that is itself a table row carries its own behaviour and
    // is closed in turn, so reopening this row later shows its direct children alone and not
    // whatever was open deeper down. References to rows already destroyed come back null and are
    // passed over.
    for (auto& r : m_objects) {
        if (eng::GameObject* go = r.Get()) {
            go->SetActive(false);
            if (auto* b = go->GetComponent<HashtableDebugButtonBehaviour>()) b->Hide();
        }
    }
    m_active = false;
}

void HashtableDebugButtonBehaviour::Toggle() {
    if (m_active) {
        Hide();
        return;
    }
    // Opening shows one level. Deeper rows stay hidden until their own parent row is tapped.
    for (auto& r : m_objects)
        if (eng::GameObject* go = r.Get()) go->SetActive(true);
    m_active = true;
}

// This hook adds no text; it prepares the grid for the table. The cell height changes here while
// the width is left as it is, and FitCellWidth sets the width afterwards.
void HashtableDebugPageBase::AddTextStringsToList() {
    if (auto* g = m_grid.Get()) {
        g->SetCellSize({g->CellSize().x, CEL_SIZE});
        g->SetStartCorner(eng::GridCorner::UpperLeft);
        g->SetChildAlignment(eng::TextAnchor::UpperLeft);
    }
    m_buttonsDictionary.clear();
    StartTask(FitCellWidth());
}

eng::FrameTask HashtableDebugPageBase::FitCellWidth() {
    // The wait puts off the measuring to a later step of the task, so the width is not read while
    // the page is still being set up.
    co_await eng::WaitSeconds(0.0f);
    // The rows fill the scroll area (a little narrower than the page, for its scroll bar).
    if (eng::ScrollRect* scroll = m_scrollView.Get()) {
        if (auto* rt = scroll->GetGameObject()->GetComponent<eng::RectTransform>()) SetGridXPosition(rt->GetRect().width);
    } else {
        // Without a scroll view there is nothing to measure, so the base page's own width rule is
        // used.
        SetAutomaticallyGridXSize();
    }
}

// The first display happens here and not in Config. The extra elements and the Refresh button are
// created before the table, so they stand ahead of the rows in the grid. The m_started flag lets a
// second call do nothing, which keeps the button from being added twice.
void HashtableDebugPageBase::Start() {
    if (m_started) return;
    m_started = true;
    AddExtraUIElements();
    if (GetDisplayRefreshButton()) {
        ZandroDebugMenu::DebugButtonConfig c{"Refresh", [this] { DisplayHashtable(); }, Rgba(0, 193, 221),
                                             eng::Color::black()};
        CreateButton(c);
    }
    DisplayHashtable();
}

void HashtableDebugPageBase::OnShown() {
    // A page may be shown before its Start has run. In that case nothing is drawn here, and Start
    // makes the first table itself.
    if (m_started) DisplayHashtable();
}

// Rebuilds the table from scratch: old rows go, GetHashtable supplies fresh data, and a button is
// made for each top-level dictionary with its contents hidden below it. Rows that were open are
// closed again after a rebuild, since the new behaviours start inactive.
void HashtableDebugPageBase::DisplayHashtable() {
    eng::Transform* grid = GridTransform();
    // Walking from the last child down keeps the remaining indices valid even if a child leaves
    // the grid during the loop.
    for (int i = grid->ChildCount() - 1; i >= 0; --i) {
        eng::GameObject* child = grid->GetChild(i)->GetGameObject();
        const std::string& n = child->Name();
        // Buttons and toggles that still carry their creation name are fixed controls such as
        // Refresh and survive the rebuild. Table rows are renamed after creation, which is what
        // marks them for removal here.
        if (n.rfind("DebugButton", 0) == 0 || n.rfind("DebugToggle", 0) == 0) continue;
        // The row is hidden at once because its destruction can still be pending afterwards;
        // TopRows skips such rows for the same reason.
        child->SetActive(false);
        eng::Object::Destroy(child);
    }
    m_buttonsDictionary.clear();
    // The entries below point into this local table, so it has to stay alive and unchanged until
    // the last row is built.
    JsonValue table = GetHashtable();
    if (!table.IsDictionary()) return;
    std::vector<std::pair<std::string, const JsonValue*>> entries;
    // A top-level value that is not a dictionary gets no row. Data meant to be seen must be
    // wrapped in a dictionary by GetHashtable.
    for (const auto& [k, v] : table.AsDictionary())
        if (v.IsDictionary()) entries.emplace_back(k, &v);
    // Without sorting, the rows keep the table's own order. The stable sort leaves entries with
    // equal keys in that order too.
    if (SortHashtable())
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : entries) {
        // The callback is null at first because it needs the behaviour component, which can be
        // attached only once the button's object exists. It is written into the button's record
        // further down.
        ZandroDebugMenu::DebugButtonConfig c{" " + key, nullptr, GetParentButtonColor(), eng::Color::black(),
                                             eng::TextAnchor::MiddleLeft};
        ZandroDebugButton* b = CreateButton(c);
        eng::GameObject* go = b->GetGameObject();
        go->SetName(key);
        auto* behaviour = go->AddComponent<HashtableDebugButtonBehaviour>();
        behaviour->m_isTopObject = true;
        behaviour->m_active = false;
        behaviour->m_parentColour = GetParentButtonColor();
        behaviour->m_childColour = GetChildButtonColor();
        const std::string rowKey = key;  // a structured binding cannot be captured (C++17 rules of clang 14)
        // The behaviour sits on the same object as the button that holds this callback, so the raw
        // pointer is not used after the row is gone. The row opens or closes first, and then the
        // derived page gets its turn with the key.
        b->m_config.m_callBack = [behaviour, this, rowKey] {
            behaviour->Toggle();
            CustomHashtableButtonClicked(rowKey);
        };
        // If two entries share a key, both get a row, but the later one is what PressRow finds.
        m_buttonsDictionary[key] = go;
        AddNested(key, *value, 1, behaviour, behaviour);
    }
}

// Adds the contents of one dictionary beneath its row, depth first, so a row's descendants follow
// it directly in the flat grid. Rows are collected in parent->m_objects, which is the list that
// Toggle and Hide work on. The topKey goes into the row names, and level sets both the indent and
// the shade.
void HashtableDebugPageBase::AddNested(const std::string& topKey, const JsonValue& table, int level,
                                       HashtableDebugButtonBehaviour* top, HashtableDebugButtonBehaviour* parent) {
    const std::string indent(static_cast<size_t>(level), '\t');
    // Deeper rows get darker down to a floor: level 1 keeps 0.85 of the child colour, level 2
    // keeps 0.70, level 4 keeps 0.40, and from level 5 on, where the formula gives 0.25 or less,
    // 0.35 is used. Alpha is not scaled.
    const float tint = std::max(0.35f, 1.0f - 0.15f * static_cast<float>(level));
    eng::Color child = GetChildButtonColor();
    child = {child.r * tint, child.g * tint, child.b * tint, child.a};
    for (const auto& [key, value] : table.AsDictionary()) {
        eng::GameObject* row = nullptr;
        if (value.IsDictionary()) {
            ZandroDebugMenu::DebugButtonConfig c{indent + " " + key, nullptr, child, eng::Color::black(),
                                                 eng::TextAnchor::MiddleLeft};
            ZandroDebugButton* b = CreateButton(c);
            row = b->GetGameObject();
            row->SetName(topKey + "_" + key);
            auto* behaviour = row->AddComponent<HashtableDebugButtonBehaviour>();
            behaviour->m_level = level;
            behaviour->m_topObject = top->GetGameObject();
            b->m_config.m_callBack = [behaviour] { behaviour->Toggle(); };
            // The recursion comes before this row is added to its parent, but the nested rows are
            // listed in this row's own behaviour, so the parent's list holds direct children only.
            AddNested(topKey, value, level + 1, top, behaviour);
        } else {
            // Strings are shown without quotes. Numbers, booleans and lists go through Serialize,
            // so a list takes a single row and cannot be opened.
            std::string text = value.IsString() ? value.AsString() : value.Serialize();
            // A text of 201 characters or more keeps its first 197 plus three dots, which makes
            // 200; one of exactly 200 stays whole.
            if (text.size() > 200) text = text.substr(0, 197) + "...";
            ZandroDebugText* t = CreateTextStrings(
                {indent + "<b>" + key + "</b> : " + text, eng::Color::black(), 40, eng::TextAnchor::MiddleLeft});
            row = t->GetGameObject();
            row->SetName("Row_" + topKey + "_" + key);
        }
        // A row starts hidden, matching the parent's inactive state. If it were visible, the first
        // tap on the parent would appear to do nothing.
        row->SetActive(false);
        parent->m_objects.push_back(row);
    }
}

// Lists the names of the top-level rows in grid order, which is also the order on screen. Rows
// replaced by a rebuild in the same frame may still be children of the grid, hence the check for
// pending destruction.
std::vector<std::string> HashtableDebugPageBase::TopRows() const {
    std::vector<std::string> out;
    eng::Transform* grid = GridTransform();
    for (int i = 0; i < grid->ChildCount(); ++i) {
        eng::GameObject* go = grid->GetChild(i)->GetGameObject();
        if (go->IsDestroyPending()) continue;
        auto* b = go->GetComponent<HashtableDebugButtonBehaviour>();
        if (b && b->m_isTopObject) out.push_back(go->Name());
    }
    return out;
}

// Runs the row's button from code, including the open or close step and the page's custom handler.
// False means that the key is unknown or its row has been destroyed; nested rows are not in the
// dictionary and cannot be pressed this way.
bool HashtableDebugPageBase::PressRow(const std::string& key) {
    auto it = m_buttonsDictionary.find(key);
    if (it == m_buttonsDictionary.end() || !it->second) return false;
    if (auto* b = it->second->GetComponent<ZandroDebugButton>()) b->OnButtonClicked();
    return true;
}

// The flag keeps a repeated Config from subscribing twice, which would record each event twice. It
// is set only when a service was there to subscribe to, so a later Config can still do it.
void MeridiaDebugPage::Config(const std::string& title) {
    if (!m_listening) {
        if (ZDCore::AnalyticsService* a = ZDCore::Umbrella::Analytics()) {
            a->EventSent += eng::Bind(this, &MeridiaDebugPage::OnEventSent);
            m_listening = true;
        }
    }
    HashtableDebugPageBase::Config(title);
}

void MeridiaDebugPage::OnDestroy() {
    // The service is looked up again because it may already be gone at this point, and then there
    // is nothing to unsubscribe from.
    if (m_listening)
        if (ZDCore::AnalyticsService* a = ZDCore::Umbrella::Analytics())
            a->EventSent -= eng::Bind(this, &MeridiaDebugPage::OnEventSent);
    m_listening = false;
}

// Turns one sent event into a dictionary with its name, its time and its parameters as plain
// entries side by side. Parameters that do not parse as a JSON object are left out, and the event
// is still recorded with the other two.
void MeridiaDebugPage::OnEventSent(const std::string& name, const std::string& paramsJson) {
    JsonValue event = JsonValue::MakeDictionary();
    event.Set(EVENT_INFO_TYPE, JsonValue(name));
    // The clock gives whole seconds. They are stored as milliseconds, and EventKey divides by 1000
    // again.
    event.Set(EVENT_INFO_SUBMITTED,
              JsonValue(static_cast<int64_t>(std::time(nullptr)) * 1000));
    if (std::optional<JsonValue> params = JsonValue::Parse(paramsJson); params && params->IsDictionary())
        for (const auto& [k, v] : params->AsDictionary()) event.Set(k, v);
    m_MeridiaAnalytics.push_back(std::move(event));
    // A hidden page only collects. The table is rebuilt for it when OnShown runs, which spares the
    // cost of building rows nobody sees.
    if (GetGameObject()->ActiveInHierarchy()) DisplayHashtable();
}

// Builds the row title from the event's number, its UTC time and its name. For index 7 and a
// stored time of 90061000 ms, the division gives 90061 s, one day, one hour, one minute and one
// second after the epoch, so the title reads "0007 ~ 1970-01-02 01:01:01 ~ name". A missing time
// counts as 0 and a missing name as empty.
std::string MeridiaDebugPage::EventKey(int index, const JsonValue& event) {
    const JsonValue* at = event.Find(EVENT_INFO_SUBMITTED);
    const std::time_t seconds = at ? static_cast<std::time_t>(at->AsLong() / 1000) : 0;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    const JsonValue* type = event.Find(EVENT_INFO_TYPE);
    return eng::Format::ZeroPad(index, 4) + " ~ " + when + " ~ " + (type && type->IsString() ? type->AsString() : "");
}

// Events are numbered from 1 in the order they arrived. The number at the front keeps the keys
// distinct even when the same event is sent twice within a second.
JsonValue MeridiaDebugPage::GetHashtable() {
    JsonValue table = JsonValue::MakeDictionary();
    for (size_t i = 0; i < m_MeridiaAnalytics.size(); ++i)
        table.AsDictionary().emplace_back(EventKey(static_cast<int>(i + 1), m_MeridiaAnalytics[i]), m_MeridiaAnalytics[i]);
    return table;
}

JsonValue SavedDataDebugPage::GetHashtable() {
    JsonValue table = JsonValue::MakeDictionary();
    if (ZDCore::SaveData::SaveDataManager* store = ZDCore::Umbrella::Store()) {
        for (const auto& bucket : store->Buckets()) {
            JsonValue data = bucket->Data();
            // DisplayHashtable skips top-level values that are not dictionaries, so a bucket
            // without one is given an empty dictionary to keep it in the table.
            if (!data.IsDictionary()) data = JsonValue::MakeDictionary();
            // Without this entry an empty bucket's row would open to nothing and look broken.
            if (data.AsDictionary().empty()) data.Set("(empty)", JsonValue(std::string("no values saved yet")));
            table.Set(bucket->GetBucketKey(), std::move(data));
        }
    }
    // The keys written straight into the preference store (cash, the console switch, ...).
    JsonValue prefs = JsonValue::MakeDictionary();
    std::vector<std::string> keys = eng::PreferenceStore::Keys();
    std::sort(keys.begin(), keys.end());
    for (const std::string& k : keys) {
        // Buckets have a storage key in the same preference store. Those keys are skipped because
        // their contents are already listed above as buckets.
        bool isBucket = false;
        if (ZDCore::SaveData::SaveDataManager* store = ZDCore::Umbrella::Store())
            isBucket = store->GetBucketByStorageKey(k) != nullptr;
        if (isBucket) continue;
        // The store is asked for text with a default that no ordinary value would equal. If the
        // default comes back, the key holds no text and is read as an integer instead; an empty
        // string that was really saved is still shown as text.
        const std::string s = eng::PreferenceStore::GetString(k, "\x01");
        if (s != "\x01") prefs.Set(k, JsonValue(s));
        else prefs.Set(k, JsonValue(static_cast<int32_t>(eng::PreferenceStore::GetInt(k, 0))));
    }
    table.Set("Preference store", std::move(prefs));
    return table;
}

// ============================================================================ debugger settings

std::string DebuggerSetting::SystemName() const {
    const char* n = eng::EnumTraits<SharedSystems::Systems>::Info().NameOf(static_cast<int64_t>(m_debugSystem));
    return n ? n : "";
}

// Reads the settings asset once and remembers the outcome, failure included, so a missing or
// malformed asset is not loaded or warned about again. The returned pointer refers to static
// storage and stays valid for the rest of the run; null means there are no settings.
const DebuggerSettingsScriptable* DebuggerSettingsScriptable::Load() {
    static std::optional<DebuggerSettingsScriptable> cached;
    static bool loaded = false;
    if (loaded) return cached ? &*cached : nullptr;
    loaded = true;
    eng::TextAsset* asset = eng::Resources::Load<eng::TextAsset>(RESOURCE_PATH);
    if (!asset) return nullptr;
    std::optional<JsonValue> json = JsonValue::Parse(asset->Text());
    if (!json || !json->IsDictionary()) {
        eng::Log::Warning(std::string("the debugger settings asset ") + RESOURCE_PATH + " is not a JSON object");
        return nullptr;
    }
    DebuggerSettingsScriptable s;
    if (const JsonValue* c = json->Find("m_debugConsoleEnabled")) s.m_debugConsoleEnabled = c->AsBool();
    if (const JsonValue* list = json->Find("m_debuggerSettings"); list && list->IsList()) {
        for (const JsonValue& e : list->AsList()) {
            const JsonValue* name = e.Find("m_debugSystem");
            int64_t value = 0;
            // An entry without a usable system name is reported and skipped, and the entries after
            // it are still read.
            if (!name || !name->IsString() ||
                !eng::EnumTraits<SharedSystems::Systems>::Info().ValueOf(name->AsString(), value)) {
                eng::Log::Warning("debugger settings: unknown system " + (name ? name->Serialize() : "(none)"));
                continue;
            }
            DebuggerSetting d;
            d.m_debugSystem = static_cast<SharedSystems::Systems>(value);
            // If the field is absent, the entry keeps the default that DebuggerSetting gives it.
            if (const JsonValue* on = e.Find("m_isEnabled")) d.m_isEnabled = on->AsBool();
            s.m_debuggerSettings.push_back(d);
        }
    }
    cached = std::move(s);
    return &*cached;
}

// Picks the settings in force and hands them to the logger. Stored values win over the asset as a
// whole: one readable stored entry is enough for the defaults not to be used, and the two lists
// are not merged.
void DebuggerSettingsDebugPage::LoadSettings() {
    const DebuggerSettingsScriptable* asset = DebuggerSettingsScriptable::Load();
    m_defaultSettings = asset ? asset->m_debuggerSettings : std::vector<DebuggerSetting>{};
    m_debuggerSettings.clear();
    // Stored as "SYSTEM:1" texts, one per system.
    for (const std::string& s : Zandro::GetList<std::string>(SETTINGS_KEY)) {
        // The last colon separates name and state, so "NAME:1" gives NAME switched on. A text
        // other than exactly "1" after the colon means off, and entries without a colon or with an
        // unknown name are dropped without a message.
        const size_t colon = s.rfind(':');
        int64_t value = 0;
        if (colon == std::string::npos ||
            !eng::EnumTraits<SharedSystems::Systems>::Info().ValueOf(s.substr(0, colon), value))
            continue;
        m_debuggerSettings.push_back({static_cast<SharedSystems::Systems>(value), s.substr(colon + 1) == "1"});
    }
    if (m_debuggerSettings.empty())
        for (const DebuggerSetting& d : m_defaultSettings) m_debuggerSettings.push_back(d.Clone());
    // The logger is told at load time, so stored switches take effect without a toggle being
    // touched.
    if (ZDCore::Logger* log = ZDCore::Umbrella::Log())
        for (const DebuggerSetting& d : m_debuggerSettings) log->SetEnabled(d.SystemName(), d.m_isEnabled);
}

// Writes the complete list, not just the changed system, since LoadSettings does not fill gaps
// from the defaults. The counter records how many times this has run.
void DebuggerSettingsDebugPage::Store() {
    std::vector<std::string> list;
    for (const DebuggerSetting& d : m_debuggerSettings) list.push_back(d.SystemName() + (d.m_isEnabled ? ":1" : ":0"));
    Zandro::SetList<std::string>(SETTINGS_KEY, list);
    Zandro::Save();
    ++m_stores;
}

void DebuggerSettingsDebugPage::Config(const std::string& title) {
    // The toggles are made from m_debuggerSettings, so the list has to be loaded before the base
    // class sets up the page.
    LoadSettings();
    ZandroDebugPage::Config(title);
    if (auto* g = m_grid.Get()) {
        g->SetCellSize({500, 150});
        g->SetConstraint(eng::GridConstraint::FixedColumnCount);
        g->SetConstraintCount(2);
        g->SetSpacing({50, 30});
    }
}

void DebuggerSettingsDebugPage::AddFunctionButtonsToList() {
    m_debugButtons.push_back(WhiteButton("Enable All", [this] { EnableAll(true); }));
    m_debugButtons.push_back(WhiteButton("Disable All", [this] { EnableAll(false); }));
    m_debugButtons.push_back(WhiteButton("Reset Settings", [this] { ResetSettings(); }));
}

void DebuggerSettingsDebugPage::AddFunctionTogglesToList() {
    // The toggle's label is the system's name and doubles as its key: SystemSwitched and
    // ResetSettings look systems up by it. Changing the shown text would break both.
    for (const DebuggerSetting& d : m_debuggerSettings) {
        m_debugToggles.push_back({d.SystemName(),
                                  [this](const std::string& name, bool on, bool save) { SystemSwitched(name, on, save); },
                                  eng::Color::green(), eng::Color::red(), eng::Color::black(), d.m_isEnabled});
    }
}

// Receives a toggle's change and applies it to the list and to the logger at once. The list is
// written to disk only when asked, so a batch of switches can be saved in one go. A name missing
// from the list throws, as labels and list are expected to match.
void DebuggerSettingsDebugPage::SystemSwitched(const std::string& name, bool isOn, bool saveToDisk) {
    auto it = std::find_if(m_debuggerSettings.begin(), m_debuggerSettings.end(),
                           [&name](const DebuggerSetting& d) { return d.SystemName() == name; });
    if (it == m_debuggerSettings.end()) throw std::invalid_argument("no debugger system named '" + name + "'");
    it->m_isEnabled = isOn;
    if (ZDCore::Logger* log = ZDCore::Umbrella::Log()) log->SetEnabled(name, isOn);
    if (saveToDisk) Store();
    ZandroDebugRestartPopUp::CreatePopUP();
}

void DebuggerSettingsDebugPage::EnableAll(bool on) {
    // SetToggle calls back into SystemSwitched, which updates the list and the logger. Passing
    // false for saving leaves one write at the end instead of one for each toggle.
    for (ZandroDebugToggle* t : m_toggleInstances) t->SetToggle(on, false);
    Store();
}

// Puts the list back to the asset's values and then drives the toggles, so their colours and the
// logger follow through SystemSwitched. As in EnableAll, the disk is written once at the end.
void DebuggerSettingsDebugPage::ResetSettings() {
    m_debuggerSettings.clear();
    for (const DebuggerSetting& d : m_defaultSettings) m_debuggerSettings.push_back(d.Clone());
    for (ZandroDebugToggle* t : m_toggleInstances) {
        auto it = std::find_if(m_defaultSettings.begin(), m_defaultSettings.end(),
                               [t](const DebuggerSetting& d) { return d.SystemName() == t->Label(); });
        t->SetToggle(it == m_defaultSettings.end() || it->m_isEnabled, false);
    }
    Store();
}

// ============================================================================ graphics

int GraphicsDebugPage::NextLevel(const int* levels, int count, int current) {
    for (int i = 0; i < count; ++i)
        if (levels[i] == current) return levels[(i + 1) % count];
    return levels[0];
}

namespace {

// Steps in the order in which the enum's members are listed, not by adding 1 to the value, so gaps
// between values do no harm. The last member wraps to the first, and an unlisted value also leads
// to the first. The enum needs at least one listed member.
template <typename E>
E NextEnum(E current) {
    const eng::EnumInfo& info = eng::EnumTraits<E>::Info();
    const int n = static_cast<int>(info.members.size());
    for (int i = 0; i < n; ++i)
        if (info.members[static_cast<size_t>(i)].second == static_cast<int64_t>(current))
            return static_cast<E>(info.members[static_cast<size_t>((i + 1) % n)].second);
    return static_cast<E>(info.members.front().second);
}

template <typename E>
std::string EnumName(E v) {
    const char* n = eng::EnumTraits<E>::Info().NameOf(static_cast<int64_t>(v));
    // A value without a name is shown as its number, so a label still tells what is set.
    return n ? n : std::to_string(static_cast<int64_t>(v));
}

// Accepts the text only if the number uses it up to the end: "12.5" passes, while "12.5x", an
// empty text, "inf" and "nan" are refused. On refusal the output is left untouched.
bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    // The number is read as a long and limited to one million either way before it is narrowed, so
    // the cast to int cannot overflow. "-1" passes, "2000000" and "10a" do not, and a number too
    // big for a long fails the same range check.
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || end != s.c_str() + s.size() || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

void GraphicsDebugPage::Config(const std::string& title) {
    ZandroDebugPage::Config(title);
    if (auto* g = m_grid.Get()) {
        g->SetCellSize({1000, 150});
        g->SetConstraint(eng::GridConstraint::FixedColumnCount);
        g->SetConstraintCount(1);
    }
    // Buttons are created with a bare name. This call replaces it with the label that includes the
    // current value.
    RefreshLabels();
}

void GraphicsDebugPage::Section(const std::string& title) {
    ZandroDebugText* t = CreateTextStrings(BlackText(title));
    t->SetTextBold(title);
}

// Adds a setting that a tap moves on to its next value. The label is a function rather than a
// text, because it has to be worked out again after a change. A tap relabels all rows, so a
// setting that affects another row's value is shown correctly as well.
void GraphicsDebugPage::AddButton(const std::string& name, std::function<std::string()> label,
                                  std::function<void()> change) {
    ZandroDebugButton* b = CreateButton(WhiteButton(name, [this, change] {
        change();
        RefreshLabels();
    }));
    m_rows.push_back({b, {}, std::move(label)});
}

// Adds a setting that is typed in, as two widgets: a text with the current value and an input
// field below it. Just the text is registered as a row; the field itself shows a hint and is not
// filled with the value.
void GraphicsDebugPage::AddField(std::function<std::string()> label, ContentType type,
                                 std::function<void(const std::string&)> set) {
    ZandroDebugText* t = CreateTextStrings(BlackText(label()));
    m_rows.push_back({{}, t, std::move(label)});
    ZandroDebugInputField* field = CreateInputFields({"", type, [this, set](const std::string& v) {
                                                          set(v);
                                                          // Runs whether or not the input was accepted, so
                                                          // after a refused text the label still shows the
                                                          // value in force.
                                                          RefreshLabels();
                                                      }});
    // The placeholder may be some graphic other than a text, in which case the hint is left out.
    if (eng::InputField* f = field->m_inputField.Get())
        if (auto* placeholder = dynamic_cast<eng::Text*>(f->Placeholder())) placeholder->SetText("tap to type a new value");
}

std::string GraphicsDebugPage::StatisticsText() const {
    std::string s;
    eng::Engine* engine = eng::Engine::Current();
    eng::RenderSystem* render = engine ? engine->GetSystem<eng::RenderSystem>() : nullptr;
    const ZandroDebugMenu* menu = ZandroDebugMenu::Instance();
    // The menu's smoothed frame time is preferred because it is steadier to read. Before the menu
    // exists or has measured anything, the last frame's own time stands in.
    const float dt = menu && menu->SmoothedDeltaTime() > 0 ? menu->SmoothedDeltaTime() : eng::Time::UnscaledDeltaTime();
    if (render && render->IsRendering()) {
        const eng::PipelineStats& st = render->LastFrameStats();
        s += "Draw calls: " + std::to_string(st.drawCalls) + "   Instances: " + std::to_string(st.instances);
    } else {
        s += "Draw calls: - (nothing is drawn)";
    }
    // The frame time is held in seconds: 0.0167 becomes 16.7 ms.
    s += "\nChunks: " + std::to_string(eng::RenderChunks::GroupCount()) +
         "   Frame: " + eng::Format::Fixed(dt * 1000.0f, 2) + " ms";
    // The physics and audio lines appear only when those systems exist, so the text can be shorter
    // in a reduced set-up.
    if (eng::PhysicsSystem* p = eng::PhysicsSystem::Get()) {
        s += "\nBodies: " + std::to_string(p->World().BodyCount()) + " (" + std::to_string(p->World().AwakeBodyCount()) +
             " awake)   Pairs: " + std::to_string(p->World().PairCount()) +
             "   Step: " + eng::Format::Fixed(p->LastStepMs(), 2) + " ms";
    }
    if (eng::AudioSystem* a = eng::AudioSystem::Current()) {
        s += "\nAudio voices: " + std::to_string(a->VoiceCount()) + " of " + std::to_string(a->MaxVoices()) + " (" +
             a->Backend().Name() + ")";
    }
    return s;
}

// Widgets are created here directly instead of being queued in the base page's lists, which lets
// headings, buttons and fields alternate. The order of the calls is therefore the order on the
// page.
void GraphicsDebugPage::AddTextStringsToList() {
    Section("Statistics");
    ZandroDebugText* stats = CreateTextStrings({StatisticsText(), eng::Color::black(), 40, eng::TextAnchor::MiddleLeft});
    m_stats = stats;
    Section("Rendering");
    AddField([] { return "Pixel Light Count: " + std::to_string(eng::QualitySettings::PixelLightCount()); },
             ContentType::IntegerNumber, [](const std::string& v) {
                 int n = 0;
                 // Text that does not parse changes nothing. The other typed settings below follow
                 // the same pattern.
                 if (ParseInt(v, n)) eng::QualitySettings::SetPixelLightCount(n);
             });
    AddButton("Texture Quality",
              [] { return "Texture Quailty: " + std::to_string(eng::QualitySettings::MasterTextureLimit()); },
              [] {
                  // NextLevel trusts the count passed with the table. If a level table changes its
                  // length, the number at its call has to change with it.
                  eng::QualitySettings::SetMasterTextureLimit(
                      NextLevel(TEXTURE_LIMIT_LEVELS, 4, eng::QualitySettings::MasterTextureLimit()));
              });
    AddButton("Anisotropic Filtering:",
              [] { return "Anisotropic Filtering: " + EnumName(eng::QualitySettings::GetAnisotropicFiltering()); },
              [] {
                  eng::QualitySettings::SetAnisotropicFiltering(
                      NextEnum(eng::QualitySettings::GetAnisotropicFiltering()));
              });
    AddButton("AntiAliasing", [] { return "AntiAliasing " + std::to_string(eng::QualitySettings::AntiAliasing()); },
              [] { eng::QualitySettings::SetAntiAliasing(NextLevel(AA_LEVELS, 4, eng::QualitySettings::AntiAliasing())); });
    Section("Shadows");
    AddButton("Shadow Mask Mode",
              [] { return "Shadow Mask Mode: " + EnumName(eng::QualitySettings::GetShadowmaskMode()); },
              [] { eng::QualitySettings::SetShadowmaskMode(NextEnum(eng::QualitySettings::GetShadowmaskMode())); });
    AddButton("Shadow Quality", [] { return "Shadow: " + EnumName(eng::QualitySettings::Shadows()); },
              [] { eng::QualitySettings::SetShadows(NextEnum(eng::QualitySettings::Shadows())); });
    AddButton("Shadow Resolution",
              [] { return "Shadow Resolution " + EnumName(eng::QualitySettings::GetShadowResolution()); },
              [] { eng::QualitySettings::SetShadowResolution(NextEnum(eng::QualitySettings::GetShadowResolution())); });
    AddButton("Shadow Projection",
              [] { return "Shadow Projection: " + EnumName(eng::QualitySettings::GetShadowProjection()); },
              [] { eng::QualitySettings::SetShadowProjection(NextEnum(eng::QualitySettings::GetShadowProjection())); });
    AddButton("Shadow Cascade",
              [] { return "Shadow Cascade: " + std::to_string(eng::QualitySettings::ShadowCascades()); },
              [] {
                  eng::QualitySettings::SetShadowCascades(
                      NextLevel(CASCADE_LEVELS, 3, eng::QualitySettings::ShadowCascades()));
              });
    AddField([] { return "Shadow Distance: " + eng::Format::OptionalDecimals(eng::QualitySettings::ShadowDistance(), 2); },
             ContentType::DecimalNumber, [](const std::string& v) {
                 float f = 0;
                 if (ParseFloat(v, f)) eng::QualitySettings::SetShadowDistance(f);
             });
    AddField([] { return "Near Plane: " + eng::Format::OptionalDecimals(eng::QualitySettings::ShadowNearPlaneOffset(), 2); },
             ContentType::DecimalNumber, [](const std::string& v) {
                 float f = 0;
                 if (ParseFloat(v, f)) eng::QualitySettings::SetShadowNearPlaneOffset(f);
             });
    Section("Other");
    AddButton("vSync", [] { return "vSync: " + std::to_string(eng::QualitySettings::VSyncCount()); },
              [] { eng::QualitySettings::SetVSyncCount(NextLevel(V_SYNC_LEVELS, 5, eng::QualitySettings::VSyncCount())); });
    AddField([] { return "Target FPS: " + std::to_string(eng::QualitySettings::TargetFrameRate()); },
             ContentType::IntegerNumber, [](const std::string& v) {
                 int n = 0;
                 // Negative numbers within the parser's range, such as -1, are passed on as typed.
                 if (ParseInt(v, n)) eng::QualitySettings::SetTargetFrameRate(n);
             });
    AddField(
        [] {
            // The main camera is looked up for each label and each edit, because it can change or
            // be missing between them. Without one the row says so and typed values are ignored.
            eng::Camera* c = eng::Camera::Main();
            return c ? "Camera Far Clip: " + eng::Format::OptionalDecimals(c->FarClipPlane(), 2)
                     : std::string("No Main Camera");
        },
        ContentType::DecimalNumber,
        [](const std::string& v) {
            float f = 0;
            if (eng::Camera* c = eng::Camera::Main(); c && ParseFloat(v, f)) c->SetFarClipPlane(f);
        });
    AddField(
        [] {
            eng::Camera* c = eng::Camera::Main();
            return c ? "Camera Near Clip: " + eng::Format::OptionalDecimals(c->NearClipPlane(), 2)
                     : std::string("No Main Camera");
        },
        ContentType::DecimalNumber,
        [](const std::string& v) {
            float f = 0;
            if (eng::Camera* c = eng::Camera::Main(); c && ParseFloat(v, f)) c->SetNearClipPlane(f);
        });
}

// Works out each row's label afresh and puts it on whichever widget the row has. A row holds
// either a button or a text, and the other reference is empty.
void GraphicsDebugPage::RefreshLabels() {
    for (Row& r : m_rows) {
        const std::string text = r.label();
        if (ZandroDebugButton* b = r.button.Get()) b->SetButtonText(text);
        if (ZandroDebugText* t = r.text.Get()) t->SetText(text);
    }
}

void GraphicsDebugPage::OnShown() {
    RefreshLabels();
    // Starting with a full timer makes the next Update refresh the statistics at once instead of
    // after a whole interval.
    m_statsTimer = STATS_INTERVAL;
}

void GraphicsDebugPage::Update() {
    // Unscaled time keeps the statistics running when game time is slowed or stopped.
    m_statsTimer += eng::Time::UnscaledDeltaTime();
    if (m_statsTimer < STATS_INTERVAL) return;
    m_statsTimer = 0.0f;
    if (ZandroDebugText* t = m_stats.Get()) t->SetText(StatisticsText());
}

// ============================================================================ device

namespace {

// Returns the value of the first line that begins with the prefix, without the blanks after the
// colon: "MemTotal:   16384000 kB" gives "16384000 kB". A file that cannot be opened or has no
// such line gives an empty string, which callers turn into "unknown" or another fallback.
std::string ReadLineStarting(const char* file, const std::string& prefix) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) {
            size_t colon = line.find(':');
            std::string v = colon == std::string::npos ? line : line.substr(colon + 1);
            // If nothing but blanks follows the colon, the search returns npos and the whole text
            // is erased, giving an empty value.
            v.erase(0, v.find_first_not_of(" \t"));
            return v;
        }
    return {};
}

std::string Line(const std::string& name, const std::string& value) {
    return eng::Format::Compose(DeviceInfoDebugPage::STRING_FORMAT, {name, value});
}

}  // namespace

// Collects the rows as finished texts without touching the page, which makes it usable without a
// grid. Empty strings are spacer rows, and the bold ones are headings. Sources that a platform
// does not provide fall back to a readable word.
std::vector<std::string> DeviceInfoDebugPage::DeviceLines() {
    std::vector<std::string> out;
    utsname u{};
    const bool haveUname = uname(&u) == 0;
    char host[256] = {};
    // One byte less than the buffer is offered, so the zero at its end stays and terminates even a
    // name that fills the space. On failure the name is made empty.
    if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
#ifdef __EMSCRIPTEN__
    const std::string type = "Browser";
#else
    const std::string type = "Desktop";
#endif
    out.push_back("");
    out.push_back("<b>Device</b>");
    out.push_back(Line("Device Name", host));
    out.push_back(Line("Device Model", haveUname ? u.machine : "unknown"));
    out.push_back(Line("Device Type", type));
    out.push_back(Line("OS", haveUname ? std::string(u.sysname) + " " + u.release : "unknown"));
    out.push_back("");
    out.push_back("<b>Processor</b>");
    std::string model = ReadLineStarting("/proc/cpuinfo", "model name");
    // Some processors list no model name; the machine name from uname is used then.
    out.push_back(Line("Processor Type", model.empty() ? (haveUname ? u.machine : "unknown") : model));
    std::string mhz = ReadLineStarting("/proc/cpuinfo", "cpu MHz");
    out.push_back(Line("Processor Frequency", mhz.empty() ? "unknown" : mhz + " MHz"));
    // The standard library may return 0 when the count cannot be determined, so at least 1 is
    // shown.
    out.push_back(Line("Processor Count", std::to_string(std::max(1u, std::thread::hardware_concurrency()))));
    out.push_back("");
    out.push_back("<b>Graphics</b>");
    const std::string renderer = eng::GpuContext::RendererString();
    out.push_back(Line("Graphics Mem", renderer.empty() ? "no GL context" : "shared (" + renderer + ")"));
    std::string mem = ReadLineStarting("/proc/meminfo", "MemTotal");
    // The parse stops at the unit after the number. 16384000 kB divided by 1024 gives 16000 MB.
    long kb = mem.empty() ? 0 : std::strtol(mem.c_str(), nullptr, 10);
    out.push_back(Line("System Mem", kb > 0 ? std::to_string(kb / 1024) + " MB" : "unknown"));
    out.push_back(Line("Supports Haptics", eng::DeviceHaptics::IsSupported() ? "True" : "False"));
    out.push_back("");
    out.push_back("<b>Screen</b>");
    out.push_back(Line("Screen Width", std::to_string(eng::Screen::Width())));
    out.push_back(Line("Screen Height", std::to_string(eng::Screen::Height())));
    out.push_back(Line("Screen DPI", eng::Format::OptionalDecimals(eng::Screen::Dpi(), 2)));
    // Guards against a division by zero while the screen has no height. 1920 by 1080 gives 1.7778.
    const float aspect = eng::Screen::Height() > 0 ? float(eng::Screen::Width()) / float(eng::Screen::Height()) : 0.0f;
    out.push_back(Line("Aspect Ratio", eng::Format::OptionalDecimals(aspect, 4)));
    return out;
}

void DeviceInfoDebugPage::Config(const std::string& title) {
    ZandroDebugPage::Config(title);
    if (auto* g = m_grid.Get()) {
        g->SetCellSize({1200, 80});
        g->SetConstraint(eng::GridConstraint::FixedColumnCount);
        g->SetConstraintCount(1);
    }
}

void DeviceInfoDebugPage::AddTextStringsToList() {
    for (const std::string& l : DeviceLines()) CreateTextStrings({l, eng::Color::black(), FONT, eng::TextAnchor::MiddleLeft});
}

// ============================================================================ marketing

void MarketingDebugPage::Config(const std::string& title) {
    ZandroDebugPage::Config(title);
    if (auto* g = m_grid.Get()) {
        g->SetCellSize({550, 250});
        g->SetConstraint(eng::GridConstraint::FixedColumnCount);
        g->SetConstraintCount(1);
        g->SetSpacing({50, 50});
    }
}

void MarketingDebugPage::AddFunctionButtonsToList() {
    // Created directly, not queued, because the button is needed later to change its text.
    m_visibleButton = CreateButton(WhiteButton("Button is visible", [this] { ToggleButtonVisible(); }));
    CreateButton(WhiteButton("Toggle All UI", [] { ToggleAllUI(); }));
}

void MarketingDebugPage::ToggleButtonVisible() {
    // The flag is static, so it outlives the page object. This method flips it and relabels the
    // button; it does not touch another object.
    s_buttonVisible = !s_buttonVisible;
    if (ZandroDebugButton* b = m_visibleButton.Get()) b->SetButtonText(s_buttonVisible ? "Button visible" : "Button invisible");
}

// Fades the core canvas through a CanvasGroup instead of deactivating it, so its objects stay
// active. The group is added on first use.
void MarketingDebugPage::ToggleAllUI() {
    ZDCore::CoreService* core = ZDCore::Umbrella::Core();
    eng::Canvas* canvas = core ? core->GetCanvas() : nullptr;
    if (!canvas) return;
    auto* group = canvas->GetGameObject()->GetComponent<eng::CanvasGroup>();
    if (!group) group = canvas->GetGameObject()->AddComponent<eng::CanvasGroup>();
    // Only a fully opaque canvas is hidden. A partly faded one, say at 0.5, becomes fully visible
    // on the first tap and hidden on the next.
    group->SetAlpha(group->Alpha() == 1.0f ? 0.0f : 1.0f);
}

// ============================================================================ camera

void DebugCameraInput::Awake() {
    auto* img = GetGameObject()->GetComponent<eng::UIImage>();
    if (!img) img = GetGameObject()->AddComponent<eng::UIImage>();
    img->SetColor(m_hiddenColour);
    m_image = img;
}

void DebugCameraInput::Start() {
    auto* rt = GetGameObject()->GetComponent<eng::RectTransform>();
    if (!rt) rt = GetGameObject()->AddComponent<eng::RectTransform>();
    // The area spans from the left edge to DEFAULT_X_SCALE and from DEFAULT_Y_SCALE up to the top,
    // as fractions of its parent. With no extra size and no offset, the rectangle is exactly what
    // the anchors describe and follows the parent's size.
    rt->SetAnchors({0, DEFAULT_Y_SCALE}, {DEFAULT_X_SCALE, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    // A canvas of its own with overridden sorting lifts the area to SORT_ORDER regardless of its
    // place in the hierarchy. The raycaster added with it lets that canvas take pointer events.
    auto* canvas = GetGameObject()->AddComponent<eng::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(SORT_ORDER);
    GetGameObject()->AddComponent<eng::GraphicRaycaster>();
}

void DebugCameraInput::ToggleInputView(bool show) {
    if (eng::UIImage* i = m_image.Get()) i->SetColor(show ? m_showColour : m_hiddenColour);
}
void DebugCameraInput::OnPointerDown(eng::PointerEventData&) { m_inputDown = true; }
void DebugCameraInput::OnPointerUp(eng::PointerEventData&) { m_inputDown = false; }

// Searches inactive objects too, so a switched-off manager is found again and no second one is
// made. When there is none, one is created that survives scene loads, and Init runs before it is
// handed out.
DebugCameraManager* DebugCameraManager::Instance() {
    DebugCameraManager* m = eng::GameObject::FindObjectOfType<DebugCameraManager>(true);
    if (m) return m;
    eng::GameObject* go = eng::GameObject::Create("DebugCameraManager");
    eng::Object::DontDestroyOnLoad(go);
    m = go->AddComponent<DebugCameraManager>();
    m->Init();
    return m;
}

eng::Camera* DebugCameraManager::SpawnedCamera() const { return m_spawnedCamera.Get(); }
DebugCameraInput* DebugCameraManager::InputArea() const { return m_input.Get(); }

// Takes the main camera as the object to follow and to turn around, unless one has been chosen
// already. It may run again: if no camera existed the first time, ToggleCamera calls it once more.
void DebugCameraManager::Init() {
    m_rotSpeed = static_cast<float>(eng::Screen::Width()) * ROT_SENSITIVITY;
    if (eng::Camera* c = eng::Camera::Main()) {
        if (!m_follow) m_follow = c->GetGameObject()->GetTransform();
        if (!m_pivot) m_pivot = c->GetGameObject()->GetTransform();
    }
    m_initialised = true;
}

// The camera is a child of the followed object, so a zero local position and no local rotation put
// it exactly there, facing the same way. The field of view is not reset.
void DebugCameraManager::ResetSettings() {
    if (eng::Transform* t = m_spawnedCamTransform.Get()) {
        t->SetLocalRotation(eng::Quaternion::identity());
        t->SetLocalPosition({0, 0, 0});
    }
    m_rotateAmount = {};
}

// The old camera is removed first in both cases, so switching on twice still leaves one camera,
// freshly placed and with the main camera's field of view.
void DebugCameraManager::ToggleCamera(bool show) {
    if (eng::Transform* t = m_spawnedCamTransform.Get()) eng::Object::Destroy(t->GetGameObject());
    m_spawnedCamTransform.Reset();
    m_spawnedCamera.Reset();
    if (!show) return;
    if (!m_initialised || !m_follow) Init();
    eng::GameObject* go = eng::GameObject::Create("DebugCamera", m_follow.Get());
    go->GetTransform()->SetLocalPosition({0, 0, 0});
    auto* cam = go->AddComponent<eng::Camera>();
    // The new camera itself could be returned as the main one; the comparison avoids copying its
    // own values and raising its depth by 10.
    if (eng::Camera* main = eng::Camera::Main(); main && main != cam) {
        cam->SetFieldOfView(main->FieldOfView());
        cam->SetDepth(main->Depth() + 10);
    }
    m_spawnedCamTransform = go->GetTransform();
    m_spawnedCamera = cam;
}

// Like ToggleCamera, it removes the old area before it creates another. Without a core canvas the
// area is created with no parent.
void DebugCameraManager::ToggleInput(bool inputEnabled) {
    if (DebugCameraInput* in = m_input.Get()) eng::Object::Destroy(in->GetGameObject());
    m_input.Reset();
    if (!inputEnabled) return;
    ZDCore::CoreService* core = ZDCore::Umbrella::Core();
    eng::Canvas* canvas = core ? core->GetCanvas() : nullptr;
    eng::GameObject* go =
        eng::GameObject::Create("DebugCamera_Input", canvas ? canvas->GetGameObject()->GetTransform() : nullptr);
    go->AddComponent<eng::RectTransform>();
    go->GetTransform()->SetLocalPosition({0, 0, 0});
    go->GetTransform()->SetLocalRotation(eng::Quaternion::identity());
    go->GetTransform()->SetLocalScale({1, 1, 1});
    m_input = go->AddComponent<DebugCameraInput>();
}

void DebugCameraManager::ToggleInputAreaView(bool viewEnabled) {
    if (DebugCameraInput* in = m_input.Get()) in->ToggleInputView(viewEnabled);
}

// A positive amount narrows the field of view, a negative one widens it, and the result stays
// between MIN_ZOOM and MAX_ZOOM. Without a debug camera nothing happens.
void DebugCameraManager::Zoom(float amount) {
    if (eng::Camera* c = m_spawnedCamera.Get())
        c->SetFieldOfView(std::clamp(c->FieldOfView() - amount, MIN_ZOOM, MAX_ZOOM));
}

void DebugCameraManager::Orbit(eng::Vector2 amount) {
    eng::Transform* cam = m_spawnedCamTransform.Get();
    eng::Transform* pivot = m_pivot.Get();
    if (!cam || !pivot) return;
    // The turn around the world's up axis comes first. The second turn uses the camera's right
    // axis as it is after that, so the vertical movement stays level with the new view; swapping
    // the lines changes the result.
    cam->RotateAround(pivot->Position(), eng::Vector3::up(), amount.x);
    cam->RotateAround(pivot->Position(), cam->Right(), -amount.y);
}

// The new camera is parented to m_follow, so the target has to be set before ToggleCamera(true)
// rebuilds it. ResetSettings has cleared the rotation by then, and the Orbit call turns by zero.
void DebugCameraManager::FollowObject(eng::Transform* follow) {
    m_follow = follow;
    ResetSettings();
    Orbit(m_rotateAmount);
    ToggleCamera(true);
}

// Keeps the existing camera, moves it back to its starting pose and uses the new centre for later
// drags.
void DebugCameraManager::SetPivot(eng::Transform* pivot) {
    m_pivot = pivot;
    ResetSettings();
    Orbit(m_rotateAmount);
}

void DebugCameraManager::Update() {
    const eng::Vector2 pointer = eng::Input::MousePosition();
    DebugCameraInput* in = m_input.Get();
    if (in && in->InputDown()) {
        if (eng::Input::TouchCount() >= 2) {
            eng::Touch a = eng::Input::GetTouch(0), b = eng::Input::GetTouch(1);
            // Subtracting the deltas gives last frame's finger positions. Fingers now at x 100 and
            // 300 that moved by -10 and +10 were at 110 and 290: the gap grew from 180 to 200, so
            // the change is 20 before scaling.
            const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Magnitude();
            const float now = (a.position - b.position).Magnitude();
            Zoom((now - before) * static_cast<float>(eng::Screen::Width()) * -ZOOM_SENSITIVITY);
        } else {
            m_rotateAmount = (pointer - m_lastMousePos) * m_rotSpeed * eng::Time::UnscaledDeltaTime();
            Orbit(m_rotateAmount);
        }
    }
    // The wheel zooms whether or not the input area exists or is pressed.
    const float wheel = eng::Input::MouseScrollDelta().y;
    if (wheel != 0.0f) Zoom(wheel);
    // Stored in frames without a press as well. Otherwise a new drag would start with the whole
    // distance from the end of the last one and make the camera jump.
    m_lastMousePos = pointer;
}

// The manager's own object copies the followed pose after the Update step, when the target has
// finished moving. The debug camera does not depend on this, being a child of the target.
void DebugCameraManager::LateUpdate() {
    if (eng::Transform* f = m_follow.Get()) {
        GetGameObject()->GetTransform()->SetPosition(f->Position());
        GetGameObject()->GetTransform()->SetRotation(f->Rotation());
    }
}

void CameraDebugPage::Config(const std::string& title) {
    ZandroDebugPage::Config(title);
    if (auto* g = m_grid.Get()) {
        g->SetCellSize({500, 150});
        g->SetConstraint(eng::GridConstraint::FixedColumnCount);
        g->SetConstraintCount(1);
    }
}

void CameraDebugPage::AddFunctionButtonsToList() {
    m_debugButtons.push_back(WhiteButton("Reset Camera", [] { DebugCameraManager::Instance()->ResetSettings(); }));
}

// CleanUp picks the view toggle by its position, so it must stay third in this list.
void CameraDebugPage::AddFunctionTogglesToList() {
    m_debugToggles.push_back({"Toggle Debug Camera",
                              [](const std::string&, bool on, bool) { DebugCameraManager::Instance()->ToggleCamera(on); },
                              eng::Color::green(), eng::Color::red(), eng::Color::black(), false});
    m_debugToggles.push_back({"Toggle Debug Input",
                              [this](const std::string&, bool on, bool) {
                                  DebugCameraManager::Instance()->ToggleInput(on);
                                  if (ZandroDebugToggle* v = m_viewToggle.Get()) {
                                      // Switching the input off also resets the view toggle before
                                      // hiding it, so it does not come back green over a new area
                                      // that starts in its hidden colour. The input area is
                                      // already gone by then, and the toggle's callback finds
                                      // nothing to change.
                                      if (!on && v->IsOn()) v->SetToggle(false, false);
                                      v->GetGameObject()->SetActive(on);
                                  }
                              },
                              eng::Color::green(), eng::Color::red(), eng::Color::black(), false});
    m_debugToggles.push_back({"Toggle View Input Area",
                              [](const std::string&, bool on, bool) {
                                  DebugCameraManager::Instance()->ToggleInputAreaView(on);
                              },
                              eng::Color::green(), eng::Color::red(), eng::Color::black(), false});
}

// Needs the toggle widgets to exist already. The view toggle starts hidden because there is no
// input area until "Toggle Debug Input" is switched on.
void CameraDebugPage::CleanUp() {
    if (m_toggleInstances.size() >= 3) {
        m_viewToggle = m_toggleInstances[2];
        m_toggleInstances[2]->GetGameObject()->SetActive(false);
    }
}

// ============================================================================ project page

void ProjectPageActions::Register(const std::string& label, std::function<void()> run) {
    for (Action& a : s_actions)
        if (a.label == label) {
            a.run = std::move(run);
            return;
        }
    s_actions.push_back({label, std::move(run)});
    ActionRegistered.Send(s_actions.back());
}

// No event is sent, so a button made earlier stays on the page; tapping it then finds no action.
void ProjectPageActions::Unregister(const std::string& label) {
    s_actions.erase(std::remove_if(s_actions.begin(), s_actions.end(), [&](const Action& a) { return a.label == label; }),
                    s_actions.end());
}

// False tells the caller that the label is unknown or has no function, which the skins button uses
// to show a notice.
bool ProjectPageActions::Run(const std::string& label) {
    for (const Action& a : s_actions)
        if (a.label == label && a.run) {
            a.run();
            return true;
        }
    return false;
}

void ProjectDebugPage::GiveCash(int64_t amount) {
    if (!ZDGameplay::ResourcesManager::Exist()) {
        eng::Log::Warning("debug menu: no cash to give before the game has started");
        return;
    }
    ZDGameplay::ResourcesManager* r = ZDGameplay::ResourcesManager::Instance();
    // The cash resource may not be registered yet this early in a game, so that is done before the
    // amount is added.
    if (!r->IsRegistered(GameManager::PLAYER_CASH)) r->RegisterResource(GameManager::PLAYER_CASH);
    r->Add(GameManager::PLAYER_CASH, amount);
}

// Buys one kind of upgrade up to its maximum through the shop's own button handler, so its normal
// purchase effects take place. True means that a shop row and a resource manager were found, not
// that the maximum was reached.
bool ProjectDebugPage::MaxUpgrade(int upgradeType) {
    std::vector<ShopUpgradeComponent*> rows;
    eng::GameObject::FindObjectsOfType(rows, true);
    ShopUpgradeComponent* row = nullptr;
    for (ShopUpgradeComponent* r : rows)
        if (static_cast<int>(r->m_upgradeType) == upgradeType && !r->GetGameObject()->IsDestroyPending()) row = r;
    if (!row || !ZDGameplay::ResourcesManager::Exist()) return false;
    // Progress is a float, so it counts as full within 0.0001 of the maximum. The limit of 50
    // rounds and the check for missing progress both keep a purchase that has no effect from
    // looping forever.
    for (int guard = 0; guard < 50 && row->Progress() < ShopUpgradeComponent::MAX_UPGRADE_AMOUNT - 1e-4f; ++guard) {
        GiveCash(std::max<int64_t>(row->CurrentCost(), 0));
        const float before = row->Progress();
        row->OnBuyClicked();
        if (row->Progress() <= before) break;
    }
    return true;
}

bool ProjectDebugPage::CompleteTown() {
    bool any = false;
    // The call stands before "|| any" on purpose of evaluation order: the other way round, one
    // success would skip the remaining upgrades. The values 0, 1 and 2 are those behind the speed,
    // spikes and mass buttons.
    for (int t = 0; t < 3; ++t) any = MaxUpgrade(t) || any;
    if (!any) eng::Log::Warning("debug menu: no shop in this place, nothing to complete");
    return any;
}

// Takes a zero-based index and refuses only negative ones; the town buttons pass values from 0 to
// one less than their number. The level and stage are overridden before Restart, so the new run
// starts with both in place.
bool ProjectDebugPage::JumpToTown(int levelIndex) {
    ZDCore::GameCoreService* core = ZDCore::Umbrella::GameCore();
    if (!core || !GameManager::Exist() || levelIndex < 0) return false;
    core->ProgressManager().OverrideLevel(levelIndex);
    core->ProgressManager().OverrideStage(0);
    GameManager::Instance()->Restart();
    eng::Log::Info("debug menu: on to town " + std::to_string(levelIndex + 1));
    return true;
}

void ProjectDebugPage::ResetSavedData() {
    if (ZDCore::SaveData::SaveDataManager* store = ZDCore::Umbrella::Store()) {
        for (const auto& bucket : store->Buckets()) {
            // The keys are copied out first, because removing entries while walking the dictionary
            // would upset the loop.
            std::vector<std::string> keys;
            if (bucket->Data().IsDictionary())
                for (const auto& [k, v] : bucket->Data().AsDictionary()) keys.push_back(k);
            for (const std::string& k : keys) bucket->Remove(k);
        }
        store->SaveToDisk();
    }
    // The preferences are wiped after the buckets were saved, so nothing that save may write there
    // is left behind.
    eng::PreferenceStore::DeleteAll();
    eng::PreferenceStore::Save();
    eng::Log::Warning("debug menu: every saved value was erased; restart the game to begin as a new player");
}

// The reset takes two taps. The first arms it and changes the text to a confirmation, and a second
// within CONFIRM_SECONDS erases the data. Update counts the time down and restores the text when
// it runs out.
void ProjectDebugPage::PressReset() {
    ZandroDebugButton* b = m_resetButton.Get();
    if (m_resetArmedFor > 0.0f) {
        m_resetArmedFor = 0.0f;
        if (b) b->SetButtonText("Clear Player Prefs");
        ResetSavedData();
        ShowRestartPopUP();
        return;
    }
    m_resetArmedFor = CONFIRM_SECONDS;
    if (b) b->SetButtonText(RESET_CONFIRM);
}

void ProjectDebugPage::Update() {
    if (m_resetArmedFor > 0.0f) {
        m_resetArmedFor -= eng::Time::UnscaledDeltaTime();
        if (m_resetArmedFor <= 0.0f)
            if (ZandroDebugButton* b = m_resetButton.Get()) b->SetButtonText("Clear Player Prefs");
    }
    if (ZandroDebugText* t = m_cashText.Get()) {
        std::string s = "Cash: ";
        // Exist is tested before Instance is used, and registration before the value is read, so
        // the line shows a dash until the game has cash.
        if (ZDGameplay::ResourcesManager::Exist() &&
            ZDGameplay::ResourcesManager::Instance()->IsRegistered(GameManager::PLAYER_CASH))
            s += std::to_string(ZDGameplay::ResourcesManager::Instance()->GetResource(GameManager::PLAYER_CASH));
        else
            s += "-";
        // The text is set only when it differs, since this runs each frame and the value seldom
        // changes.
        if (s != t->GetText()) t->SetText(s);
    }
    if (ZandroDebugText* t = m_testsText.Get()) {
        std::string s = InGameTestRunner::Running() ? std::string("In-game tests: running")
                        : InGameTestRunner::Summary().empty() ? std::string("In-game tests: not run")
                                                               : "In-game tests: " + InGameTestRunner::Summary();
        if (s != t->GetText()) t->SetText(s);
    }
}

void ProjectDebugPage::Config(const std::string& title) {
    ZandroDebugPage::Config(title);
    if (!m_listening) {
        ProjectPageActions::ActionRegistered += eng::Bind(this, &ProjectDebugPage::OnActionRegistered);
        // Noted so that a repeated Config does not subscribe again, which would give a new action
        // two buttons.
        m_listening = true;
    }
}

void ProjectDebugPage::OnDestroy() {
    if (m_listening) ProjectPageActions::ActionRegistered -= eng::Bind(this, &ProjectDebugPage::OnActionRegistered);
    m_listening = false;
}

void ProjectDebugPage::AddActionButton(const ProjectPageActions::Action& action) {
    if (action.label == UNLOCK_ALL_SKINS) return;  // has its own button
    const std::string label = action.label;
    // The button captures the label and not the function, so it follows a later Register or
    // Unregister of that label.
    CreateButton({label, [label] { ProjectPageActions::Run(label); }, eng::Color::green(), eng::Color::white()});
}

void ProjectDebugPage::OnActionRegistered(const ProjectPageActions::Action& action) {
    // Until the page is initialized, the action is left to AddFunctionButtonsToList, which adds a
    // button for each one registered by then. Adding it here as well could show it twice.
    if (m_isInitialized) AddActionButton(action);
}

void ProjectDebugPage::AddFunctionButtonsToList() {
    const eng::Color green = eng::Color::green();
    const eng::Color white = eng::Color::white();
    // The state first, where a tester looks: cash, the last in-game test run, offline earnings.
    m_cashText = CreateTextStrings(BlackText("Cash: -"));
    m_testsText = CreateTextStrings(BlackText("In-game tests: not run"));
    m_offlineText = CreateTextStrings(BlackText(OfflineValueText()));
    CreateButton({"Give Cash", [] { GiveCash(GIVE_MONEY); }, green, white});
    CreateButton({"Give Money",
                  [] {
                      if (ZDGameplay::SimpleBank::Exist()) ZDGameplay::SimpleBank::Instance()->AddMoney(GIVE_MONEY, "debug", "collect");
                      else eng::Log::Warning("debug menu: this game keeps no bank");
                  },
                  green, white});
    CreateButton({"Max Speed", [] { MaxUpgrade(0); }, green, white});
    CreateButton({"Max Spikes", [] { MaxUpgrade(1); }, green, white});
    CreateButton({"Max Mass", [] { MaxUpgrade(2); }, green, white});
    CreateButton({"Complete Town", [] { CompleteTown(); }, green, white});
    // Three towns are assumed when there is no level order manager. With one, its count is used,
    // but at least one button is made.
    int towns = 3;
    if (ZDGameplay::LevelOrderManager::Exist()) towns = std::max(1, ZDGameplay::LevelOrderManager::Instance()->GetlevelCount());
    for (int i = 0; i < towns; ++i) {
        ZandroDebugMenu::DebugButtonConfigWithParam<int> c;
        // The label counts from 1 and the parameter from 0, so "Town 1" jumps to level index 0.
        c.m_buttonDesc = "Town " + std::to_string(i + 1);
        c.m_buttonColour = Rgba(120, 200, 255);
        c.m_textColour = eng::Color::black();
        c.m_param = i;
        c.m_paramCallback = [](int level) { JumpToTown(level); };
        CreateButtonWithParam<int>(c);
    }
    CreateButton({"Offline Earnings", [] {}, green, white});
    CreateButton({UNLOCK_ALL_SKINS,
                  [this] {
                      if (!ProjectPageActions::Run(UNLOCK_ALL_SKINS)) {
                          eng::Log::Warning("debug menu: no skins to unlock (no cosmetics module registered)");
                          CreatePopUp("No skins in this build");
                      }
                  },
                  green, white});
    for (const ProjectPageActions::Action& a : ProjectPageActions::All()) AddActionButton(a);
    CreateButton({"Run In-Game Tests", [this] { RunInGameTests(); }, Rgba(0, 193, 221), eng::Color::black()});
    m_resetButton = CreateButton({"Clear Player Prefs", [this] { PressReset(); }, green, white});
    CreateButton({"Force Crash",
                  [] {
                      // The message is logged before abort, which ends the process at once without
                      // running destructors.
                      eng::Log::Exception("This is a test crash, ignore.");
                      std::abort();
                  },
                  eng::Color::red(), eng::Color::white()});
}

// The empty override keeps the base page's version and identifier texts off this page.
void ProjectDebugPage::AddTextStringsToList() {}

std::string ProjectDebugPage::OfflineValueText() const {
    // The game has no upgrade model with offline earnings yet: the value reads as its default.
    return "Offline Value: " + std::to_string(Zandro::GetInt("offline_earnings", -1));
}

void ProjectDebugPage::OnShown() {
    if (ZandroDebugText* t = m_offlineText.Get()) t->SetText(OfflineValueText());
}

void ProjectDebugPage::RunInGameTests() {
    // The page is looked up by title when the run reports back, instead of capturing this, so a
    // page or menu that has gone by then is simply not told. The pop-up shows the summary and, if
    // there is one, the path on a second line.
    InGameTestRunner::RunAll([](const std::string& path) {
        if (ZandroDebugMenu* m = ZandroDebugMenu::Instance())
            if (ZandroDebugPage* p = m->FindPage(PRODUCT_NAME))
                p->CreatePopUp(InGameTestRunner::Summary() + (path.empty() ? "" : "\n" + path));
    });
}

void TobrikDebugPage::AddTextStringsToList() { CreateTextStrings(BlackText("Tobrik debug: Example text")); }

void TobrikDebugPage::AddInfoWidgetToList() {
    createInfoWidget({"0", ContentType::IntegerNumber,
                      [](const std::string&) { eng::Log::Info("The Infowidget has been created!"); }},
                     "TITLE", "Description of the task");
}

void CameraDebugPageCreator::Start() { StartTask(AddLater()); }

eng::FrameTask CameraDebugPageCreator::AddLater() {
    // Waits one frame before looking for the menu, so a menu created in the same frame is found.
    // The search covers inactive objects, and without a menu no page is added.
    co_await eng::NextFrame();
    if (ZandroDebugMenu* m = eng::GameObject::FindObjectOfType<ZandroDebugMenu>(true)) m->AddPage<CameraDebugPage>("Camera");
}

// Expects to sit on the menu's own object; elsewhere it finds no menu and adds nothing.
void ProjectDebugPageCreator::Start() {
    if (ZandroDebugMenu* m = GetGameObject()->GetComponent<ZandroDebugMenu>()) m->AddPage<ProjectDebugPage>(PRODUCT_NAME);
}

// ============================================================================ the page list

void DebugPageCreator::Start() {
    ZandroDebugMenu* menu = GetGameObject()->GetComponent<ZandroDebugMenu>();
    if (!menu) return;
    menu->AddPage<DebugMenuHomePage>("Home Page");
    menu->AddPage<ZandroDebugPage>("Core");
    menu->AddPage<MeridiaDebugPage>("Analytic Events");
    menu->AddPage<DebugMenuDebugPage>("Debug Menu");
    menu->AddPage<DebuggerSettingsDebugPage>("Debugger Settings");
    menu->AddPage<Console::ConsoleDebugPage>("Console");
    menu->AddPage<GraphicsDebugPage>("Graphics");
    menu->AddPage<DeviceInfoDebugPage>("Device Info");
    menu->AddPage<MarketingDebugPage>("Marketing");
    menu->AddPage<SavedDataDebugPage>("Saved Data");
    menu->AllPagesAdded();
}

}  // namespace ZDDebug::DebugMenu
