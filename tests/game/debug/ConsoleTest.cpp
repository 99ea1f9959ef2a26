/*
 * Checks the debug console from a single log entry up to the page that captures, filters and
 * exports entries. The entry tests build ConsoleLog objects directly, while the page tests log
 * through eng::Log and read back what the page kept. Two views of the data matter: AllLogs holds
 * what was captured, and GetLog with GetLogsCount shows what is left after filtering and
 * collapsing. The last tests cover messages logged before the menu exists and export through
 * platform handlers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Application.h"
#include "game/debug/ConsoleDebugPage.h"
#include "game/debug/ConsoleLog.h"
#include "tests/game/debug/DebugTestSupport.h"

namespace {

using namespace ZDDebug::Console;

TEST(ConsoleLog, DisplayTextTimeTagAndRawText) {
    const std::string longText(500, 'a');
    ConsoleLog info(longText, "", LogType::Log, 125.7);
    // Long plain messages are cut to 300 characters, 297 of text plus the three dots.
    EXPECT_EQ(info.m_displayLogString, std::string(297, 'a') + "...");
    // 125.7 seconds is 2 minutes and 5.7 seconds, and the fraction is dropped, not rounded.
    EXPECT_EQ(info.m_timeTag, "[02:05]");
    ConsoleLog error(longText, "at Foo.Bar()\r\n\n", LogType::Error, 3600.0 + 59.9);
    EXPECT_EQ(error.m_displayLogString, longText) << "errors show in full";
    // 3659.9 seconds is 60 minutes and 59 seconds. The minutes start again at each hour, so the
    // tag reads 00:59.
    EXPECT_EQ(error.m_timeTag, "[00:59]");
    EXPECT_EQ(error.m_stacktrace, "at Foo.Bar()");
    EXPECT_EQ(error.GetRawText(false, false, false), "[00:59] Error " + longText + "\nat Foo.Bar()");
    ConsoleLog tagged("<b>bold</b> and <color=#fff>white</color>", "", LogType::Warning, 0.0);
    // Markup in the incoming message is stripped, so the only tags in the display text are those
    // the console adds itself, such as the colours checked below.
    EXPECT_EQ(tagged.m_logString, "bold and white");
    EXPECT_NE(tagged.GetLogText().find("<color=#ffc040>Warning</color>"), std::string::npos);
    EXPECT_NE(ConsoleLog("flag is true", "", LogType::Log, 0.0).GetLogText().find("<color=#90f5f3>true</color>"),
              std::string::npos);
}

TEST(ConsoleLog, BeautifiesNestedEscapedJson) {
    const std::string message = R"(reply: {"a": 1, "inner": "{\"b\": [1, 2]}"} end)";
    const std::string out = ConsoleLog::BeautifyJsonSubstring(message);
    // The value of inner is a string holding escaped JSON. It is unescaped and laid out as a
    // nested object, while the text around the braces stays as it was.
    EXPECT_EQ(out, "reply: {\n  \"a\": 1,\n  \"inner\": {\n    \"b\": [\n      1,\n      2\n    ]\n  }\n} end");
    // Text whose braces never close, or whose contents do not parse, must come back unchanged.
    EXPECT_EQ(ConsoleLog::BeautifyJsonSubstring("no json {here"), "no json {here");
    EXPECT_EQ(ConsoleLog::BeautifyJsonSubstring("broken {\"a\": }"), "broken {\"a\": }");
}

TEST(ConsoleLog, KeywordSearchIsCaseInsensitiveAndHighlights) {
    ConsoleLog log("Loading the TOWN", "at Scene.Load()", LogType::Log, 0.0);
    // One matching keyword is enough, so the missing one does not matter. The highlight wraps the
    // text as logged and keeps its capitals.
    EXPECT_TRUE(log.HighlightSearchKeywords({"missing", "town"}));
    EXPECT_NE(log.GetLogText().find("<color=#FEFF5D>TOWN</color>"), std::string::npos);
    EXPECT_TRUE(log.HighlightSearchKeywords({"scene\\.load"})) << "the stack trace is searched too";
    EXPECT_FALSE(log.HighlightSearchKeywords({"nothing"}));
    EXPECT_FALSE(log.HighlightSearchKeywords({"(unclosed"})) << "a pattern that is no regex is taken literally";
    EXPECT_TRUE(ConsoleLog("a (unclosed b", "", LogType::Log, 0.0).HighlightSearchKeywords({"(unclosed"}));
}

// The console page of a built menu, capturing.
struct ConsoleFixture : zdtest::DebugMenuFixture {
    ConsoleFixture() {
        // Two frames run before the page is looked up, and the pointer is then kept for the whole
        // test.
        engine->Step(2);
        page = ConsoleDebugPage::Instance();
    }
    ConsoleDebugPage* page = nullptr;
};

TEST(ConsolePage, CapturesEveryTypeAndFiltersByType) {
    ConsoleFixture f;
    ASSERT_NE(f.page, nullptr);
    ASSERT_TRUE(f.page->Capturing());
    // The menu may have logged rows of its own by now, so the new ones are counted relative to
    // this number.
    const int before = f.page->GetLogsCount();
    eng::Log::Info("an info");
    eng::Log::Warning("a warning");
    eng::Log::Error("an error");
    eng::Log::Exception("an exception");
    eng::Log::Assert("an assert");
    EXPECT_EQ(f.page->GetLogsCount(), before + 5);
    EXPECT_EQ(f.page->Count(LogType::Exception), 1);
    // Switching off Log and Warning also hides the assert, so of the five new rows only the error
    // and the exception are left. An index past the end gives null.
    f.page->SetShowsType(LogType::Log, false);
    f.page->SetShowsType(LogType::Warning, false);
    ASSERT_EQ(f.page->GetLogsCount(), 2) << "errors and exceptions stay";
    EXPECT_EQ(f.page->GetLog(0)->m_logString, "an error");
    EXPECT_EQ(f.page->GetLog(1)->m_logString, "an exception");
    EXPECT_EQ(f.page->GetLog(2), nullptr);
}

TEST(ConsolePage, CollapsesRepeatsIntoTheNewestWithACount) {
    ConsoleFixture f;
    f.page->ToggleCollapseLogs();
    for (int i = 0; i < 3; ++i) {
        eng::Log::Info("same again");
        eng::Log::Info("other " + std::to_string(i));
    }
    // The six messages shrink to four rows: other 0, other 1, same again, other 2. A repeat moves
    // its row to the newest position, which puts it second from the end.
    const int n = f.page->GetLogsCount();
    ConsoleLog* same = nullptr;
    int sameCount = 0;
    for (int i = 0; i < n; ++i)
        if (f.page->GetLog(i)->m_logString == "same again") same = f.page->GetLog(i), ++sameCount;
    ASSERT_EQ(sameCount, 1);
    EXPECT_EQ(same->CollapsedCount, 3);
    EXPECT_EQ(f.page->GetLog(n - 2), same) << "placed where the newest copy came";
    // The page's list shows it with its badge once the menu shows the console.
    f.menu->OnTogglePressed();
    // 5 is the console's place in the menu's page order, so a page inserted before it would change
    // this number.
    f.menu->SwitchToPage(5);
    f.engine->Step(3);
    ConsoleViewDebugMenu* view = f.page->PageView();
    bool badge = false;
    for (int r = 0; r < view->RowCount(); ++r)
        if (view->RowLog(r) == same) badge = view->RowBadge(r) == "3";
    EXPECT_TRUE(badge);
}

TEST(ConsolePage, SearchKeepsMatchesOfEitherWord) {
    ConsoleFixture f;
    eng::Log::Info("the Town loaded");
    eng::Log::Info("the shop opened");
    eng::Log::Info("nothing here");
    // Two bars separate alternatives, and case is ignored, so SHOP finds the shop message.
    f.page->SetSearchText("town||SHOP");
    f.page->FiltersUpdated();
    ASSERT_EQ(f.page->GetLogsCount(), 2);
    EXPECT_NE(f.page->GetLog(0)->GetLogText().find("<color=#FEFF5D>Town</color>"), std::string::npos);
    // Sending everything (not only the current view) includes what the filter hides.
    f.page->ToggleCurrentViewOnly();
    const LogsExport all = f.page->SendLogs();
    // Without a clipboard the export goes to a file, and its path is read back here to see the
    // whole text.
    std::ifstream in(all.file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(all.copiedToClipboard) << "a headless run has no clipboard";
    EXPECT_NE(text.str().find("nothing here"), std::string::npos);
    EXPECT_EQ(all.mailUrl.rfind("mailto:?subject=Log%20from%20", 0), 0u);
}

TEST(ConsolePage, CapturingSwitchIsSavedAndStopsNewRows) {
    ConsoleFixture f;
    f.page->ToggleLoggingEnabled();
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(eng::PreferenceStore::GetInt(ConsoleDebugPage::CONSOLE_ENABLED_KEY, -1), 0);
    const uint64_t before = f.page->CapturedCount();
    eng::Log::Info("not kept");
    EXPECT_EQ(f.page->CapturedCount(), before);
    // The stored 0 wins over the true passed in.
    EXPECT_FALSE(ConsoleDebugPage::GetConsoleEnabled(true));
    f.page->ToggleLoggingEnabled();
    EXPECT_EQ(eng::PreferenceStore::GetInt(ConsoleDebugPage::CONSOLE_ENABLED_KEY, -1), 1);
}

TEST(ConsolePage, RingKeepsAFixedNumberOfBoundedMessages) {
    ConsoleFixture f;
    const std::string huge(50000, 'x');
    // Three times the capacity is logged, so the oldest two thirds must be dropped. Every
    // hundredth message is huge, to test the size limit as well. The check on the last entry needs
    // MAX_LOGS * 3 - 1 not to be a multiple of 100, or that entry would be a huge one.
    for (size_t i = 0; i < ConsoleDebugPage::MAX_LOGS * 3; ++i) eng::Log::Info(i % 100 == 0 ? huge : "message " + std::to_string(i));
    EXPECT_EQ(f.page->AllLogs().size(), ConsoleDebugPage::MAX_LOGS);
    EXPECT_EQ(f.page->AllLogs().back()->m_logString, "message " + std::to_string(ConsoleDebugPage::MAX_LOGS * 3 - 1));
    for (const auto& l : f.page->AllLogs()) ASSERT_LE(l->m_logString.size(), ConsoleDebugPage::MAX_MESSAGE_BYTES + 40);
    EXPECT_LE(f.page->GetLogsCount(), static_cast<int>(ConsoleDebugPage::MAX_LOGS));
}

TEST(ConsolePage, MessagesFromOtherThreadsArriveOnTheMainThread) {
    ConsoleFixture f;
    const uint64_t before = f.page->CapturedCount();
    // Joining first guarantees that the message has been logged before the count is read. It is
    // still unchanged because the page takes in other threads' messages during a step.
    std::thread([] { eng::Log::Warning("from a worker"); }).join();
    EXPECT_EQ(f.page->CapturedCount(), before);
    f.engine->Step();
    EXPECT_EQ(f.page->CapturedCount(), before + 1);
    EXPECT_EQ(f.page->AllLogs().back()->m_logString, "from a worker");
}

TEST(ConsolePage, StartupCollectorIsReplayedFirst) {
    eng::Log::SetEchoToStderr(false);
    zdtest::TestEngine e(1.0f / 60.0f);
    eng::GameObject* go = eng::GameObject::Create("LogsCollector");
    // The fixture is not used here, since it builds the menu at once and this message has to come
    // earlier. The collector holds it until the page takes it over as its first entry.
    go->AddComponent<LogsCollector>()->Activate();
    eng::Log::Info("before the menu");
    ZDDebug::DebugMenu::DebugMenuCreatorTool::CreateDebugMenu();
    e.Step(4);
    ConsoleDebugPage* page = ConsoleDebugPage::Instance();
    ASSERT_NE(page, nullptr);
    ASSERT_GE(page->AllLogs().size(), 1u);
    EXPECT_EQ(page->AllLogs().front()->m_logString, "before the menu");
    EXPECT_EQ(eng::GameObject::FindObjectOfType<LogsCollector>(true), nullptr) << "the collector is gone";
    eng::Log::SetEchoToStderr(true);
}

}  // namespace

namespace {

TEST(ConsoleExport, UsesTheClipboardAndMailLinkWhereThePlatformHasThem) {
    zdtest::TestEngine e;
    std::string copied, opened;
    // Each handler stores its text and, through the comma operator, returns true to report
    // success.
    eng::Application::SetClipboardHandler([&](const std::string& t) { return copied = t, true; });
    eng::Application::SetUrlHandler([&](const std::string& u) { return opened = u, true; });
    const ZDDebug::Console::LogsExport x = ZDDebug::Console::ConsoleDebugPage::CreateLogsEmail("line one\nline two");
    // The handlers refer to this test's local strings, so they must be removed before the test
    // ends.
    eng::Application::SetClipboardHandler(nullptr);
    eng::Application::SetUrlHandler(nullptr);
    EXPECT_TRUE(x.copiedToClipboard);
    EXPECT_EQ(copied, "line one\nline two");
    EXPECT_TRUE(x.file.empty()) << "no file where the clipboard took the text";
    EXPECT_TRUE(x.mailOpened);
    EXPECT_EQ(opened, x.mailUrl);
    EXPECT_NE(x.mailUrl.find("copied%20to%20your%20clipboard"), std::string::npos);
    // A space becomes %20 and not a plus, and a real plus becomes %2B, so the two stay distinct in
    // the link.
    EXPECT_EQ(ZDDebug::Console::ConsoleDebugPage::MyEscapeURL("a b+c&d"), "a%20b%2Bc%26d");
}

}  // namespace
