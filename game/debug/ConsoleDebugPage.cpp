/*
 * Keeps the engine's log messages in a bounded ring and lists them on a debug menu page and in an
 * overlay over the game, with type toggles, keyword search, collapsing of repeats, a single-log
 * view and export. A message reaches HandleNewLog from the log listener: directly on the main
 * thread, or through a locked queue drained each frame. The ring owns the entries, while the
 * per-type, collapsed and filtered lists hold plain pointers into it. Both views read the filtered
 * list and redraw from a dirty flag. Set-up has two stages: Config builds the views, and the
 * second view's report builds the toolbars, replays the start-up logs and starts capture.
 */
#include "game/debug/ConsoleDebugPage.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/core/Umbrella.h"
#include "game/debug/DebugPages.h"
#include "game/debug/DebugUi.h"

namespace ZDDebug::Console {

using DebugMenu::ZandroDebugMenu;
using Ui::AddRectTransform;
using Ui::AddTextComponent;
using Ui::CreateFillParentText;
using Ui::Rgba;

namespace {

const eng::Color BAR_BUTTON{0.15f, 0.15f, 0.15f, 1};
const eng::Color BAR_TEXT{0.92f, 0.92f, 0.92f, 1};
const eng::Color VIEW_BACK{0.15f, 0.15f, 0.15f, 1};

// A positive width becomes a fixed preferred width; otherwise the button takes a flexible share of
// what the bar has left. In the single-log bar the arrows keep 140 each, and the three buttons
// made without a width divide the rest. The label child must be called "Text", because LabelOf
// looks it up by that name.
eng::Button* BarButton(eng::Transform* parent, const char* name, const std::string& label, float width = -1) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    AddRectTransform(go);
    auto* img = go->AddComponent<eng::UIImage>();
    img->SetColor(BAR_BUTTON);
    img->SetCornerRadius(10);
    auto* b = go->AddComponent<eng::Button>();
    b->SetTargetGraphic(img);
    auto* le = go->AddComponent<eng::LayoutElement>();
    if (width > 0) le->SetPreferredWidth(width);
    else le->SetFlexibleWidth(1);
    CreateFillParentText(go->GetTransform(), "Text", label, BAR_TEXT, 60, true, 60);
    return b;
}

// Gives null when the button or its "Text" child is missing, so the callers that set labels skip a
// button that has not been built yet.
eng::Text* LabelOf(eng::Button* b) {
    if (!b) return nullptr;
    eng::Transform* t = b->GetGameObject()->GetTransform()->Find("Text");
    return t ? t->GetGameObject()->GetComponent<eng::Text>() : nullptr;
}

// anchorY serves as both the anchor and the pivot: 1 hangs the bar from the parent's top edge and
// 0 stands it on the bottom edge. y then shifts it from that edge, as the 10 of the bottom toolbar
// does.
eng::HorizontalLayoutGroup* Bar(eng::Transform* parent, const char* name, float anchorY, float y) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    AddRectTransform(go, 0, ConsoleDebugPage::TOOLBAR_HEIGHT, 0, anchorY, 1, anchorY, 0, 0, 0, 0, y, 0.5f, anchorY);
    auto* row = go->AddComponent<eng::HorizontalLayoutGroup>();
    row->SetSpacing(10);
    row->SetPadding({10, 10, 0, 10});
    row->SetChildForceExpandWidth(true);
    row->SetChildControlWidth(true);
    row->SetChildControlHeight(true);
    return row;
}

// max limits the bytes kept, not the result, which is longer by the appended note. In UTF-8 a
// continuation byte has the form 10xxxxxx, so the cut moves back until it stands at the start of a
// character. With max 5 and "abcd" followed by a three-byte character (7 bytes), byte 5 is a
// continuation byte, the cut moves to 4, and the note says 3 more bytes.
std::string Truncated(const std::string& s, size_t max) {
    if (s.size() <= max) return s;
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    return s.substr(0, cut) + " [... " + std::to_string(s.size() - cut) + " more bytes]";
}

}  // namespace

// ============================================================================ views

void ConsoleViewBase::Initialise(ConsoleDebugPage* page, eng::Transform* parent, float topPadding) {
    m_page = page;
    BuildPanel(parent, topPadding);
    // The panel has to exist by the time of the report, because the page then asks the list view
    // for the parent of its toolbars.
    StartTask(ReportReady());
}

// Reporting straight from Initialise would run ViewInitialised inside Config, before
// BuildSendLogsView has made the export buttons. Their colours would then stay unset and the
// export panel would not be moved in front of the list.
eng::FrameTask ConsoleViewBase::ReportReady() {
    co_await eng::WaitSeconds(0.0f);
    if (m_page) m_page->ViewInitialised();
}

bool ConsoleViewBase::Visible() const {
    const eng::GameObject* p = m_panel.Get();
    return p && p->ActiveInHierarchy();
}

// The page has already put the entry into its filtered list, so marking the view dirty is enough.
// Several logs in one frame cost a single Refresh.
void ConsoleViewBase::AddLog(ConsoleLog& log) {
    if (log.Filtered) return;
    m_dirty = true;
}

// The repeat takes over the height measured for the entry it replaces, so Measure can return
// early. A height still at zero is carried over too and gets measured when the row is next filled.
void ConsoleViewBase::UpdateCollapsedLog(ConsoleLog& oldLog, int, ConsoleLog& newLog) {
    SetLogElementHeight(newLog, GetLogElementHeight(oldLog));
    m_dirty = true;
}

// m_scrollToEdge is a request for the next Update: -1 for the bottom, 1 for the top, 0 for none.
// m_first needs no change here, since Refresh works it out from the end of the list while
// m_followBottom is set.
void ConsoleViewBase::ResetView() {
    m_followBottom = true;
    m_dirty = true;
    m_scrollToEdge = -1;
}

// Following must be switched off along with m_first, or Refresh would move the window straight
// back to the newest logs.
void ConsoleViewBase::GoToTop(bool) {
    m_followBottom = false;
    m_first = 0;
    m_dirty = true;
    m_scrollToEdge = 1;
}

void ConsoleViewBase::GoToBottom(bool) {
    m_followBottom = true;
    m_dirty = true;
    m_scrollToEdge = -1;
}

// Rows are pooled, so a row inside the valid range may be idle. An inactive row gives null, and
// RowText and RowBadge then return an empty string.
ConsoleLog* ConsoleViewBase::RowLog(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    const Row& r = m_rows[static_cast<size_t>(row)];
    const eng::GameObject* go = r.go.Get();
    return go && go->ActiveSelf() ? r.log : nullptr;
}

std::string ConsoleViewBase::RowText(int row) const {
    if (!RowLog(row)) return {};
    const eng::Text* t = m_rows[static_cast<size_t>(row)].text.Get();
    return t ? t->GetText() : std::string();
}

std::string ConsoleViewBase::RowBadge(int row) const {
    if (!RowLog(row)) return {};
    const Row& r = m_rows[static_cast<size_t>(row)];
    const eng::GameObject* b = r.badge.Get();
    if (!b || !b->ActiveSelf()) return {};
    const eng::Text* t = r.badgeText.Get();
    return t ? t->GetText() : std::string();
}

void ConsoleViewBase::Update() {
    // While the panel is hidden nothing is rebuilt. m_dirty and a pending scroll request stay set,
    // and are served in the first Update after it shows again.
    if (!m_page || !Visible()) return;
    if (eng::ScrollRect* s = m_scroll.Get()) {
        // A requested jump comes before the position is read. The position is not read while
        // m_dirty is set either: with new rows on the way it could look scrolled up, and following
        // would stop without anyone having touched the list.
        if (m_scrollToEdge != 0) {
            s->SetVerticalNormalizedPosition(m_scrollToEdge > 0 ? 1.0f : 0.0f);
            s->StopMovement();
            m_scrollToEdge = 0;
        } else if (!m_dirty) {
            // Scrolled up by hand: the window stays where it is while new logs arrive.
            m_followBottom = s->VerticalNormalizedPosition() < 0.001f;
        }
    }
    if (m_dirty) Refresh();
}

// The height is cached per log, and zero or less means not measured yet. The row's text must
// already be set, because it is the row's own Text that is measured. The width leaves out the
// padding and 60 for the counter badge: a content width of 1000 with a padding of 10 gives 1000 -
// 20 - 60 = 920. The result is at least 40.
float ConsoleViewBase::Measure(ConsoleLog& log, Row& row) {
    float h = GetLogElementHeight(log);
    if (h > 0.0f) return h;
    eng::Text* t = row.text.Get();
    auto* rt = m_content.Get();
    const float width = rt ? std::max(100.0f, rt->GetRect().width - 2 * Padding() - 60.0f) : 1000.0f;
    h = (t ? t->PreferredHeightForWidth(width) : 40.0f) + Padding();
    h = std::max(h, 40.0f);
    SetLogElementHeight(log, h);
    return h;
}

// Shows a window of at most MAX_LOG_ELEMENTS logs through a pool of rows, so the number of UI
// objects does not grow with the list. If the limit were 100 and 500 logs passed the filters,
// following would put m_first at 400: row 0 would show index 400 under the name "Log401", and row
// 99 the newest.
void ConsoleViewBase::Refresh() {
    m_dirty = false;
    const int count = m_page->GetLogsCount();
    const int window = std::min(count, MAX_LOG_ELEMENTS);
    if (m_followBottom) m_first = count - window;
    // The filtered list may have shrunk since m_first was set, for example after a search, so it
    // is brought back to a start that still leaves a full window.
    m_first = std::clamp(m_first, 0, std::max(0, count - window));
    // The pool grows to the largest window needed so far and is not cut back here. The row is
    // appended after InitialiseLogElement, which relies on m_rows.size() still being the new row's
    // own index.
    while (static_cast<int>(m_rows.size()) < window) {
        Row r;
        InitialiseLogElement(r);
        m_rows.push_back(r);
    }
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        Row& r = m_rows[static_cast<size_t>(i)];
        eng::GameObject* go = r.go.Get();
        if (!go) continue;
        // Clearing the pointer makes the comparison below fail when the row comes back into use,
        // so its text and height are set again.
        if (i >= window) {
            if (go->ActiveSelf()) go->SetActive(false);
            r.log = nullptr;
            continue;
        }
        ConsoleLog* log = m_page->GetLog(m_first + i);
        if (!go->ActiveSelf()) go->SetActive(true);
        go->SetName("Log" + std::to_string(m_first + i + 1));
        // The pointer alone does not identify a log: once an old entry is freed, a new one can get
        // the same address, and the serial tells them apart. The count is compared too, so that a
        // changed number of repeats updates the badge. An unchanged row skips the text and
        // measuring work.
        if (log != r.log || log->m_serial != r.serial || log->CollapsedCount != r.count) {
            r.log = log;
            r.serial = log->m_serial;
            r.count = log->CollapsedCount;
            if (eng::Text* t = r.text.Get()) t->SetText(log->GetLogText());
            if (eng::LayoutElement* le = r.layout.Get()) le->SetPreferredHeight(Measure(*log, r));
            // The badge belongs to collapsed entries that stand for at least two logs. Its number
            // stops at 999, so 1500 repeats also read 999.
            const bool badge = log->Collapsible && log->CollapsedCount > 1;
            if (eng::GameObject* b = r.badge.Get()) b->SetActive(badge);
            if (badge)
                if (eng::Text* bt = r.badgeText.Get()) bt->SetText(std::to_string(std::min(log->CollapsedCount, 999)));
        }
    }
    // The jump is left to the next Update instead of being made here, so that the scroll position
    // is set after the rows have received their new texts and heights.
    if (m_followBottom) m_scrollToEdge = -1;
}

namespace {

// A scrolling list inside `panel` between `top` and `bottom` insets; returns its content.
eng::RectTransform* ScrollList(eng::GameObject* panel, float top, float bottom, float padding, bool scrollbar,
                               eng::Ref<eng::ScrollRect>& scrollOut) {
    eng::GameObject* viewport = eng::GameObject::Create("Viewport", panel->GetTransform());
    auto* vrt = AddRectTransform(viewport);
    // The viewport gives up 25 at its right side when there is a scrollbar; the insets keep it
    // clear of the toolbars above and below.
    vrt->SetOffsetMin({0, bottom});
    vrt->SetOffsetMax({scrollbar ? -25.0f : 0.0f, -top});
    // The image is fully transparent but still takes touches, so a drag that starts between two
    // rows scrolls the list. The overlay looks this object up by the name "Viewport" to turn that
    // off.
    auto* catcher = viewport->AddComponent<eng::UIImage>();
    catcher->SetColor(eng::Color(1, 1, 1, 0));
    viewport->AddComponent<eng::RectMask2D>();
    eng::GameObject* content = eng::GameObject::Create("Content", viewport->GetTransform());
    auto* crt = AddRectTransform(content, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0.5f, 1);
    auto* column = content->AddComponent<eng::VerticalLayoutGroup>();
    column->SetPadding({static_cast<int>(padding), static_cast<int>(padding), static_cast<int>(padding),
                        static_cast<int>(padding)});
    column->SetSpacing(4);
    column->SetChildControlWidth(true);
    column->SetChildControlHeight(true);
    column->SetChildForceExpandHeight(false);
    // The content's height comes from the preferred heights of its rows, so the values set by
    // Measure also decide how far the list can scroll.
    content->AddComponent<eng::ContentSizeFitter>()->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
    auto* sr = viewport->AddComponent<eng::ScrollRect>();
    sr->SetHorizontal(false);
    sr->SetVertical(true);
    sr->SetMovementType(eng::ScrollRect::MovementType::Clamped);
    sr->SetScrollSensitivity(20);
    sr->SetContent(crt);
    sr->SetViewport(vrt);
    if (scrollbar) {
        eng::GameObject* bar = eng::GameObject::Create("Scrollbar", panel->GetTransform());
        // The bar is 25 wide with its centre 12.5 inside the right edge, which fills exactly the
        // strip the viewport left free. The two lines after it change the vertical insets alone
        // and keep the x offsets.
        auto* brt = AddRectTransform(bar, 25, 0, 1, 0, 1, 1, 0, 0, 0, -12.5f, 0);
        brt->SetOffsetMin({brt->OffsetMin().x, bottom});
        brt->SetOffsetMax({brt->OffsetMax().x, -top});
        bar->AddComponent<eng::UIImage>()->SetColor(eng::Color(1, 1, 1, 0.1f));
        eng::GameObject* handle = eng::GameObject::Create("Handle", bar->GetTransform());
        auto* hrt = AddRectTransform(handle);
        auto* himg = handle->AddComponent<eng::UIImage>();
        himg->SetColor(eng::Color(1, 1, 1, 0.5f));
        auto* sb = bar->AddComponent<eng::Scrollbar>();
        sb->SetHandleRect(hrt);
        sb->SetTargetGraphic(himg);
        sb->SetDirection(eng::Scrollbar::Direction::BottomToTop);
        sr->SetVerticalScrollbar(sb);
    }
    scrollOut = sr;
    return crt;
}

}  // namespace

void ConsoleViewDebugMenu::BuildPanel(eng::Transform* parent, float topPadding) {
    eng::GameObject* panel = eng::GameObject::Create("ConsoleViewDebugMenu", parent);
    auto* rt = AddRectTransform(panel);
    rt->SetOffsetMax({0, -topPadding});
    rt->SetOffsetMin({0, 0});
    panel->AddComponent<eng::UIImage>()->SetColor(VIEW_BACK);
    m_panel = panel;
    // Keeps the list clear of a toolbar at both ends with a margin of 10. BuildToolbars adds those
    // bars later as children of this same panel, the lower one raised by 10.
    const float bars = ConsoleDebugPage::TOOLBAR_HEIGHT + 10;
    m_content = ScrollList(panel, bars, bars, Padding(), true, m_scroll);
}

eng::Transform* ConsoleViewDebugMenu::ToolbarParent() const {
    eng::GameObject* p = m_panel.Get();
    return p ? p->GetTransform() : nullptr;
}

void ConsoleViewDebugMenu::InitialiseLogElement(Row& row) {
    eng::GameObject* go = eng::GameObject::Create("Log", m_content->GetGameObject()->GetTransform());
    AddRectTransform(go);
    auto* img = go->AddComponent<eng::UIImage>();
    img->SetColor(eng::Color::white());
    auto* b = go->AddComponent<eng::Button>();
    b->SetTargetGraphic(img);
    eng::ColorBlock colours = b->Colors();
    colours.normalColor = Rgba(18, 89, 123, 180);
    colours.highlightedColor = Rgba(18, 89, 123, 180);
    colours.selectedColor = Rgba(18, 89, 123, 180);
    colours.pressedColor = Rgba(18, 89, 123, 255);
    b->SetColors(colours);
    row.layout = go->AddComponent<eng::LayoutElement>();
    eng::GameObject* textGo = eng::GameObject::Create("Text", go->GetTransform());
    auto* trt = AddRectTransform(textGo);
    trt->SetOffsetMin({Padding(), 0});
    // The 60 at the right is room for the counter badge, and Measure takes the same 60 off the
    // text width. Changing one without the other makes the measured heights wrong.
    trt->SetOffsetMax({-60, 0});
    eng::Text* t = AddTextComponent(textGo, "", eng::Color::white(), ConsoleDebugPage::FONT_SIZE, false,
                                    ConsoleDebugPage::FONT_SIZE);
    t->SetAlignment(eng::TextAnchor::MiddleLeft);
    t->SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
    row.text = t;
    eng::GameObject* badge = eng::GameObject::Create("CounterPanel", go->GetTransform());
    AddRectTransform(badge, 70, 40, 1, 0.5f, 1, 0.5f, 0, 0, 0, -40, 0);
    badge->AddComponent<eng::UIImage>()->SetColor(Rgba(255, 161, 0));
    row.badgeText = CreateFillParentText(badge->GetTransform(), "Count", "", eng::Color::black(), 30, true, 30);
    badge->SetActive(false);
    row.badge = badge;
    row.go = go;
    // Rows are reused for different logs, so the listener keeps the row's index and looks up its
    // log at the moment of the tap. A pointer to the Row would not do either, since m_rows may
    // move its elements as it grows.
    const size_t index = m_rows.size();
    b->OnClick().AddListener(eng::Bind(this, [this, index] {
        if (index < m_rows.size()) RowTapped(m_rows[index].log);
    }));
}

void ConsoleViewDebugMenu::RowTapped(ConsoleLog* log) {
    if (log && m_page) m_page->OpenLog(log);
}

bool ConsoleViewOnScreen::Visible() const {
    const eng::GameObject* p = m_panel.Get();
    return p && p->ActiveInHierarchy();
}

void ConsoleViewOnScreen::BuildPanel(eng::Transform* parent, float) {
    eng::GameObject* panel = eng::GameObject::Create("ConsoleViewOnScreen", parent);
    AddRectTransform(panel);
    auto* img = panel->AddComponent<eng::UIImage>();
    img->SetColor(eng::Color(0.15f, 0.15f, 0.15f, 0.8f));
    img->SetRaycastTarget(false);
    m_panel = panel;
    m_content = ScrollList(panel, 280, 0, Padding(), false, m_scroll);
    // The overlay lets every touch through to the game.
    if (eng::Transform* vp = panel->GetTransform()->Find("Viewport"))
        if (auto* catcher = vp->GetGameObject()->GetComponent<eng::UIImage>()) catcher->SetRaycastTarget(false);
    // Hidden until ToggleOnScreenView. The view component sits on the menu's object and not on
    // this panel, so its ReportReady task can still run, and the page does get its second report.
    panel->SetActive(false);
}

// Unlike the rows of the page, these have no button and carry the text on the row object itself.
// The badge hangs from the top corner, level with the first line of a long message.
void ConsoleViewOnScreen::InitialiseLogElement(Row& row) {
    eng::GameObject* go = eng::GameObject::Create("Log", m_content->GetGameObject()->GetTransform());
    AddRectTransform(go);
    row.layout = go->AddComponent<eng::LayoutElement>();
    eng::Text* t = AddTextComponent(go, "", eng::Color(1, 1, 1, TEXT_ALPHA), ConsoleDebugPage::FONT_SIZE, false,
                                    ConsoleDebugPage::FONT_SIZE);
    t->SetAlignment(eng::TextAnchor::UpperLeft);
    t->SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
    row.text = t;
    eng::GameObject* badge = eng::GameObject::Create("CounterPanel", go->GetTransform());
    AddRectTransform(badge, 70, 40, 1, 1, 1, 1, 0, 0, 0, -40, -20);
    auto* bimg = badge->AddComponent<eng::UIImage>();
    bimg->SetColor(Rgba(255, 161, 0, 160));
    bimg->SetRaycastTarget(false);
    row.badgeText = CreateFillParentText(badge->GetTransform(), "Count", "", eng::Color::black(), 30, true, 30);
    badge->SetActive(false);
    row.badge = badge;
    row.go = go;
}

// ============================================================================ single log

void ConsoleSingleLogView::Build(ConsoleDebugPage* page, eng::Transform* parent) {
    m_page = page;
    eng::GameObject* panel = eng::GameObject::Create("LogView", parent);
    AddRectTransform(panel);
    panel->AddComponent<eng::UIImage>()->SetColor(VIEW_BACK);
    m_panel = panel;
    eng::HorizontalLayoutGroup* bar = Bar(panel->GetTransform(), "LogViewToolbar", 1, 0);
    // Overrides the common toolbar height with 100. The list below starts at an inset of 110,
    // which leaves a gap of 10, so the two numbers belong together.
    bar->GetGameObject()->GetComponent<eng::RectTransform>()->SetSizeDelta({0, 100});
    eng::Transform* bt = bar->GetGameObject()->GetTransform();
    BarButton(bt, "PreviousLog", "\u25C0", 140)->OnClick().AddListener(eng::Bind(this, &ConsoleSingleLogView::DisplayPreviousLog));
    BarButton(bt, "NextLog", "\u25B6", 140)->OnClick().AddListener(eng::Bind(this, &ConsoleSingleLogView::DisplayNextLog));
    BarButton(bt, "BeautifyLog", "JSON Beautify")->OnClick().AddListener(eng::Bind(this, &ConsoleSingleLogView::BeautifyLogViewLog));
    BarButton(bt, "SendLog", "Send")->OnClick().AddListener(eng::Bind(this, &ConsoleSingleLogView::SendLogViewLog));
    BarButton(bt, "CloseLog", "Close")->OnClick().AddListener(eng::Bind(this, &ConsoleSingleLogView::CloseView));
    eng::RectTransform* content = ScrollList(panel, 110, 0, 15, false, m_scroll);
    m_content = content->GetGameObject()->GetTransform();
    panel->SetActive(false);
}

// Looks at the panel's own flag and not at its parents, so a log left open still counts as shown
// while the menu around it is closed.
bool ConsoleSingleLogView::IsShown() const {
    const eng::GameObject* p = m_panel.Get();
    return p && p->ActiveSelf();
}

// Opening a log, also through the previous and next buttons, starts with the plain text;
// beautifying has to be asked for again for each one.
void ConsoleSingleLogView::DisplayLog(ConsoleLog* log) {
    if (!log) return;
    m_log = log;
    m_serial = log->m_serial;
    Show(false);
}

// Rebuilds the text from scratch as a column of pieces of limited length, then shows the panel and
// scrolls to the beginning. Without a log or a content object the panel is left as it was.
void ConsoleSingleLogView::Show(bool beautify) {
    m_beautified = beautify;
    eng::Transform* content = m_content.Get();
    if (!content || !m_log) return;
    for (int i = content->ChildCount() - 1; i >= 0; --i) eng::Object::Destroy(content->GetChild(i)->GetGameObject());
    for (const std::string& piece : m_log->GeFullLogTextWithMaxCharsPerString(beautify, true, MAX_CHARS)) {
        eng::GameObject* go = eng::GameObject::Create("LogPiece", content);
        AddRectTransform(go);
        eng::Text* t = AddTextComponent(go, piece, eng::Color::white(), ConsoleDebugPage::FONT_SIZE, false,
                                        ConsoleDebugPage::FONT_SIZE);
        t->SetAlignment(eng::TextAnchor::UpperLeft);
        t->SetVerticalOverflow(eng::VerticalWrapMode::Overflow);
        // The height is measured for a fixed text width of 1100, not for the panel's real width,
        // with 10 added below the piece.
        go->AddComponent<eng::LayoutElement>()->SetPreferredHeight(t->PreferredHeightForWidth(1100) + 10);
    }
    if (eng::GameObject* p = m_panel.Get()) p->SetActive(true);
    if (eng::ScrollRect* s = m_scroll.Get()) s->SetVerticalNormalizedPosition(1.0f);
}

std::vector<std::string> ConsoleSingleLogView::Pieces() const {
    std::vector<std::string> out;
    const eng::Transform* content = m_content.Get();
    if (!content) return out;
    for (int i = 0; i < content->ChildCount(); ++i) {
        const eng::GameObject* go = content->GetChild(i)->GetGameObject();
        // Show removes the old pieces with Destroy, after which they can still be children for a
        // while. Skipping those marked for destruction keeps the previous log's text out of the
        // result.
        if (go->IsDestroyPending()) continue;
        if (const auto* t = go->GetComponent<eng::Text>()) out.push_back(t->GetText());
    }
    return out;
}

void ConsoleSingleLogView::DisplayPreviousLog() {
    if (!m_page || !m_log) return;
    // At the first log the index becomes -1, and for a log the filters now hide it becomes -2.
    // GetLog returns null for both, so the view stays on the current one.
    if (ConsoleLog* prev = m_page->GetLog(m_page->IndexOfFiltered(m_log) - 1)) DisplayLog(prev);
}

void ConsoleSingleLogView::DisplayNextLog() {
    if (!m_page || !m_log) return;
    const int at = m_page->IndexOfFiltered(m_log);
    // Needs its own check, unlike the previous button: a hidden log has index -1, and adding 1
    // would give 0 and jump to the first log of the list.
    if (at < 0) return;
    if (ConsoleLog* next = m_page->GetLog(at + 1)) DisplayLog(next);
}

void ConsoleSingleLogView::BeautifyLogViewLog() { Show(true); }

void ConsoleSingleLogView::SendLogViewLog() {
    if (!m_log || !m_page) return;
    // Sends this one log in the form now on screen, plain or beautified. The stack trace setting
    // of the send view is not consulted: the full trace is requested here.
    m_page->SetLastExport(ConsoleDebugPage::CreateLogsEmail(m_log->GetRawText(true, m_beautified, true)));
}

void ConsoleSingleLogView::CloseView() {
    if (eng::GameObject* p = m_panel.Get()) p->SetActive(false);
}

// ============================================================================ start-up buffer

void LogsCollector::Activate() {
    // A second call must not register a second listener, or each message would be stored twice and
    // one registration would stay behind after OnDestroy.
    if (m_listener) return;
    m_listener = eng::Log::AddListener([this](const std::string& m, const std::string& st, eng::LogType t) {
        // Messages can arrive from several threads, so the deque is guarded here and in GetLogs.
        // At the limit the oldest message makes room for the new one. The time is taken on
        // arrival, because the page may replay the message much later.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_logs.size() >= MAX_LOGS) m_logs.pop_front();
        m_logs.push_back({Truncated(m, ConsoleDebugPage::MAX_MESSAGE_BYTES),
                          Truncated(st, ConsoleDebugPage::MAX_STACKTRACE_BYTES), t, eng::Time::RealtimeSinceStartup()});
    });
}

std::vector<LogsCollector::Log> LogsCollector::GetLogs() const {
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_logs.begin(), m_logs.end()};
}

void LogsCollector::OnDestroy() {
    // The listener captures this object, so it has to be removed before the object goes away.
    if (m_listener) eng::Log::RemoveListener(m_listener);
    m_listener = 0;
}

// ============================================================================ the page

bool ConsoleDebugPage::GetConsoleEnabled(bool defaultValue) {
    // The default counts just while nothing has been stored. A stored value is on when it equals 1
    // and off for any other number.
    if (!eng::PreferenceStore::HasKey(CONSOLE_ENABLED_KEY)) return defaultValue;
    return eng::PreferenceStore::GetInt(CONSOLE_ENABLED_KEY, 0) == 1;
}

// With overwriteValueIfExists false, an existing choice wins. The page therefore reads the setting
// back instead of taking the argument: with 0 stored and enabled true, logging stays off and the
// button says so.
void ConsoleDebugPage::SetConsoleEnabled(bool enabled, bool overwriteValueIfExists) {
    if (overwriteValueIfExists || !eng::PreferenceStore::HasKey(CONSOLE_ENABLED_KEY)) {
        eng::PreferenceStore::SetInt(CONSOLE_ENABLED_KEY, enabled ? 1 : 0);
        eng::PreferenceStore::Save();
    }
    if (ConsoleDebugPage* page = Instance()) {
        page->m_loggingEnabled = GetConsoleEnabled(CONSOLE_ENABLED_DEFAULT);
        page->RefreshOnOffButton();
    }
}

// Escapes byte by byte, so a UTF-8 character becomes several groups. A line break, 0x0A, turns
// into "%0A", the high four bits choosing the first digit and the low four the second. The loop
// variable is unsigned because std::isalnum and the table index must not get a negative value.
std::string ConsoleDebugPage::MyEscapeURL(const std::string& url) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;  // spaces are "%20" already: no "+" to replace
}

// There is no recipient; the user fills it in. Both parts are escaped because a raw "&" or line
// break inside them would end or damage the field.
std::string ConsoleDebugPage::MailUrl(const std::string& subject, const std::string& body) {
    return "mailto:?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
}

// The logs themselves do not go into the mail, whose body just says where to find them. They go to
// the clipboard, or to a file in the persistent data folder when the clipboard refuses. The file
// is opened with "wb", so a later export replaces an earlier one.
LogsExport ConsoleDebugPage::CreateLogsEmail(const std::string& logsString) {
    LogsExport result;
    result.copiedToClipboard = eng::Application::SetClipboardText(logsString);
    if (!result.copiedToClipboard) {
        const std::string path = eng::Application::PersistentDataPath() + "/" + EXPORT_FILE;
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(logsString.data(), 1, logsString.size(), f);
            std::fclose(f);
            result.file = path;
            eng::Log::Info("no clipboard here: the logs were written to " + path);
        } else {
            eng::Log::Error("the logs could not be written to " + path);
        }
    }
    const std::string vendor = ZDCore::Umbrella::Core() ? ZDCore::Umbrella::Core()->VendorId() : std::string();
    const std::string subject = "Log from Town Crunch (com.zandro.towncrunch)";
    const std::string where = result.copiedToClipboard ? "Logs were copied to your clipboard. Paste logs here:\n\n"
                                                       : "Logs were saved to " + result.file + ". Attach them here:\n\n";
    const std::string body = "Player ID: Server system not enabled\nVendor ID: " + vendor + "\nVersion: 0.0.1.0\n\n" +
                             where;
    result.mailUrl = MailUrl(subject, body);
    result.mailOpened = eng::Application::OpenURL(result.mailUrl);
    if (result.copiedToClipboard) eng::Log::Info("the logs were copied to the clipboard");
    return result;
}

void ConsoleDebugPage::Config(const std::string& title) {
    ZandroDebugPage::Config(title);
    s_instance = this;
    // The log listener compares against this id to decide whether it may touch the lists and the
    // UI, so Config has to run on the main thread.
    m_mainThread = std::this_thread::get_id();
    // The list replaces the page's grid and scroll area.
    eng::Transform* pt = GetGameObject()->GetTransform();
    eng::Transform* scroll = pt->Find("Scroll");
    if (scroll) scroll->GetGameObject()->SetActive(false);
    eng::GameObject* area = eng::GameObject::Create("ConsoleArea", pt);
    auto* rt = AddRectTransform(area);
    rt->SetOffsetMax({0, -340});
    auto* pageView = GetGameObject()->AddComponent<ConsoleViewDebugMenu>();
    // Stored before Initialise, since ViewInitialised and what it calls reach the list through
    // this reference.
    m_pageView = pageView;
    pageView->Initialise(this, area->GetTransform(), 0);
    ZandroDebugMenu* menu = GetMenu();
    // The overlay and the capture host live on the menu's object, outside this page, so they do
    // not depend on the page being open. Without a menu they fall back to the page's own object.
    eng::GameObject* root = menu ? menu->GetGameObject() : GetGameObject();
    auto* screenView = root->AddComponent<ConsoleViewOnScreen>();
    m_screenView = screenView;
    screenView->Initialise(this, root->GetTransform(), 0);
    // The overlay draws under the menu's panel and button.
    if (eng::GameObject* p = screenView->Panel()) p->GetTransform()->SetSiblingIndex(0);
    if (!root->GetComponent<ConsoleCaptureHost>()) root->AddComponent<ConsoleCaptureHost>();
    BuildSendLogsView();
}

void ConsoleDebugPage::CleanUp() {}

void ConsoleDebugPage::ViewInitialised() {
    // Equality with 2 makes the set-up run once, when the second view has reported; any further
    // report passes by.
    if (++m_viewsReady != 2) return;
    BuildToolbars();
    // The overlay starts hidden; collapsing, current view only, full stack traces and beautified
    // JSON start as the toolbar shows them.
    m_areLogsCollapsed = false;
    m_currentViewOnlyEnabled = true;
    m_fullStacktraceEnabled = false;
    m_beautifyJsonEnabled = false;
    // The first run has no stored choice and takes its starting value from the settings asset, if
    // there is one. SetConsoleEnabled stores it, so a later change in the asset does not override
    // what is saved.
    if (!eng::PreferenceStore::HasKey(CONSOLE_ENABLED_KEY)) {
        const DebugMenu::DebuggerSettingsScriptable* settings = DebugMenu::DebuggerSettingsScriptable::Load();
        if (settings) SetConsoleEnabled(settings->m_debugConsoleEnabled);
    }
    // Must come before AddStartupLogs: HandleNewLog throws messages away while logging is off, and
    // the collector is destroyed after the replay.
    m_loggingEnabled = GetConsoleEnabled(CONSOLE_ENABLED_DEFAULT);
    RefreshOnOffButton();
    RefreshStateButton(m_collapseButton.Get(), m_areLogsCollapsed);
    RefreshStateButton(m_screenButton.Get(), false);
    RefreshStateButton(m_currentViewOnlyButton.Get(), m_currentViewOnlyEnabled);
    RefreshStateButton(m_fullStacktraceButton.Get(), m_fullStacktraceEnabled);
    RefreshStateButton(m_beautifyButton.Get(), m_beautifyJsonEnabled);
    // The replay comes before live capture so that the older messages stand first in the ring.
    // Capturing first could put newer ones ahead of them.
    AddStartupLogs();
    StartCapture();
}

void ConsoleDebugPage::StartCapture() {
    if (m_capturing) return;
    m_capturing = true;
    m_listener = eng::Log::AddListener([this](const std::string& m, const std::string& st, eng::LogType t) {
        // HandleNewLog changes unlocked lists and UI objects, so it runs directly for main-thread
        // messages alone. Those of other threads wait in m_pending with their arrival time. A full
        // queue refuses new messages, whereas the ring gives up its oldest.
        if (std::this_thread::get_id() == m_mainThread) {
            HandleNewLog(m, st, FromEngine(t));
            return;
        }
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        if (m_pending.size() < MAX_LOGS)
            m_pending.push_back({Truncated(m, MAX_MESSAGE_BYTES), Truncated(st, MAX_STACKTRACE_BYTES), t,
                                 eng::Time::RealtimeSinceStartup()});
        m_hasPending.store(true, std::memory_order_release);
    });
}

void ConsoleDebugPage::StopCapture() {
    if (m_listener) eng::Log::RemoveListener(m_listener);
    m_listener = 0;
    m_capturing = false;
}

void ConsoleDebugPage::DrainPending() {
    // The atomic flag spares the lock in the frames where no other thread has logged.
    if (!m_hasPending.load(std::memory_order_acquire)) return;
    std::vector<LogsCollector::Log> taken;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        // The swap keeps the lock short, and the messages are handled after it is released. The
        // flag is cleared under the same lock, so a message queued later sets it again and is
        // picked up by the next drain. Queued messages join the list when drained, which can be
        // after main-thread messages with a later time.
        taken.swap(m_pending);
        m_hasPending.store(false, std::memory_order_release);
    }
    for (const auto& l : taken) HandleNewLog(l.LogString, l.StackTrace, FromEngine(l.Type), l.Time);
}

void ConsoleCaptureHost::Update() {
    if (ConsoleDebugPage* page = ConsoleDebugPage::Instance()) page->DrainPending();
}

void ConsoleDebugPage::OnDestroy() {
    StopCapture();
    // Config of a newer page may have replaced the instance already, so the reference is cleared
    // only when it still points here.
    if (s_instance.Get() == this) s_instance.Reset();
    ZandroDebugPage::OnDestroy();
}

void ConsoleDebugPage::OnShown() {
    if (ConsoleViewDebugMenu* v = m_pageView.Get()) v->ResetView();
}

void ConsoleDebugPage::AddStartupLogs() {
    std::vector<LogsCollector*> collectors;
    eng::GameObject::FindObjectsOfType(collectors, true);
    for (LogsCollector* c : collectors) {
        // The original arrival times are passed on, so the entries do not all carry the moment of
        // the replay. Destroying the collector afterwards also ends its listener, through its
        // OnDestroy.
        for (const auto& l : c->GetLogs()) HandleNewLog(l.LogString, l.StackTrace, FromEngine(l.Type), l.Time);
        eng::Object::Destroy(c->GetGameObject());
    }
}

void ConsoleDebugPage::HandleNewLog(const std::string& logString, const std::string& stackTrace, LogType type,
                                    std::optional<double> logTime) {
    // While logging is off, messages are discarded and not just hidden; switching it on again does
    // not bring them back.
    if (!m_loggingEnabled) return;
    size_t start = logString.find_first_not_of(" \t\r\n");
    // Leading white space is removed, and a message made of nothing else becomes an empty string.
    const std::string trimmed = start == std::string::npos ? std::string() : logString.substr(start);
    auto log = std::make_unique<ConsoleLog>(Truncated(trimmed, MAX_MESSAGE_BYTES),
                                            Truncated(stackTrace, MAX_STACKTRACE_BYTES), type, logTime);
    log->m_serial = ++m_serial;
    ConsoleLog* l = log.get();
    // Room is made before the new entry is added, so the ring does not exceed MAX_LOGS. It also
    // has to precede the lookup of the group below: Drop may erase a group from the map, which
    // would invalidate a reference to it.
    if (m_logs.size() >= MAX_LOGS) Drop(m_logs.front().get());
    m_logs.push_back(std::move(log));
    m_logsPerType[static_cast<int>(type)].push_back(l);
    UpdateLogsCounters();
    std::deque<ConsoleLog*>& group = m_collapsedLogs[l->HashCode];
    // The entry must be in its group before FilterLog runs, which takes the repeat count from the
    // group's size and tests whether this entry is its last.
    group.push_back(l);
    if (!FilterLog(*l)) {
        if (m_areLogsCollapsed && group.size() > 1) {
            // When collapsed, the newest repeat stands for the group and moves to the end of the
            // list. After messages A, B, A the list [A1, B] loses A1 at index 0 and becomes [B,
            // A2], with a count of 2 on A2. The index is -1 if the earlier entry was not listed.
            ConsoleLog* previous = group[group.size() - 2];
            auto it = std::find(m_filteredLogs.begin(), m_filteredLogs.end(), previous);
            int oldIndex = -1;
            if (it != m_filteredLogs.end()) {
                oldIndex = static_cast<int>(it - m_filteredLogs.begin());
                m_filteredLogs.erase(it);
            }
            m_filteredLogs.push_back(l);
            if (ConsoleViewDebugMenu* v = m_pageView.Get()) v->UpdateCollapsedLog(*previous, oldIndex, *l);
            if (ConsoleViewOnScreen* v = m_screenView.Get()) v->UpdateCollapsedLog(*previous, oldIndex, *l);
        } else {
            m_filteredLogs.push_back(l);
        }
    }
    if (ConsoleViewDebugMenu* v = m_pageView.Get()) v->AddLog(*l);
    if (ConsoleViewOnScreen* v = m_screenView.Get()) v->AddLog(*l);
}

// Takes the entry out of the lists that point to it before m_logs.pop_front() frees it; a new list
// of log pointers has to be cleaned up here as well. The argument must be the front of m_logs,
// because that is what gets popped.
void ConsoleDebugPage::Drop(ConsoleLog* oldest) {
    auto& perType = m_logsPerType[static_cast<int>(oldest->m_logType)];
    // Both lists are filled in order of arrival, so the oldest entry of the ring is also the
    // oldest of its type and no search is needed.
    if (!perType.empty() && perType.front() == oldest) perType.pop_front();
    auto g = m_collapsedLogs.find(oldest->HashCode);
    if (g != m_collapsedLogs.end()) {
        auto& list = g->second;
        auto it = std::find(list.begin(), list.end(), oldest);
        if (it != list.end()) list.erase(it);
        if (list.empty()) m_collapsedLogs.erase(g);
    }
    auto f = std::find(m_filteredLogs.begin(), m_filteredLogs.end(), oldest);
    if (f != m_filteredLogs.end()) m_filteredLogs.erase(f);
    if (ConsoleSingleLogView* v = m_logView.Get(); v && v->Shown() == oldest) v->CloseView();
    m_logs.pop_front();
    if (ConsoleViewDebugMenu* v = m_pageView.Get()) v->ResetView();
    if (ConsoleViewOnScreen* v = m_screenView.Get()) v->ResetView();
}

// Asserts follow the switch for plain logs and exceptions the one for errors, the same pairs the
// counters add up. A value outside the enum is shown.
bool ConsoleDebugPage::ShowsType(LogType type) const {
    switch (type) {
        case LogType::Log:
        case LogType::Assert: return m_showLogs;
        case LogType::Warning: return m_showWarnings;
        case LogType::Error:
        case LogType::Exception: return m_showErrors;
    }
    return true;
}

void ConsoleDebugPage::SetShowsType(LogType type, bool on) {
    switch (type) {
        case LogType::Log:
        case LogType::Assert: m_showLogs = on; break;
        case LogType::Warning: m_showWarnings = on; break;
        case LogType::Error:
        case LogType::Exception: m_showErrors = on; break;
    }
    RefreshStateButton(m_logsToggle.Get(), m_showLogs);
    RefreshStateButton(m_warningsToggle.Get(), m_showWarnings);
    RefreshStateButton(m_errorsToggle.Get(), m_showErrors);
    FiltersUpdated();
}

// More than a test: it also writes the entry's collapse state, repeat count, highlighting and
// Filtered flag, which the views read afterwards. It returns true when the entry is to be hidden.
bool ConsoleDebugPage::FilterLog(ConsoleLog& log) {
    bool filtered = !ShowsType(log.m_logType);
    log.Collapsible = m_areLogsCollapsed;
    auto g = m_collapsedLogs.find(log.HashCode);
    if (g != m_collapsedLogs.end()) {
        const auto& group = g->second;
        log.CollapsedCount = static_cast<int>(group.size());
        // In collapsed mode the last entry of a group is the one that stays visible.
        if (m_areLogsCollapsed && !group.empty() && group.back() != &log) filtered = true;
        if (!filtered && !m_searchKeywords.empty()) {
            ConsoleLog* first = group.front();
            // Entries of a group share their search result: the first is searched and the others
            // copy from it. If the first is itself hidden, by its type, by collapsing or by the
            // search, its highlighting may be out of date, so the entry is searched on its own.
            if (first == &log || first->Filtered) log.HighlightSearchKeywords(m_searchKeywords);
            else log.CopyHighlightedState(*first);
            if (!log.m_containsSearchKeywords) filtered = true;
        } else if (m_searchKeywords.empty() && !log.m_highlightKeywords.empty()) {
            // The search was cleared, so highlighting left from the earlier keywords is removed.
            log.HighlightSearchKeywords({});
        }
    }
    log.Filtered = filtered;
    return filtered;
}

void ConsoleDebugPage::ResetFilteredLogs() {
    // Walks the ring from oldest to newest. FilterLog depends on that order, since it reads the
    // Filtered flag of a group's first entry, which must already be up to date for this pass.
    m_filteredLogs.clear();
    for (auto& l : m_logs)
        if (!FilterLog(*l)) m_filteredLogs.push_back(l.get());
}

void ConsoleDebugPage::FiltersUpdated() {
    ResetFilteredLogs();
    ResetViews();
}

void ConsoleDebugPage::ResetViews() {
    if (ConsoleViewDebugMenu* v = m_pageView.Get()) v->ResetView();
    if (ConsoleViewOnScreen* v = m_screenView.Get()) v->ResetView();
}

void ConsoleDebugPage::GoToTop() {
    if (ConsoleViewDebugMenu* v = m_pageView.Get()) v->GoToTop();
}

void ConsoleDebugPage::GoToBottom() {
    if (ConsoleViewDebugMenu* v = m_pageView.Get()) v->GoToBottom();
}

ConsoleLog* ConsoleDebugPage::GetLog(int index) const {
    // Callers step one past either end on purpose and take null as the sign to stop.
    if (index < 0 || index >= GetLogsCount()) return nullptr;
    return m_filteredLogs[static_cast<size_t>(index)];
}

int ConsoleDebugPage::IndexOfFiltered(const ConsoleLog* log) const {
    auto it = std::find(m_filteredLogs.begin(), m_filteredLogs.end(), log);
    return it == m_filteredLogs.end() ? -1 : static_cast<int>(it - m_filteredLogs.begin());
}

size_t ConsoleDebugPage::RingBytes() const {
    size_t n = 0;
    for (const auto& l : m_logs) n += l->Bytes();
    return n;
}

int ConsoleDebugPage::Count(LogType type) const {
    return static_cast<int>(m_logsPerType[static_cast<int>(type)].size());
}

void ConsoleDebugPage::UpdateLogsCounters() {
    auto label = [](eng::Button* b, const std::string& text) {
        if (eng::Text* t = LabelOf(b)) t->SetText(text);
    };
    // Counts what the ring holds, including logs hidden by the filters, so the numbers also fall
    // when old entries are dropped. Before the toolbars exist the buttons are null and nothing is
    // written.
    label(m_logsToggle.Get(), "L " + std::to_string(Count(LogType::Log) + Count(LogType::Assert)));
    label(m_warningsToggle.Get(), "W " + std::to_string(Count(LogType::Warning)));
    label(m_errorsToggle.Get(), "E " + std::to_string(Count(LogType::Exception) + Count(LogType::Error)));
}

void ConsoleDebugPage::ToggleOnScreenView() {
    ConsoleViewOnScreen* v = m_screenView.Get();
    eng::GameObject* p = v ? v->Panel() : nullptr;
    if (!p) return;
    p->SetActive(!p->ActiveSelf());
    if (ZandroDebugMenu* menu = GetMenu()) menu->RefreshCanvas();
    RefreshStateButton(m_screenButton.Get(), p->ActiveSelf());
    // Jumps to the newest logs, as the list may have changed a lot while the overlay was hidden.
    if (p->ActiveSelf()) v->ResetView();
}

// The opposite of what the button shows (with the key absent, "the stored value or off" would
// store on while capturing is already on, and the first tap would change nothing).
void ConsoleDebugPage::ToggleLoggingEnabled() { SetConsoleEnabled(!m_loggingEnabled); }

void ConsoleDebugPage::ToggleCollapseLogs() {
    m_areLogsCollapsed = !m_areLogsCollapsed;
    RefreshStateButton(m_collapseButton.Get(), m_areLogsCollapsed);
    // Collapsing changes which entries are listed and what their badges say, so the whole ring is
    // filtered again.
    FiltersUpdated();
}

// This and the next two switches leave the list on screen alone; SendLogs reads them when the next
// export is made.
void ConsoleDebugPage::ToggleCurrentViewOnly() {
    m_currentViewOnlyEnabled = !m_currentViewOnlyEnabled;
    RefreshStateButton(m_currentViewOnlyButton.Get(), m_currentViewOnlyEnabled);
}

void ConsoleDebugPage::ToggleFullStacktrace() {
    m_fullStacktraceEnabled = !m_fullStacktraceEnabled;
    RefreshStateButton(m_fullStacktraceButton.Get(), m_fullStacktraceEnabled);
}

void ConsoleDebugPage::ToggleBeautifyJson() {
    m_beautifyJsonEnabled = !m_beautifyJsonEnabled;
    RefreshStateButton(m_beautifyButton.Get(), m_beautifyJsonEnabled);
}

void ConsoleDebugPage::OpenSendLogsView() {
    if (eng::GameObject* v = m_sendLogsView.Get()) v->SetActive(true);
}

void ConsoleDebugPage::CloseSendLogsView() {
    if (eng::GameObject* v = m_sendLogsView.Get()) v->SetActive(false);
}

LogsExport ConsoleDebugPage::SendLogs() {
    std::string text;
    // A count makes sense when one entry stands for its repeats. Five equal messages go out as one
    // entry with a count of 5 in the collapsed view, and as five entries without counts otherwise.
    const bool withCount = m_currentViewOnlyEnabled && m_areLogsCollapsed;
    auto add = [&](const ConsoleLog& l) {
        text += l.GetRawText(m_fullStacktraceEnabled, m_beautifyJsonEnabled, withCount);
        text += "\n\n";
    };
    // The current view respects the type switches, the search and collapsing; the other branch
    // sends the whole ring regardless of them.
    if (m_currentViewOnlyEnabled) {
        for (const ConsoleLog* l : m_filteredLogs) add(*l);
    } else {
        for (const auto& l : m_logs) add(*l);
    }
    // The text is complete before this call. CreateLogsEmail logs messages of its own, which come
    // back through the listener and change the lists walked above.
    m_lastExport = CreateLogsEmail(text);
    return m_lastExport;
}

// Splits the text at "|" into keywords and skips empty parts, so "a||b" gives "a" and "b". It does
// not filter by itself; the caller has to run FiltersUpdated afterwards.
void ConsoleDebugPage::SetSearchText(const std::string& text) {
    if (eng::InputField* f = m_searchField.Get()) f->SetTextWithoutNotify(text);
    m_searchKeywords.clear();
    size_t start = 0;
    // The end position itself is allowed: for "a|" the second round starts at 2, the length of the
    // text, gets an empty part, finds no further bar and stops.
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!part.empty()) m_searchKeywords.push_back(part);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

void ConsoleDebugPage::FilterKeywords() {
    const eng::InputField* f = m_searchField.Get();
    SetSearchText(f ? f->GetText() : std::string());
}

void ConsoleDebugPage::RefreshStateButton(eng::Button* button, bool on) {
    if (!button) return;
    if (auto* img = button->GetGameObject()->GetComponent<eng::UIImage>()) img->SetColor(on ? TOGGLE_ON : TOGGLE_OFF);
}

void ConsoleDebugPage::RefreshOnOffButton() {
    eng::Button* b = m_onOffButton.Get();
    if (!b) return;
    if (eng::Text* t = LabelOf(b)) t->SetText(m_loggingEnabled ? "On" : "Off");
    RefreshStateButton(b, m_loggingEnabled);
}

void ConsoleDebugPage::BuildToolbars() {
    ConsoleViewDebugMenu* view = m_pageView.Get();
    eng::Transform* parent = view ? view->ToolbarParent() : nullptr;
    // Without the list view's panel no bar is made and the button references stay empty, which the
    // refresh methods tolerate.
    if (!parent) return;
    eng::Transform* top = Bar(parent, "TopToolbar", 1, 0)->GetGameObject()->GetTransform();
    BarButton(top, "GoToTopButton", "\u2191", 110)->OnClick().AddListener(eng::Bind(this, &ConsoleDebugPage::GoToTop));
    BarButton(top, "GoToBottomButton", "\u2193", 110)->OnClick().AddListener(eng::Bind(this, &ConsoleDebugPage::GoToBottom));
    BarButton(top, "SendLogs", "Send")->OnClick().AddListener(eng::Bind(this, &ConsoleDebugPage::OpenSendLogsView));
    m_onOffButton = BarButton(top, "ToggleOnOff", "On");
    m_onOffButton->OnClick().AddListener(eng::Bind(this, &ConsoleDebugPage::ToggleLoggingEnabled));
    m_screenButton = BarButton(top, "OnScreenConsoleToggle", "Screen View", 300);
    m_screenButton->OnClick().AddListener(eng::Bind(this, &ConsoleDebugPage::ToggleOnScreenView));
    m_collapseButton = BarButton(top, "CollapseLogsToggle", "Collapse", 230);
    m_collapseButton->OnClick().AddListener(eng::Bind(this, &ConsoleDebugPage::ToggleCollapseLogs));

    eng::Transform* bottom = Bar(parent, "BottomToolbar", 0, 10)->GetGameObject()->GetTransform();
    m_logsToggle = BarButton(bottom, "LogsToggle", "L", 160);
    // The flag is read at the tap, not when the listener is made, so each tap reverses the current
    // state.
    m_logsToggle->OnClick().AddListener(eng::Bind(this, [this] { SetShowsType(LogType::Log, !m_showLogs); }));
    m_warningsToggle = BarButton(bottom, "WarningsToggle", "W", 160);
    m_warningsToggle->OnClick().AddListener(
        eng::Bind(this, [this] { SetShowsType(LogType::Warning, !m_showWarnings); }));
    m_errorsToggle = BarButton(bottom, "ErrorsToggle", "E", 160);
    m_errorsToggle->OnClick().AddListener(eng::Bind(this, [this] { SetShowsType(LogType::Error, !m_showErrors); }));
    eng::GameObject* search = eng::GameObject::Create("SearchInputField", bottom);
    AddRectTransform(search);
    search->AddComponent<eng::LayoutElement>()->SetFlexibleWidth(1);
    auto* simg = search->AddComponent<eng::UIImage>();
    simg->SetColor(eng::Color(0.92f, 0.92f, 0.92f, 1));
    simg->SetCornerRadius(10);
    eng::Text* st = CreateFillParentText(search->GetTransform(), "Text", "", Rgba(30, 30, 30), 40, false, 40);
    st->SetAlignment(eng::TextAnchor::MiddleLeft);
    eng::Text* placeholder = CreateFillParentText(search->GetTransform(), "Placeholder", "search", Rgba(90, 90, 90),
                                                  32, false, 32);
    placeholder->SetFontStyle(eng::FontStyle::Italic);
    placeholder->SetAlignment(eng::TextAnchor::MiddleLeft);
    auto* field = search->AddComponent<eng::InputField>();
    field->SetTargetGraphic(simg);
    field->SetTextComponent(st);
    field->SetPlaceholder(placeholder);
    m_searchField = field;
    // Typing alone does not filter; the keywords are read from the field and applied when this
    // button is tapped, in that order.
    BarButton(bottom, "SearchButton", "S", 110)->OnClick().AddListener(eng::Bind(this, [this] {
        FilterKeywords();
        FiltersUpdated();
    }));
    RefreshStateButton(m_logsToggle.Get(), true);
    RefreshStateButton(m_warningsToggle.Get(), true);
    RefreshStateButton(m_errorsToggle.Get(), true);
    UpdateLogsCounters();
    // The single-log view covers the list and both toolbars.
    auto* logView = GetGameObject()->AddComponent<ConsoleSingleLogView>();
    logView->Build(this, parent);
    m_logView = logView;
    // The send view was already made in Config, so it is moved to the end of its siblings to stay
    // in front of the list and what was just added to it.
    if (eng::GameObject* send = m_sendLogsView.Get()) send->GetTransform()->SetAsLastSibling();
}

void ConsoleDebugPage::OpenLog(ConsoleLog* log) {
    if (ConsoleSingleLogView* v = m_logView.Get()) v->DisplayLog(log);
}

void ConsoleDebugPage::BuildSendLogsView() {
    eng::GameObject* area = nullptr;
    // Depends on the object name given in Config. If it is not found, the view is attached to the
    // page itself.
    if (eng::Transform* t = GetGameObject()->GetTransform()->Find("ConsoleArea")) area = t->GetGameObject();
    eng::GameObject* view = eng::GameObject::Create("SendLogsView", area ? area->GetTransform() : GetGameObject()->GetTransform());
    AddRectTransform(view);
    view->AddComponent<eng::UIImage>()->SetColor(Rgba(115, 115, 115, 200));
    auto* column = view->AddComponent<eng::VerticalLayoutGroup>();
    column->SetSpacing(40);
    column->SetChildAlignment(eng::TextAnchor::MiddleCenter);
    // The column places the buttons but does not size them, so the 500 by 100 set on each button
    // below holds, and not the flexible width BarButton gives.
    column->SetChildControlWidth(false);
    column->SetChildControlHeight(false);
    column->SetChildForceExpandHeight(false);
    column->SetChildForceExpandWidth(false);
    eng::Transform* vt = view->GetTransform();
    auto button = [vt](const char* name, const char* label) {
        eng::Button* b = BarButton(vt, name, label);
        b->GetGameObject()->GetComponent<eng::RectTransform>()->SetSizeDelta({500, 100});
        return b;
    };
    m_currentViewOnlyButton = button("CurrentViewOnly", "Current View Only");
    m_currentViewOnlyButton->OnClick().AddListener(eng::Bind(this, &ConsoleDebugPage::ToggleCurrentViewOnly));
    m_fullStacktraceButton = button("FullStacktrace", "Full Stacktrace");
    m_fullStacktraceButton->OnClick().AddListener(eng::Bind(this, &ConsoleDebugPage::ToggleFullStacktrace));
    m_beautifyButton = button("BeautifyJSON", "Beautify JSON");
    m_beautifyButton->OnClick().AddListener(eng::Bind(this, &ConsoleDebugPage::ToggleBeautifyJson));
    // The returned export is not used here; SendLogs keeps it in m_lastExport.
    button("SendLogsNow", "Send Logs")->OnClick().AddListener(eng::Bind(this, [this] { SendLogs(); }));
    button("CloseSendLogs", "Close")->OnClick().AddListener(eng::Bind(this, &ConsoleDebugPage::CloseSendLogsView));
    view->SetActive(false);
    m_sendLogsView = view;
}

}  // namespace ZDDebug::Console
