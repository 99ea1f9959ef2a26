#pragma once
// One message captured by the log console: its text without rich-text tags, its stack trace and
// type, the time tag, and the coloured forms the console's views show (made when first shown).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace ZDDebug::Console {

/// The message types in the console's numbering (32-bit).
enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
constexpr int LOG_TYPE_COUNT = 5;
LogType FromEngine(eng::LogType type);
const char* TypeName(LogType type);

class ConsoleLog {
public:
    static constexpr size_t MAX_DISPLAY_CHARS = 300;
    static constexpr const char* WHITE_COLOR = "#fafafa";
    static constexpr const char* ORANGE_COLOR = "#ffc040";
    static constexpr const char* RED_COLOR = "#ff3f14";
    static constexpr const char* GREEN_COLOR = "#61ff8c";
    static constexpr const char* BLUE_COLOR = "#a3d6ff";
    static constexpr const char* LIGHT_BLUE_COLOR = "#90f5f3";
    static constexpr const char* VERY_LIGHT_BLUE_COLOR = "#C5F2FF";
    static constexpr const char* LIGHT_YELLOW_COLOR = "#FEFF5D";
    static constexpr const char* LIGHT_GREEN_COLOR = "#D5FF01";
    static constexpr const char* LIGHT_GRAY_COLOR = "#C4C4C4";

    /// `time`: seconds since start-up (none: now).
    ConsoleLog(const std::string& message, const std::string& stackTrace, LogType type,
               std::optional<double> time = std::nullopt, bool filtered = false);

    /// The row text: time tag, type, display text and, for errors, the stack trace.
    std::string GetLogText();
    std::string GetFullLogText(bool beautifyJson, bool includeCount);
    /// The full text in pieces of at most `maxCharsPerString` characters, cut at line ends.
    std::vector<std::string> GeFullLogTextWithMaxCharsPerString(bool beautifyJson, bool includeCount,
                                                                size_t maxCharsPerString);
    /// Plain text for sending: time tag, count, type, message and (for errors or when asked) the trace.
    std::string GetRawText(bool fullStacktrace, bool beautifyJson, bool includeCount) const;
    /// Stores the keywords, rebuilds the coloured text and says whether one matches.
    bool HighlightSearchKeywords(const std::vector<std::string>& keywords);
    void CopyHighlightedState(const ConsoleLog& other);
    bool IsErrorLog() const { return m_logType == LogType::Error || m_logType == LogType::Exception; }
    /// The JSON object inside `str` decoded and indented; `str` itself when there is none or it
    /// does not decode.
    static std::string BeautifyJsonSubstring(const std::string& str);
    /// "[mm:ss]" of seconds since start-up.
    static std::string TimeTag(double seconds);
    static std::string RemoveRichText(const std::string& text);
    /// The time tag, type and message coloured with rich-text tags (what the views show).
    const std::string& StylisedDisplayLogString();

    std::string m_logString;
    std::string m_stacktrace;
    LogType m_logType = LogType::Log;
    std::string m_timeTag;
    std::string m_displayLogString;
    std::string m_stylisedDisplayLogString;
    std::string m_stylisedLogType;
    std::string m_stylisedTimeTag;
    bool m_containsSearchKeywords = false;
    std::vector<std::string> m_highlightKeywords;
    size_t HashCode = 0;
    bool Filtered = false;
    bool Collapsible = false;
    int CollapsedCount = 1;
    float HeightOnDebugMenu = -1.0f;
    float HeightOnScreen = -1.0f;
    /// Arrival number (for tests and views).
    uint64_t m_serial = 0;

    /// Bytes this record holds (the console's memory bound counts them).
    size_t Bytes() const;

private:
    void Stylise();
    std::string StylisedStackTrace() const;
    bool m_stylised = false;
};

}  // namespace ZDDebug::Console
