#pragma once
// The engine's log: five message types, each with a stack trace, an optional context (the name of
// what the message is about) and a message-received event that consoles and tests listen to.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogType { Log, Warning, Error, Assert, Exception };

struct LogMessage {
    std::string message;
    std::string stackTrace;
    LogType type = LogType::Log;
};

class Log {
public:
    using Listener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Info(const std::string& message, std::string_view context = {});
    static void Warning(const std::string& message, std::string_view context = {});
    static void Error(const std::string& message, std::string_view context = {});
    static void Assert(const std::string& message, std::string_view context = {});
    static void Exception(const std::string& message, std::string_view context = {});
    static void Write(LogType type, const std::string& message, std::string_view context = {});

    /// Listeners of every message; returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    /// Mirrors messages to stderr (on by default; tests may silence it).
    static void SetEchoToStderr(bool echo);
    /// Stack traces cost a few microseconds; off for plain Log messages unless asked for.
    static void SetTraceForInfo(bool trace);
    static const char* TypeName(LogType type);
    /// The calling stack, demangled where possible, best effort.
    static std::string StackTrace(int skipFrames = 1);
};

/// Collects every message while alive (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogMessage>& Messages() const { return m_messages; }
    int Count(LogType type) const;
    bool Contains(const std::string& fragment) const;
    void Clear() { m_messages.clear(); }

private:
    std::vector<LogMessage> m_messages;
    int m_id = 0;
    bool m_wasEcho = true;
};

}  // namespace eng
