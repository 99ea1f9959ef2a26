// The input script's text format, apart from its player: parsing needs nothing of the engine, so
// the fuzz target builds it alone.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/player/InputScript.h"

namespace {

// Accepts a word only when the whole of it is a number from 0 to 1; on failure `out` keeps its old
// value.
bool Fraction(const std::string& word, float& out) {
    std::istringstream in(word);
    double v = 0.0;
    char rest = 0;
    // The second read succeeds only when something follows the number, so "0.5" passes and "0.5x"
    // is refused.
    if (!(in >> v) || (in >> rest) || !std::isfinite(v) || v < 0.0 || v > 1.0) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

// On failure `out` still holds the commands before the bad line, unsorted, so callers must go by
// the result. On success `error` is left as it was.
bool InputScript::Parse(const std::string& text, std::vector<Command>& out, std::string& error) {
    out.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The cut comes before the split into words, so a '#' inside a tap target also ends the
        // line there.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        Command c;
        c.line = number;
        {
            std::istringstream t(w[0]);
            char rest = 0;
            if (!(t >> c.time) || (t >> rest) || !std::isfinite(c.time) || c.time < 0.0)
                return fail("'" + w[0] + "' is not a time in seconds (a number >= 0)");
        }
        if (w.size() < 2) return fail("a command (down, move, up, tap or back) must follow the time");
        const std::string& verb = w[1];
        auto position = [&](size_t at) {
            // Reads w[at + 1] unchecked: the callers test the word count first.
            if (!Fraction(w[at], c.position.x) || !Fraction(w[at + 1], c.position.y)) return false;
            c.hasPosition = true;
            return true;
        };
        if (verb == "down" || verb == "move") {
            c.kind = verb == "down" ? Kind::DOWN : Kind::MOVE;
            if (w.size() != 4 || !position(2)) return fail(verb + " needs X Y, fractions of the screen from 0 to 1");
        } else if (verb == "up") {
            c.kind = Kind::UP;
            if (w.size() == 4) {
                if (!position(2)) return fail("up takes X Y, fractions of the screen from 0 to 1, or nothing");
            } else if (w.size() != 2) {
                return fail("up takes X Y, fractions of the screen from 0 to 1, or nothing");
            }
        } else if (verb == "tap") {
            c.kind = Kind::TAP;
            // Words split at white space, so an element name containing a space counts as two and
            // fails here.
            if (w.size() != 3) return fail("tap needs the name (or path) of one UI element");
            c.target = w[2];
        } else if (verb == "back") {
            c.kind = Kind::BACK;
            if (w.size() != 2) return fail("back takes nothing");
        } else {
            return fail("unknown command '" + verb + "' (down, move, up, tap or back)");
        }
        out.push_back(std::move(c));
    }
    std::stable_sort(out.begin(), out.end(), [](const Command& a, const Command& b) { return a.time < b.time; });
    return true;
}
