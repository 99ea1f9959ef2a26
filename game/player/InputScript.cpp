/*
 * Plays a timed list of input commands as if a finger were touching the screen. Load reads and
 * parses a file, and Start puts the commands on a player object that survives scene changes. Each
 * frame the player runs the commands that have come due, in list order, and sends them to the
 * input injector. The done and failure counters are shared by the whole file, so the run report
 * can read them without holding the player.
 */
#include "game/player/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Screen.h"
#include "engine/content/TypeRegistry.h"
#include "engine/runtime/Application.h"
#include "engine/input/InputInjector.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/runtime/RunReport.h"
#include "engine/base/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace {
int s_failures = 0;
int s_done = 0;
constexpr int FINGER = 0;

// Positions are fractions of the screen, so a script fits any resolution: (0.5, 0.25) on 1080 by
// 1920 gives (540, 480).
eng::Vector2 ToPixels(eng::Vector2 fraction) {
    return {fraction.x * static_cast<float>(eng::Screen::Width()), fraction.y * static_cast<float>(eng::Screen::Height())};
}

/// The first active object named by `path`'s first part whose descendants match the rest.
eng::GameObject* FindByPath(const std::string& path) {
    const size_t slash = path.find('/');
    // Without a slash the whole path is the head. "Canvas/Panel/Play" splits into "Canvas" and
    // "Panel/Play".
    const std::string head = path.substr(0, slash);
    for (eng::GameObject* go : eng::GameObject::All()) {
        if (!go->ActiveInHierarchy() || go->IsDestroyPending() || go->Name() != head) continue;
        if (slash == std::string::npos) return go;
        // A failed match doesn't end the search: another active object with the same head name may
        // still hold the rest of the path.
        if (eng::Transform* t = go->GetTransform()->Find(path.substr(slash + 1)))
            if (t->GetGameObject()->ActiveInHierarchy()) return t->GetGameObject();
    }
    return nullptr;
}
}  // namespace

bool InputScript::Load(const std::string& path, std::vector<Command>& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "'" + path + "' is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "'";
        return false;
    }
    std::stringstream all;
    all << in.rdbuf();
    if (!Parse(all.str(), out, error)) {
        // Puts the path in front of the parser's message, so the caller sees which file was wrong.
        error = path + ": " + error;
        return false;
    }
    return true;
}

void InputScript::Start(std::vector<Command> commands) {
    s_failures = 0;
    s_done = 0;
    eng::GameObject* go = eng::GameObject::Create("InputScript");
    eng::Object::DontDestroyOnLoad(go);
    go->AddComponent<InputScriptPlayer>()->m_commands = std::move(commands);
    eng::RunReport::AddProvider([] {
        eng::RunReport::Set("input_script_done", s_done);
        eng::RunReport::Set("input_script_failures", s_failures);
    });
}

int InputScript::Failures() { return s_failures; }
int InputScript::Done() { return s_done; }

void InputScriptPlayer::Update() {
    using eng::InputInjector;
    // A tap's release goes in the frame after its press, so the press is seen on its own.
    if (m_releaseTap) {
        InputInjector::Release(FINGER, m_pointer);
        m_releaseTap = false;
        m_down = false;
        // Commands already due wait one more frame, so a following press never shares a frame with
        // this release.
        return;
    }
    const double now = eng::Time::GameTimeAsDouble();
    // The tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to slightly
    // less than 1.0, yet a command at 1.0 should still run.
    while (m_next < m_commands.size() && m_commands[m_next].time <= now + 1e-9) {
        // Advancing before the command runs keeps the early return of a tap from repeating it.
        const InputScript::Command& c = m_commands[m_next++];
        ++s_done;
        // The pointer is remembered, so a command without a position acts where the last one left
        // it.
        if (c.hasPosition) m_pointer = ToPixels(c.position);
        switch (c.kind) {
            case InputScript::Kind::DOWN:
                InputInjector::Press(FINGER, m_pointer);
                m_down = true;
                break;
            case InputScript::Kind::MOVE:
                // With no finger down, a move only changes the remembered position.
                if (m_down) InputInjector::Move(FINGER, m_pointer);
                break;
            case InputScript::Kind::UP:
                if (m_down) InputInjector::Release(FINGER, m_pointer);
                m_down = false;
                break;
            case InputScript::Kind::BACK:
                eng::Application::SendBackAction();
                break;
            case InputScript::Kind::TAP: {
                eng::GameObject* go = FindByPath(c.target);
                const eng::RectTransform* rect = go ? go->GetComponent<eng::RectTransform>() : nullptr;
                // A missing object and one without a RectTransform fail alike; the script then
                // goes on with the next command.
                if (!rect) {
                    ++s_failures;
                    eng::Log::Error("input script line " + std::to_string(c.line) + ": no UI element '" + c.target +
                                    "' is on screen");
                    break;
                }
                // Aims at the element's centre as currently laid out, so the tap follows it when
                // the layout changes.
                m_pointer = eng::RectTransformUtility::LocalPointToScreenPoint(rect, rect->GetRect().Center());
                InputInjector::Press(FINGER, m_pointer);
                m_down = true;
                m_releaseTap = true;
                return;  // the rest waits for the release
            }
        }
    }
}

