/*
 * Sends each message to stderr and to the registered listeners. The shorthand calls all end in
 * Write, which adds the context to the text, takes a stack trace unless a plain Log message has
 * tracing off, echoes if that is on, and then calls the listeners in the order they were added, on
 * the thread that logged. Listeners and switches live in one state shared by the process.
 * LogCapture is itself a listener that mutes stderr as well, and it undoes both when destroyed.
 */
#include "engine/base/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>
#endif


namespace eng {
namespace {

struct LogState {
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    bool echo = true;
    bool traceForInfo = false;
};

// Built on first use, so static initialisers in other source files can log before main.
LogState& State() {
    static LogState s;
    return s;
}

}  // namespace

const char* Log::TypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "Log";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

std::string Log::StackTrace(int skipFrames) {
#if defined(__GLIBC__)
    void* frames[48];
    int n = backtrace(frames, 48);
    char** symbols = backtrace_symbols(frames, n);
    std::string out;
    // Index 0 is StackTrace itself, hence the + 1. Write passes 2 to drop itself and the shorthand
    // such as Info too, so i starts at 3, the shorthand's caller, if none of them was inlined.
    // Null symbols end the loop at once and give an empty trace.
    for (int i = skipFrames + 1; i < n && symbols; ++i) {
        std::string line = symbols[i];
        // "binary(mangled+0x12) [0x...]"
        auto open = line.find('('), plus = line.find('+', open == std::string::npos ? 0 : open);
        // The last test needs a name between the two signs; "app(+0x12)" has none and stays as it
        // is.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
            if (status == 0 && demangled) line = demangled;
            std::free(demangled);
        }
        out += line;
        out += '\n';
    }
    std::free(symbols);
    return out;
#else
    (void)skipFrames;
    return {};
#endif
}

void Log::Write(LogType type, const std::string& message, std::string_view context) {
    LogState& s = State();
    std::string text = message;
    if (!context.empty()) {
        text += " (";
        text += context;
        text += ')';
    }
    std::string trace;
    if (type != LogType::Log || s.traceForInfo) trace = StackTrace(2);
    std::vector<std::pair<int, Listener>> listeners;
    bool echo;
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        // Copied so that the callbacks run without the lock and may add or remove listeners; such
        // changes count from the next message.
        listeners = s.listeners;
        echo = s.echo;
    }
    if (echo) {
        auto now = std::chrono::system_clock::now();
        std::time_t t = std::chrono::system_clock::to_time_t(now);
        std::tm tm{};
        localtime_r(&t, &tm);
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
        std::fprintf(stderr, "[%s] %s: %s\n", stamp, TypeName(type), text.c_str());
    }
    for (auto& [id, fn] : listeners) fn(text, trace, type);
}

void Log::Info(const std::string& m, std::string_view c) { Write(LogType::Log, m, c); }
void Log::Warning(const std::string& m, std::string_view c) { Write(LogType::Warning, m, c); }
void Log::Error(const std::string& m, std::string_view c) { Write(LogType::Error, m, c); }
void Log::Assert(const std::string& m, std::string_view c) { Write(LogType::Assert, m, c); }
void Log::Exception(const std::string& m, std::string_view c) { Write(LogType::Exception, m, c); }

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    for (auto it = s.listeners.begin(); it != s.listeners.end(); ++it)
        if (it->first == id) {
            s.listeners.erase(it);
            return;
        }
}

void Log::SetEchoToStderr(bool echo) {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().echo = echo;
}

void Log::SetTraceForInfo(bool trace) { State().traceForInfo = trace; }

LogCapture::LogCapture() {
    // Nested captures must be destroyed in reverse order: with echo on at first, the outer one
    // saves true and the inner one false, and the outer must restore last.
    m_wasEcho = State().echo;
    Log::SetEchoToStderr(false);
    m_id = Log::AddListener([this](const std::string& m, const std::string& st, LogType t) {
        m_messages.push_back({m, st, t});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveListener(m_id);
    Log::SetEchoToStderr(m_wasEcho);
}

int LogCapture::Count(LogType type) const {
    int n = 0;
    for (const auto& m : m_messages) n += m.type == type;
    return n;
}

// Searches the text with its context added, so "Missing" logged with context "Door" matches
// "(Door)".
bool LogCapture::Contains(const std::string& fragment) const {
    for (const auto& m : m_messages)
        if (m.message.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace eng
