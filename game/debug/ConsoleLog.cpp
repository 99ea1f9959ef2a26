/*
 * Turns one captured message into the texts the console shows, searches and exports. The
 * constructor strips rich-text tags, fixes the time tag, the shortened display text and the hash;
 * colouring waits until a getter needs it, because Stylise runs several regex passes. Its result
 * is kept behind m_stylised, which HighlightSearchKeywords clears and rebuilds when the keywords
 * change. The full and raw texts start from the whole message instead of the shortened one, and
 * can reformat JSON found in it.
 */
#include "game/debug/ConsoleLog.h"

#include <cmath>
#include <functional>
#include <regex>

#include "engine/base/Format.h"
#include "engine/base/Time.h"
#include "engine/object/Reflect.h"
#include "game/core/SharedSystems.h"
#include "game/core/savedata/JsonValue.h"
#include "game/debug/JsonPretty.h"

namespace ZDDebug::Console {

// Maps by name, so the two enums need not share numbers; a value outside the cases becomes Log.
LogType FromEngine(eng::LogType type) {
    switch (type) {
        case eng::LogType::Error: return LogType::Error;
        case eng::LogType::Assert: return LogType::Assert;
        case eng::LogType::Warning: return LogType::Warning;
        case eng::LogType::Exception: return LogType::Exception;
        case eng::LogType::Log: break;
    }
    return LogType::Log;
}

const char* TypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

namespace {

// The patterns here are function statics, compiled once on first use, since building a std::regex
// is costly. The lazy quantifier stops at the nearest '>', so "<b>Hi</b>" becomes "Hi" and not an
// empty string.
const std::regex& RichTextTag() {
    static const std::regex r("<(.|\n)*?>");
    return r;
}
const std::regex& MethodCall() {
    static const std::regex r(":{2}(( )?[a-zA-Z0-9]*\\([a-zA-Z0-9]*\\))");
    return r;
}
const std::regex& Boolean() {
    static const std::regex r("([T|t]rue|[F|f]alse)");
    return r;
}
const std::regex& StackFrame() {
    // Group 2 runs greedily from the line start to the last '.' or ':' before a space. In
    // "Game.Net:Send (int)" it takes "Game.Net", and ":Send (int)" keeps its plain colour.
    static const std::regex r("(\n|^)([^\n|^\\s]*)([\\.:])");
    return r;
}
const std::regex& StackAt() {
    static const std::regex r("\\(at([^\\)]*)\\)");
    return r;
}

std::string Colour(const char* colour, const std::string& text) {
    return std::string("<color=") + colour + ">" + text + "</color>";
}

const char* TypeColour(LogType type) {
    switch (type) {
        case LogType::Error:
        case LogType::Exception: return ConsoleLog::RED_COLOR;
        case LogType::Warning: return ConsoleLog::ORANGE_COLOR;
        default: return ConsoleLog::WHITE_COLOR;
    }
}

/// A keyword as a case-insensitive pattern; one that is no valid pattern is taken literally.
std::regex KeywordPattern(const std::string& keyword) {
    // The added parentheses make "$1" in HighlightKeywords stand for the whole match. They also
    // apply to the fallback: "foo(" fails to compile, so it is escaped to "foo\(" and matched as
    // typed.
    try {
        return std::regex("(" + keyword + ")", std::regex::icase);
    } catch (const std::regex_error&) {
        static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
        return std::regex("(" + std::regex_replace(keyword, special, "\\$&") + ")", std::regex::icase);
    }
}

std::string HighlightKeywords(std::string text, const std::vector<std::string>& keywords) {
    for (const std::string& k : keywords)
        text = std::regex_replace(text, KeywordPattern(k), Colour(ConsoleLog::LIGHT_YELLOW_COLOR, "$1"));
    return text;
}

// Without trailing line ends, traces that differ only there hash alike, and the texts built from
// them end without blank lines.
std::string TrimTrailingNewlines(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

ConsoleLog::ConsoleLog(const std::string& message, const std::string& stackTrace, LogType type,
                       std::optional<double> time, bool filtered)
    : m_logString(RemoveRichText(message)),
      m_stacktrace(TrimTrailingNewlines(stackTrace)),
      m_logType(type),
      m_timeTag(TimeTag(time ? *time : eng::Time::RealtimeSinceStartup())),
      Filtered(filtered) {
    // Error and Exception messages stay whole. Others over 300 bytes keep their first 297 plus
    // "...", so the result is exactly 300.
    if (!IsErrorLog() && m_logString.size() > MAX_DISPLAY_CHARS)
        m_displayLogString = m_logString.substr(0, MAX_DISPLAY_CHARS - 3) + "...";
    else
        m_displayLogString = m_logString;
    // The time is left out on purpose of the sum, so the same message, trace and type logged at
    // different moments get the same code. The message is hashed after its tags are stripped, so
    // differences in markup alone do not count.
    const size_t h = std::hash<std::string>{}(m_logString) * 961 + std::hash<std::string>{}(m_stacktrace) * 31 +
                     std::hash<int32_t>{}(static_cast<int32_t>(type)) + 506447;
    HashCode = h;
}

std::string ConsoleLog::TimeTag(double t) {
    // The negated test also catches NaN, which "t < 0.0" would let through to the integer casts.
    if (!(t >= 0.0)) t = 0.0;
    // Hours are dropped: 3725 seconds is 62.08 minutes, which wraps to 2, and 5 seconds remain,
    // giving "[02:05]".
    const int64_t minutes = static_cast<int64_t>(std::floor(std::fmod(t / 60.0, 60.0)));
    const int64_t seconds = static_cast<int64_t>(std::floor(std::fmod(t, 60.0)));
    return "[" + eng::Format::ZeroPad(minutes, 2) + ":" + eng::Format::ZeroPad(seconds, 2) + "]";
}

std::string ConsoleLog::RemoveRichText(const std::string& text) {
    if (text.find('<') == std::string::npos) return text;
    return std::regex_replace(text, RichTextTag(), "");
}

// Works on the shortened display text, so a row's cost stays small even for a long message.
// Callers check m_stylised first, so the passes run again only after the flag is cleared.
void ConsoleLog::Stylise() {
    m_stylisedTimeTag = Colour(LIGHT_GRAY_COLOR, m_timeTag);
    m_stylisedLogType = std::string("<b>") + Colour(TypeColour(m_logType), TypeName(m_logType)) + "</b>";
    std::string text = m_displayLogString;
    // The first channel name of the logging service followed by " ::".
    const eng::EnumInfo& systems = eng::EnumTraits<SharedSystems::Systems>::Info();
    // The enum's order decides, not the position in the text: the first member whose marker is
    // found is coloured, once, and the search ends.
    for (const auto& member : systems.members) {
        const std::string& name = member.first;
        const std::string marker = name + " ::";
        size_t at = text.find(marker);
        if (at == std::string::npos) continue;
        text.replace(at, marker.size(), Colour(GREEN_COLOR, name) + " ::");
        break;
    }
    // The plain search spares most messages the regex. Group 1 holds the call without the colons,
    // so "::Load(3)" keeps "::" uncoloured and colours "Load(3)".
    if (text.find("::") != std::string::npos)
        text = std::regex_replace(text, MethodCall(), std::string("::") + Colour(BLUE_COLOR, "$1"));
    text = std::regex_replace(text, Boolean(), Colour(LIGHT_BLUE_COLOR, "$1"));
    m_stylisedDisplayLogString = HighlightKeywords(std::move(text), m_highlightKeywords);
    m_stylised = true;
}

const std::string& ConsoleLog::StylisedDisplayLogString() {
    if (!m_stylised) Stylise();
    return m_stylisedDisplayLogString;
}

// Built anew on each call, not cached like the display text. The second pass turns "(at
// Net.cs:42)" into the same text with " Net.cs:42" in coloured italics.
std::string ConsoleLog::StylisedStackTrace() const {
    std::string s = std::regex_replace(m_stacktrace, StackFrame(), "$1" + Colour(LIGHT_GREEN_COLOR, "$2") + "$3");
    s = std::regex_replace(s, StackAt(), std::string("(at<i>") + Colour(VERY_LIGHT_BLUE_COLOR, "$1") + "</i>)");
    return HighlightKeywords(std::move(s), m_highlightKeywords);
}

std::string ConsoleLog::GetLogText() {
    if (!m_stylised) Stylise();
    std::string out = m_stylisedTimeTag + " " + m_stylisedLogType + " " + m_stylisedDisplayLogString;
    const bool blank = m_stacktrace.find_first_not_of(" \t\r\n") == std::string::npos;
    // Assert does not count as an error log here, so its row shows no trace.
    if (IsErrorLog() && !blank) out += "\nStacktrace: " + m_stacktrace;
    return out;
}

std::string ConsoleLog::GetFullLogText(bool beautifyJson, bool includeCount) {
    if (!m_stylised) Stylise();
    // JSON is reformatted before keywords are highlighted, so colour tags never reach the parser.
    std::string message = beautifyJson ? HighlightKeywords(BeautifyJsonSubstring(m_logString), m_highlightKeywords)
                                       : HighlightKeywords(m_logString, m_highlightKeywords);
    const std::string count = Collapsible && includeCount ? " (" + std::to_string(CollapsedCount) + ")" : "";
    return m_stylisedTimeTag + count + " " + m_stylisedLogType + " " + message + "\n\n" + StylisedStackTrace();
}

namespace {

// Cuts at line ends into pieces of at most `max` characters (a line longer than that is cut inside).
void CutInto(const std::string& text, size_t max, std::vector<std::string>& out) {
    std::string piece;
    size_t start = 0;
    // "<=" lets empty text, or text ending in a line end, make one last pass with an empty line
    // and leave through the break. Each line keeps its '\n', so the pieces joined together give
    // the text back.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        while (line.size() > max) {
            // Lines gathered so far go out first, or they would land after the long line's parts.
            // The rest of that line then starts a new piece: with max 10, 25 characters give 10,
            // 10 and a remaining 5 that later lines may join.
            if (!piece.empty()) out.push_back(std::move(piece));
            piece.clear();
            out.push_back(line.substr(0, max));
            line.erase(0, max);
        }
        // No empty piece is pushed here: the line alone fits by now, so the sum can exceed max
        // only when the piece holds something.
        if (piece.size() + line.size() > max) {
            out.push_back(std::move(piece));
            piece.clear();
        }
        piece += line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (!piece.empty()) out.push_back(std::move(piece));
}

}  // namespace

std::vector<std::string> ConsoleLog::GeFullLogTextWithMaxCharsPerString(bool beautifyJson, bool includeCount,
                                                                        size_t maxCharsPerString) {
    if (!m_stylised) Stylise();
    // With a limit of 0, CutInto would erase nothing from a line and loop forever.
    if (maxCharsPerString == 0) maxCharsPerString = 1;
    std::vector<std::string> out;
    const std::string count = Collapsible && includeCount ? " (" + std::to_string(CollapsedCount) + ")" : "";
    std::string message = beautifyJson ? BeautifyJsonSubstring(m_logString) : m_logString;
    CutInto(m_stylisedTimeTag + count + " " + m_stylisedLogType + " " + HighlightKeywords(message, m_highlightKeywords),
            maxCharsPerString, out);
    if (!m_stacktrace.empty()) {
        std::vector<std::string> trace;
        CutInto(StylisedStackTrace(), maxCharsPerString, trace);
        if (!trace.empty()) trace.front() = "\n\n" + trace.front();
        out.insert(out.end(), trace.begin(), trace.end());
    }
    return out;
}

// Needs no styling, so it can be const. A collapsed warning reads like "[02:05] (3) Warning disk
// full".
std::string ConsoleLog::GetRawText(bool fullStacktrace, bool beautifyJson, bool includeCount) const {
    const std::string count = Collapsible && includeCount ? " (" + std::to_string(CollapsedCount) + ")" : "";
    const std::string message = beautifyJson ? BeautifyJsonSubstring(m_logString) : m_logString;
    const std::string trace = fullStacktrace || IsErrorLog() ? "\n" + m_stacktrace : "";
    return m_timeTag + count + " " + TypeName(m_logType) + " " + message + trace;
}

bool ConsoleLog::HighlightSearchKeywords(const std::vector<std::string>& keywords) {
    m_highlightKeywords = keywords;
    m_stylised = false;
    Stylise();
    m_containsSearchKeywords = false;
    for (const std::string& k : keywords) {
        const std::regex r = KeywordPattern(k);
        // Searches the whole message and trace, so a log can match although its shortened row
        // highlights nothing. One matching keyword is enough; an empty list gives false.
        if (std::regex_search(m_logString, r) || std::regex_search(m_stacktrace, r)) {
            m_containsSearchKeywords = true;
            break;
        }
    }
    return m_containsSearchKeywords;
}

// Meant for logs with the same message and type, since the other log's coloured text replaces this
// one's. If the other was not styled yet, the copied flag makes this log build its own text on
// first use.
void ConsoleLog::CopyHighlightedState(const ConsoleLog& other) {
    m_highlightKeywords = other.m_highlightKeywords;
    m_containsSearchKeywords = other.m_containsSearchKeywords;
    m_stylisedDisplayLogString = other.m_stylisedDisplayLogString;
    m_stylisedLogType = other.m_stylisedLogType;
    // The time tag stays this log's own.
    m_stylisedTimeTag = Colour(LIGHT_GRAY_COLOR, m_timeTag);
    m_stylised = other.m_stylised;
}

std::string ConsoleLog::BeautifyJsonSubstring(const std::string& str) {
    const size_t open = str.find('{');
    const size_t close = str.rfind('}');
    // The span runs from the first '{' to the last '}'; a '}' that comes before the '{' encloses
    // nothing.
    if (open == std::string::npos || close == std::string::npos || close < open) return str;
    std::string match = str.substr(open, close - open + 1);
    std::string cleaned;
    cleaned.reserve(match.size());
    // Unwraps objects stored as escaped strings: {"a":"{\"b\":1}"} becomes {"a":{"b":1}}.
    // Neighbours are looked up in the uncleaned text, so characters already dropped still count.
    for (size_t i = 0; i < match.size(); ++i) {
        const char c = match[i];
        if (c == '\\') continue;
        if (c == '"' && i + 1 < match.size() && match[i + 1] == '{') continue;
        if (c == '"' && i > 0 && match[i - 1] == '}') continue;
        cleaned += c;
    }
    std::optional<ZDCore::SaveData::JsonValue> decoded = ZDCore::SaveData::JsonValue::Parse(cleaned);
    if (!decoded) return str;
    std::string replacement;
    if (!decoded->IsNull()) {
        replacement = PrettyJson(*decoded);
    } else {
        if (cleaned.size() < 2) return str;
        // Each level peels one outer pair of braces, so the recursion ends when no pair is left.
        replacement = "{" + BeautifyJsonSubstring(cleaned.substr(1, cleaned.size() - 2)) + "}";
    }
    return str.substr(0, open) + replacement + str.substr(close + 1);
}

// Counts capacity, not length, since reserved storage is held too. The figure can rise once
// Stylise fills the coloured strings.
size_t ConsoleLog::Bytes() const {
    return sizeof(ConsoleLog) + m_logString.capacity() + m_stacktrace.capacity() + m_timeTag.capacity() +
           m_displayLogString.capacity() + m_stylisedDisplayLogString.capacity() + m_stylisedLogType.capacity() +
           m_stylisedTimeTag.capacity();
}

}  // namespace ZDDebug::Console
