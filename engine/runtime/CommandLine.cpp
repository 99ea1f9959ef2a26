/*
 * Checks program arguments against a table of flags and keeps the result for later queries. Define
 * fills the table and must run before Parse, which refuses a name it cannot find there. Parse
 * replaces the result of the call before it, and Has, Get and GetAll then read the accepted pairs.
 * The number helpers stand apart from that state and can serve inside validators.
 */
#include "engine/runtime/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace eng {
namespace {
struct Flag {
    std::string name, help, valueName;
    bool takesValue = false;
    CommandLine::Validator validate;
};
struct State {
    std::vector<Flag> flags;
    std::vector<std::pair<std::string, std::string>> given;
    std::vector<std::string> positional;
};
State& S() {
    static State s;
    return s;
}
// The pointer leads into the flags vector, so it holds only until Define adds another flag.
const Flag* FindFlag(const std::string& name) {
    for (const Flag& f : S().flags)
        if (f.name == name) return &f;
    return nullptr;
}
}  // namespace

void CommandLine::Define(const std::string& name, bool takesValue, const std::string& help,
                         const std::string& valueName, Validator validate) {
    // The first definition of a name wins; a later one is ignored.
    if (FindFlag(name)) return;
    S().flags.push_back({name, help, valueName, takesValue, std::move(validate)});
}

bool CommandLine::Parse(int argc, const char* const* argv, std::string& error) {
    S().given.clear();
    S().positional.clear();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) != 0) {
            S().positional.push_back(a);
            continue;
        }
        std::string name = a.substr(2), value;
        // Only the first '=' splits, so "--a=b=c" gives the name "a" and the value "b=c".
        auto eq = name.find('=');
        bool inlineValue = eq != std::string::npos;
        if (inlineValue) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const Flag* f = FindFlag(name);
        if (!f) {
            error = "unknown flag --" + name;
            return false;
        }
        if (f->takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                error = "--" + name + " needs a " + f->valueName;
                return false;
            }
            // The next argument is taken whatever it looks like, even one starting with "--", and
            // the extra step keeps it from being parsed again.
            value = argv[++i];
        } else if (!f->takesValue && inlineValue) {
            error = "--" + name + " takes no value";
            return false;
        }
        // Runs for flags without a value too, with an empty text; an empty answer means accepted.
        if (f->validate) {
            std::string problem = f->validate(value);
            if (!problem.empty()) {
                error = "--" + name + " " + problem + ", not '" + value + "'";
                return false;
            }
        }
        S().given.emplace_back(name, value);
    }
    return true;
}

void CommandLine::Clear() {
    S().given.clear();
    S().positional.clear();
}

bool CommandLine::Has(const std::string& name) {
    for (const auto& g : S().given)
        if (g.first == name) return true;
    return false;
}

std::optional<std::string> CommandLine::Get(const std::string& name) {
    std::optional<std::string> v;
    // No early exit: when a flag is repeated, the last value wins.
    for (const auto& g : S().given)
        if (g.first == name) v = g.second;
    return v;
}

std::vector<std::string> CommandLine::GetAll(const std::string& name) {
    std::vector<std::string> v;
    for (const auto& g : S().given)
        if (g.first == name) v.push_back(g.second);
    return v;
}

const std::vector<std::pair<std::string, std::string>>& CommandLine::Given() { return S().given; }
const std::vector<std::string>& CommandLine::Positional() { return S().positional; }

std::string CommandLine::Usage(const std::string& program) {
    std::string u = "usage: " + program + " [flags]\n";
    for (const Flag& f : S().flags) {
        std::string left = "  --" + f.name + (f.takesValue ? " " + f.valueName : "");
        if (left.size() < 30) left.resize(30, ' ');
        u += left + " " + f.help + "\n";
    }
    return u;
}

bool CommandLine::ToInt(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise refuse a
    // good number. The end check refuses "12x", and out changes only on success.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

// Reads exactly count numbers joined by 'x'. For "1280x720" and 2, the first part ends at index 4
// and the second runs from 5 to the end of the text, so a third part fails on its 'x'. Nine digits
// at most keep value within a 32-bit int. After a failure, out may hold the parts already read.
bool CommandLine::ToDimensions(const std::string& text, int count, std::vector<int>& out) {
    out.clear();
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        const size_t end = i + 1 < count ? text.find('x', at) : text.size();
        if (end == std::string::npos || end == at || end - at > 9) return false;
        int value = 0;
        for (size_t c = at; c < end; ++c) {
            if (text[c] < '0' || text[c] > '9') return false;
            value = value * 10 + (text[c] - '0');
        }
        out.push_back(value);
        at = end + 1;
    }
    return true;
}

bool CommandLine::ToFloat(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", which the isfinite test turns away.
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace eng
