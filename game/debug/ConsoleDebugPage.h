#pragma once
// The "Console" page of the debug menu: every message written to the engine's log is captured
// (into a ring of at most MAX_LOGS messages, each cut to a fixed length, so a long session holds a
// fixed amount of memory), filtered by type and keywords, optionally collapsed, and shown in the
// page's list, in a translucent overlay over the game, and one at a time with its whole stack
// trace. The logs can be exported: to the clipboard with a mail link where the device has them,
// else to a file in the data folder.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Color.h"
#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"
#include "game/debug/ConsoleLog.h"
#include "game/debug/DebugMenu.h"

namespace eng {
class Button;
class GameObject;
class InputField;
class LayoutElement;
class RectTransform;
class ScrollRect;
class Text;
class UIImage;
}  // namespace eng

namespace ZDDebug::Console {

class ConsoleDebugPage;

class ILogsHolder {
public:
    virtual ~ILogsHolder() = default;
    virtual int GetLogsCount() const = 0;
    /// The filtered log at `index`, or null outside 0..count - 1.
    virtual ConsoleLog* GetLog(int index) const = 0;
    virtual const std::deque<ConsoleLog*>& GetLogs() const = 0;
};

/// A list view over the filtered logs: at most MAX_LOG_ELEMENTS row objects, bound to a window of
/// the logs (the newest while the view follows the bottom), rebuilt only while the view shows.
class ConsoleViewBase : public DebugBehaviour {
public:
    static constexpr int MAX_LOG_ELEMENTS = 120;

    virtual float GetLogElementHeight(const ConsoleLog& log) const = 0;
    virtual void SetLogElementHeight(ConsoleLog& log, float height) = 0;
    /// Builds the view's panel under `parent`; a frame later it tells the page it is ready.
    void Initialise(ConsoleDebugPage* page, eng::Transform* parent, float topPadding);

    void AddLog(ConsoleLog& log);
    void UpdateCollapsedLog(ConsoleLog& oldLog, int oldIndex, ConsoleLog& newLog);
    void ResetView();
    void GoToTop(bool forceRecycling = true);
    void GoToBottom(bool forceRecycling = true);
    /// Whether the view is on screen now.
    virtual bool Visible() const;
    eng::GameObject* Panel() const { return m_panel.Get(); }
    /// Row objects that exist (never more than MAX_LOG_ELEMENTS).
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    /// The log the row shows, or null.
    ConsoleLog* RowLog(int row) const;
    /// The text the row shows.
    std::string RowText(int row) const;
    /// The count badge's text ("" when hidden).
    std::string RowBadge(int row) const;
    int FirstIndex() const { return m_first; }

    void Update() override;

protected:
    struct Row {
        eng::Ref<eng::GameObject> go;
        eng::Ref<eng::Text> text;
        eng::Ref<eng::GameObject> badge;
        eng::Ref<eng::Text> badgeText;
        eng::Ref<eng::LayoutElement> layout;
        ConsoleLog* log = nullptr;
        uint64_t serial = 0;
        int count = -1;
    };
    virtual void BuildPanel(eng::Transform* parent, float topPadding) = 0;
    virtual void InitialiseLogElement(Row& row) = 0;
    virtual float Padding() const = 0;
    virtual void RowTapped(ConsoleLog*) {}
    void Refresh();
    float Measure(ConsoleLog& log, Row& row);
    eng::FrameTask ReportReady();

    ConsoleDebugPage* m_page = nullptr;  ///< the page owns the views' lifetime through the menu
    eng::Ref<eng::GameObject> m_panel;
    eng::Ref<eng::ScrollRect> m_scroll;
    eng::Ref<eng::RectTransform> m_content;
    std::vector<Row> m_rows;
    int m_first = 0;
    bool m_followBottom = true;
    bool m_dirty = true;
    int m_scrollToEdge = 0;  ///< 1: top, -1: bottom, after the next layout
};

class ConsoleViewDebugMenu : public ConsoleViewBase {
public:
    float GetLogElementHeight(const ConsoleLog& log) const override { return log.HeightOnDebugMenu; }
    void SetLogElementHeight(ConsoleLog& log, float height) override { log.HeightOnDebugMenu = height; }
    eng::Transform* ToolbarParent() const;

protected:
    void BuildPanel(eng::Transform* parent, float topPadding) override;
    void InitialiseLogElement(Row& row) override;
    float Padding() const override { return 15.0f; }
    void RowTapped(ConsoleLog* log) override;
};

class ConsoleViewOnScreen : public ConsoleViewBase {
public:
    static constexpr float TEXT_ALPHA = 0.4f;
    float GetLogElementHeight(const ConsoleLog& log) const override { return log.HeightOnScreen; }
    void SetLogElementHeight(ConsoleLog& log, float height) override { log.HeightOnScreen = height; }
    bool Visible() const override;

protected:
    void BuildPanel(eng::Transform* parent, float topPadding) override;
    void InitialiseLogElement(Row& row) override;
    float Padding() const override { return 10.0f; }
};

/// One log with its whole text and stack trace, in pieces of at most MAX_CHARS characters.
class ConsoleSingleLogView : public DebugBehaviour {
public:
    static constexpr size_t MAX_CHARS = 4000;
    void Build(ConsoleDebugPage* page, eng::Transform* parent);
    void DisplayLog(ConsoleLog* log);
    void DisplayPreviousLog();
    void DisplayNextLog();
    void BeautifyLogViewLog();
    void SendLogViewLog();
    void CloseView();
    bool IsShown() const;
    ConsoleLog* Shown() const { return m_log; }
    /// The text pieces shown now.
    std::vector<std::string> Pieces() const;

private:
    void Show(bool beautify);
    ConsoleDebugPage* m_page = nullptr;
    ConsoleLog* m_log = nullptr;
    uint64_t m_serial = 0;
    bool m_beautified = false;
    eng::Ref<eng::GameObject> m_panel;
    eng::Ref<eng::Transform> m_content;
    eng::Ref<eng::ScrollRect> m_scroll;
};

/// Buffers the messages logged before the console exists; the console takes them over.
class LogsCollector : public DebugBehaviour {
public:
    struct Log {
        std::string LogString;
        std::string StackTrace;
        eng::LogType Type = eng::LogType::Log;
        double Time = 0.0;
    };
    /// Messages kept at most (the oldest go first).
    static constexpr size_t MAX_LOGS = 1000;
    void Activate();
    std::vector<Log> GetLogs() const;
    void OnDestroy() override;

private:
    mutable std::mutex m_mutex;
    std::deque<Log> m_logs;
    int m_listener = 0;
};

/// What an export did: where the text went and whether the mail link was opened.
struct LogsExport {
    bool copiedToClipboard = false;
    std::string file;  ///< the file written when no clipboard exists
    std::string mailUrl;
    bool mailOpened = false;
};

class ConsoleDebugPage : public DebugMenu::ZandroDebugPage, public ILogsHolder {
public:
    static constexpr int FONT_SIZE = 35;
    static constexpr float TOOLBAR_HEIGHT = 90.0f;
    static constexpr int NUMBER_OF_TOOLBARS = 2;
    static constexpr const char* CONSOLE_ENABLED_KEY = "debug_console_enabled";
    static constexpr bool CONSOLE_ENABLED_DEFAULT = true;
    /// The ring: captured messages kept at most, and the longest message and stack trace kept (in
    /// bytes; longer ones are cut and marked).
    static constexpr size_t MAX_LOGS = 1000;
    static constexpr size_t MAX_MESSAGE_BYTES = 2048;
    static constexpr size_t MAX_STACKTRACE_BYTES = 4096;
    /// The file an export goes to where there is no clipboard (in the data folder).
    static constexpr const char* EXPORT_FILE = "console_logs.txt";

    static inline const eng::Color TOGGLE_ON{0, 118 / 255.0f, 0, 1};
    static inline const eng::Color TOGGLE_OFF{155 / 255.0f, 0, 0, 1};
    static inline const eng::Color LOG_COLOUR{27 / 255.0f, 87 / 255.0f, 180 / 255.0f, 1};
    static inline const eng::Color WARNING_COLOUR{203 / 255.0f, 103 / 255.0f, 0, 1};
    static inline const eng::Color ERROR_COLOUR{186 / 255.0f, 20 / 255.0f, 0, 1};

    static ConsoleDebugPage* Instance() { return s_instance.Get(); }
    static bool GetConsoleEnabled(bool defaultValue);
    static void SetConsoleEnabled(bool enabled, bool overwriteValueIfExists = true);
    /// Copies the text to the clipboard (or, without one, to EXPORT_FILE in the data folder) and
    /// opens a mail draft pointing at it where the device can open links.
    static LogsExport CreateLogsEmail(const std::string& logsString);
    static std::string MyEscapeURL(const std::string& url);
    static std::string MailUrl(const std::string& subject, const std::string& body);

    void Config(const std::string& title) override;
    void CleanUp() override;
    void OnShown() override;
    void OnDestroy() override;

    void HandleNewLog(const std::string& logString, const std::string& stackTrace, LogType type,
                      std::optional<double> logTime = std::nullopt);
    void GoToTop();
    void GoToBottom();
    void ResetViews();
    void ToggleOnScreenView();
    void ToggleLoggingEnabled();
    void ToggleCollapseLogs();
    void ToggleCurrentViewOnly();
    void ToggleFullStacktrace();
    void ToggleBeautifyJson();
    void OpenSendLogsView();
    void CloseSendLogsView();
    LogsExport SendLogs();
    /// The search field's text split on "|" (empty parts dropped).
    void FilterKeywords();
    void FiltersUpdated();
    void AddStartupLogs();
    void UpdateLogsCounters();
    void ResetFilteredLogs();
    /// Whether the log is hidden by the filters now (and marks it so).
    bool FilterLog(ConsoleLog& log);
    /// Both views are built: the toolbars come, and capturing starts.
    void ViewInitialised();
    /// Shows one log in the single-log view.
    void OpenLog(ConsoleLog* log);
    /// Takes the messages logged on other threads (called on the main thread).
    void DrainPending();

    int GetLogsCount() const override { return static_cast<int>(m_filteredLogs.size()); }
    ConsoleLog* GetLog(int index) const override;
    const std::deque<ConsoleLog*>& GetLogs() const override { return m_filteredLogs; }
    int IndexOfFiltered(const ConsoleLog* log) const;

    /// Every captured log still in the ring, oldest first.
    const std::deque<std::unique_ptr<ConsoleLog>>& AllLogs() const { return m_logs; }
    /// Logs captured since start (also those the ring has let go).
    uint64_t CapturedCount() const { return m_serial; }
    /// Bytes the ring holds now.
    size_t RingBytes() const;
    int Count(LogType type) const;
    bool Capturing() const { return m_capturing; }
    bool LoggingEnabled() const { return m_loggingEnabled; }
    bool LogsCollapsed() const { return m_areLogsCollapsed; }
    bool ShowsType(LogType type) const;
    void SetShowsType(LogType type, bool on);
    const std::vector<std::string>& SearchKeywords() const { return m_searchKeywords; }
    void SetSearchText(const std::string& text);
    bool CurrentViewOnly() const { return m_currentViewOnlyEnabled; }
    bool FullStacktrace() const { return m_fullStacktraceEnabled; }
    bool BeautifyJson() const { return m_beautifyJsonEnabled; }
    ConsoleViewDebugMenu* PageView() const { return m_pageView.Get(); }
    ConsoleViewOnScreen* ScreenView() const { return m_screenView.Get(); }
    ConsoleSingleLogView* SingleLogView() const { return m_logView.Get(); }
    /// The text of the last export (tests), and what happened to it.
    const LogsExport& LastExport() const { return m_lastExport; }
    void SetLastExport(const LogsExport& e) { m_lastExport = e; }

private:
    void BuildToolbars();
    void BuildSendLogsView();
    void RefreshOnOffButton();
    void RefreshStateButton(eng::Button* button, bool on);
    void Drop(ConsoleLog* oldest);
    void StartCapture();
    void StopCapture();

    static inline eng::Ref<ConsoleDebugPage> s_instance;

    std::deque<std::unique_ptr<ConsoleLog>> m_logs;
    std::deque<ConsoleLog*> m_logsPerType[LOG_TYPE_COUNT];
    std::map<size_t, std::deque<ConsoleLog*>> m_collapsedLogs;
    std::deque<ConsoleLog*> m_filteredLogs;
    std::vector<std::string> m_searchKeywords;
    bool m_loggingEnabled = true;
    bool m_areLogsCollapsed = false;
    bool m_currentViewOnlyEnabled = true;
    bool m_fullStacktraceEnabled = false;
    bool m_beautifyJsonEnabled = false;
    bool m_showLogs = true, m_showWarnings = true, m_showErrors = true;
    uint64_t m_serial = 0;
    int m_viewsReady = 0;
    bool m_capturing = false;
    int m_listener = 0;
    std::thread::id m_mainThread;
    std::mutex m_pendingMutex;
    std::vector<LogsCollector::Log> m_pending;
    std::atomic<bool> m_hasPending{false};
    LogsExport m_lastExport;

    eng::Ref<ConsoleViewDebugMenu> m_pageView;
    eng::Ref<ConsoleViewOnScreen> m_screenView;
    eng::Ref<ConsoleSingleLogView> m_logView;
    eng::Ref<eng::GameObject> m_sendLogsView;
    eng::Ref<eng::Button> m_onOffButton, m_screenButton, m_collapseButton;
    eng::Ref<eng::Button> m_logsToggle, m_warningsToggle, m_errorsToggle;
    eng::Ref<eng::Button> m_currentViewOnlyButton, m_fullStacktraceButton, m_beautifyButton;
    eng::Ref<eng::InputField> m_searchField;
};

/// Keeps the console taking messages from other threads while its page is hidden (on the menu's
/// root, which is always active).
class ConsoleCaptureHost : public DebugBehaviour {
public:
    void Update() override;
};

}  // namespace ZDDebug::Console
