// Feeds arbitrary text to the input script's parser. Whatever it accepts must be commands the
// player can run (finite times >= 0 in order, positions on the screen, a target for every tap),
// and written back out it must read back to the same commands; whatever it refuses names its line.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/player/InputScript.h"

namespace {

// Each input goes through parse, write and parse again, and Check traps at the first broken rule,
// which the fuzzer sees as a crash. A refused text ends early, once its error message has been
// looked at. An accepted one has its commands checked in order, and only then does Write turn them
// back into text for the second parse. The two command lists must then agree field by field.
void Check(bool condition) {
    if (!condition) __builtin_trap();
}

const char* Verb(InputScript::Kind kind) {
    switch (kind) {
        case InputScript::Kind::DOWN: return "down";
        case InputScript::Kind::MOVE: return "move";
        case InputScript::Kind::UP: return "up";
        case InputScript::Kind::TAP: return "tap";
        case InputScript::Kind::BACK: return "back";
    }
    return "?";
}

std::string Write(const std::vector<InputScript::Command>& commands) {
    std::string text;
    char number[64];
    for (const InputScript::Command& c : commands) {
        // Seventeen significant digits bring back any finite double exactly, and nine do the same
        // for a float, so the final comparison can use ==. With sixteen, 0.30000000000000004 would
        // be written as 0.3.
        std::snprintf(number, sizeof number, "%.17g", c.time);
        text += number;
        text += ' ';
        text += Verb(c.kind);
        if (c.hasPosition) {
            std::snprintf(number, sizeof number, " %.9g %.9g", static_cast<double>(c.position.x),
                          static_cast<double>(c.position.y));
            text += number;
        }
        if (c.kind == InputScript::Kind::TAP) text += ' ' + c.target;
        text += '\n';
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<InputScript::Command> commands;
    std::string error;
    if (!InputScript::Parse(text, commands, error)) {
        Check(error.rfind("line ", 0) == 0);
        return 0;
    }
    double last = 0.0;
    for (const InputScript::Command& c : commands) {
        // Equal times pass: 0, 0.5, 0.5 is in order, while 0.5, 0.2 traps. Infinity would pass
        // both comparisons, so isfinite has to rule it out.
        Check(std::isfinite(c.time) && c.time >= 0.0 && c.time >= last);
        last = c.time;
        if (c.hasPosition)
            Check(c.position.x >= 0.0f && c.position.x <= 1.0f && c.position.y >= 0.0f && c.position.y <= 1.0f);
        Check(c.kind != InputScript::Kind::TAP || (!c.target.empty() && c.target.find_first_of(" \t\n#") == std::string::npos));
        Check(c.kind == InputScript::Kind::TAP || c.target.empty());
    }
    std::vector<InputScript::Command> again;
    Check(InputScript::Parse(Write(commands), again, error));
    // The sizes must match first, since the loop below indexes both lists with one counter.
    Check(again.size() == commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        Check(again[i].time == commands[i].time && again[i].kind == commands[i].kind);
        Check(again[i].hasPosition == commands[i].hasPosition && again[i].target == commands[i].target);
        // Compared even without a position, so both parses must leave the same values there.
        Check(again[i].position.x == commands[i].position.x && again[i].position.y == commands[i].position.y);
    }
    return 0;
}
