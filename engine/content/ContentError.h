#pragma once
// Problems found in content files: each names the file, the JSON pointer of the offending value
// and what is wrong. Loaders collect them and go on; nothing in a content file can crash them.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ContentError {
    std::string file;     ///< as given to the loader (a resource path or a file name)
    std::string pointer;  ///< RFC 6901 JSON pointer; empty for the whole document
    std::string message;

    /// "file: /json/pointer: message", leaving out an empty file or pointer
    std::string ToString() const;
};

class ContentReport {
public:
    void Add(std::string file, std::string pointer, std::string message);
    void Append(const ContentReport& other);
    bool Ok() const { return m_errors.empty(); }
    size_t Count() const { return m_errors.size(); }
    const std::vector<ContentError>& Errors() const { return m_errors; }
    /// True when some error's text contains `fragment` (tests and tools).
    bool Contains(const std::string& fragment) const;
    /// Every error on its own line.
    std::string ToString() const;
    /// Sends every error to the engine log as an error message.
    void LogErrors() const;
    void Clear() { m_errors.clear(); }

private:
    std::vector<ContentError> m_errors;
};

/// Appends one reference token to a JSON pointer, escaping '~' and '/'.
std::string JsonPointerAppend(const std::string& pointer, std::string_view token);

}  // namespace eng
