#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/runtime/Application.h"
#include "engine/base/Time.h"

namespace eng {

// Input is class-wide; each engine starts it afresh.
InputSystem::InputSystem() {
    Input::Reset();
    InputInjector::Clear();
}

InputSystem::~InputSystem() = default;

void InputSystem::PollInput() {
    // Focus lost or sent to the background: nothing held may stay stuck down meanwhile.
    const bool paused = Application::IsPaused();
    if (paused && !m_paused) Input::ReleaseAll();
    m_paused = paused;
    InputInjector::Deliver(Time::FrameCount());
    Input::Poll();
    // The device's back action comes from the keys, whoever queued them (platform or injector).
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Back)) Application::SendBackAction();
}

void InputSystem::Shutdown() {
    Input::Reset();
    InputInjector::Clear();
}

}  // namespace eng
