#pragma once
// Replays pointer input from a text file through the engine's input injection, so a run can be
// driven from outside. One command a line; '#' starts a comment; times are seconds of game time
// and positions are fractions of the screen (x from the left, y from the bottom):
//
//   0.5  down 0.5 0.3          the finger touches
//   0.6  move 0.7 0.3          it moves (the touch goes on)
//   2.0  up                    it lifts where it is (or "up X Y")
//   3.0  tap RowSpeed/BuyButton  a touch and release on the middle of a UI element, by name or by
//                                a path of names from an object to its descendant
//   4.0  back                  the device's back button
//
// Commands run in time order (lines with equal times in file order).
#include <string>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/object/Behaviour.h"

class InputScript {
public:
    enum class Kind { DOWN, MOVE, UP, TAP, BACK };
    struct Command {
        double time = 0.0;
        Kind kind = Kind::DOWN;
        eng::Vector2 position;  ///< screen fractions
        bool hasPosition = false;
        std::string target;     ///< TAP: the element's name or path
        int line = 0;
    };

    /// Parses a script; false with `error` naming the line ("line 3: ...") on the first bad line.
    static bool Parse(const std::string& text, std::vector<Command>& out, std::string& error);
    static bool Load(const std::string& path, std::vector<Command>& out, std::string& error);
    /// Starts replaying: a persistent object injects each command when its time has come.
    static void Start(std::vector<Command> commands);
    /// Commands that could not be carried out (a tap on an element that was not there).
    static int Failures();
    static int Done();
};

/// The replaying component (made by InputScript::Start).
class InputScriptPlayer : public eng::Behaviour {
public:
    void Update() override;

    std::vector<InputScript::Command> m_commands;
    size_t m_next = 0;
    eng::Vector2 m_pointer{0.5f, 0.5f};  ///< pixels
    bool m_down = false;
    bool m_releaseTap = false;
};
