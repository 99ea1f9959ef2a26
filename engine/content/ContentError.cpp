/*
 * Gathers content problems in the order they were added and turns them into text. Searching,
 * joining and printing a report all go through the text of the single error, so the three agree on
 * its form.
 */
#include "engine/content/ContentError.h"

#include <cstdio>

namespace eng {

std::string ContentError::ToString() const {
    std::string out;
    if (!file.empty()) out += file + ": ";
    if (!pointer.empty()) out += pointer + ": ";
    return out + message;
}

void ContentReport::Add(std::string file, std::string pointer, std::string message) {
    m_errors.push_back({std::move(file), std::move(pointer), std::move(message)});
}

void ContentReport::Append(const ContentReport& other) {
    m_errors.insert(m_errors.end(), other.m_errors.begin(), other.m_errors.end());
}

// Looks at one error at a time, so a fragment that spans two errors is not found.
bool ContentReport::Contains(const std::string& fragment) const {
    for (const auto& e : m_errors)
        if (e.ToString().find(fragment) != std::string::npos) return true;
    return false;
}

std::string ContentReport::ToString() const {
    std::string out;
    for (const auto& e : m_errors) {
        out += e.ToString();
        out += '\n';
    }
    return out;
}

void ContentReport::LogErrors() const {
    for (const auto& e : m_errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
}

std::string JsonPointerAppend(const std::string& pointer, std::string_view token) {
    std::string out = pointer;
    out.reserve(pointer.size() + token.size() + 1);
    out += '/';
    for (char c : token) {
        // '~' needs its own escape, or a key holding "~1" would read back as "/". The token
        // "a/b~c" is appended as "/a~1b~0c".
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace eng
